// How soundings meet log lines, the one rule of `scan` and of the audio check
// with the archive's index: one to one, nearest pairs first, within the
// tolerance and the index's margin, of the same material only.
#include "conferencia/PareamentoSoandos.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace conferencia;

const QDateTime Meio(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

TSoandoMedido soando(int material, double segundos, double semelhanca = 0.9)
{
    TSoandoMedido s;
    s.material = material;
    s.audicao.inicio = Meio.addMSecs(qint64(segundos * 1000));
    s.audicao.segundosMaterial = 20;
    s.audicao.semelhanca = semelhanca;
    return s;
}

struct CasoPareamento
{
    const char *nome;
    QList<std::pair<int, double>> linhas; // material, seconds from Meio
    QList<TSoandoMedido> soandos;
    std::vector<int> esperado;
};

TEST(PareamentoSoandos, OneToOneNearestFirstWithinTheToleranceAndTheMargin)
{
    const CasoPareamento casos[] = {
        {"logged twice 40 s apart, aired once: the nearer line",
         {{1, 0}, {1, 40}},
         {soando(1, 35)},
         {-1, 0}},
        {"90 s from its line", {{1, 0}}, {soando(1, 90)}, {0}},
        {"just within 60 + 120 s", {{1, 0}}, {soando(1, -180)}, {0}},
        {"beyond 60 + 120 s: unlogged", {{1, 0}}, {soando(1, 181)}, {-1}},
        {"another material", {{1, 0}}, {soando(2, 0)}, {-1}},
        {"two lines, two soundings, crossed nearest",
         {{1, 0}, {1, 100}},
         {soando(1, 110), soando(1, 5)},
         {1, 0}},
        {"at equal distance, the earlier line", {{1, -10}, {1, 10}}, {soando(1, 0)}, {0, -1}},
    };
    for (const CasoPareamento &c : casos) {
        SCOPED_TRACE(c.nome);
        QList<TLinhaPareada> linhas;
        for (const auto &[material, segundos] : c.linhas)
            linhas.append({material, Meio.addMSecs(qint64(segundos * 1000))});
        EXPECT_EQ(ParearSoandos(linhas, c.soandos, 60), c.esperado);
    }
}

TEST(PareamentoSoandos, OfOverlappingSoundingsOfOneMaterialTheStrongestStays)
{
    const QList<TSoandoMedido> soandos{soando(1, 10, 0.5), soando(1, 0, 0.9), soando(2, 1, 0.4),
                                       soando(1, 16, 0.8)};
    // 10 s overlaps the one at 0 by 10 s (more than a quarter of 20 s); 16 s by 4 s only.
    EXPECT_EQ(SemEcos(soandos), (std::vector<int>{1, 2, 3}));
}

} // namespace
