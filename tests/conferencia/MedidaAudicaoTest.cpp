/*
 * Runs the airing check from end to end: ArProcessado makes spots from text and writes recordings
 * with them placed at known seconds, and the check must say whether, when and how fast the spot
 * sounded. The table of cases varies the air, the recording chain and the log time; its functions
 * run only inside the test, on spots built once for the suite. The last test goes through
 * ConferirTabela instead, with a table of two rows and the material read from a file.
 */
#include "conferencia/MedidaAudicao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/ConferenciaTabela.h"
#include "support/ArProcessado.h"
#include "support/NomeCaso.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace R = relirradiacao;
using namespace conferencia;

const QDate Dia(2026, 3, 1);
// Fixed to UTC so that the zone of the machine does not shift the comparison.
const QDateTime InicioAr(Dia, QTime(12, 0), Qt::UTC);
constexpr double SegundoDoSpot = 100.0; // where the spot sounds, unless the case moves it
constexpr double ErroMaximoMs = 25;

// Both versions of the spot open with this text and differ only in the ending, which is what makes
// the other version a partial hearing.
const char *const Texto =
    "Supermercado Bom Preço: nesta semana, arroz, feijão, óleo e café com os menores preços da "
    "cidade. Frutas e verduras fresquinhas todos os dias, carnes selecionadas e pão quentinho a "
    "toda hora. Venha conferir: estacionamento gratuito e entrega em casa.";
const char *const Final = " Supermercado Bom Preço, na avenida central, aberto todos os dias.";
const char *const OutroFinal = " E agora também no bairro novo, com o cartão fidelidade e brindes.";

// The spot as the station has it, another version of it, and another spot.
struct TSpots
{
    ArProcessado::Spot material, outraVersao, outro;
};

// How one case's air is made from the spots.
struct Caso
{
    const char *nome;
    // A function and not a list, because the table is filled at program start, before
    // SetUpTestSuite has made the spots.
    std::function<QList<ArProcessado::Insercao>(const ArProcessado &, const TSpots &)> ar;
    CadeiaAr cadeia;
    // Changing this moves the log and not the air: at 10 the line says 12:00:10 while the spot
    // still sounds at 12:01:40.
    double logado = SegundoDoSpot; // the log line, seconds after 12:00
    TSituacaoAudio situacao;
    double andamento = 1.0;
    std::optional<double> ouvidos = {}; // seconds heard, when Parcial
};

QList<ArProcessado::Insercao> NoAr(const ArProcessado::Spot &s, double ganho = 0.5)
{
    return {{s, SegundoDoSpot, ganho}};
}

std::function<QList<ArProcessado::Insercao>(const ArProcessado &, const TSpots &)>
Com(const QStringList &efeitos)
{
    // The effects are captured by value, since Com has returned by the time the case runs.
    return [efeitos](const ArProcessado &a, const TSpots &s) {
        return NoAr(a.transforma(s.material, efeitos));
    };
}

// The fields are filled by position, so a case that gives the seconds heard must give the tempo
// before them. The effects are those of SoX: "tempo" changes the speed and keeps the pitch,
// "speed" changes both.
const Caso Casos[] = {
    {"Inteiro", Com({}), {}, SegundoDoSpot, TSituacaoAudio::Confirmado},
    {"TempoMantido1Porcento",
     Com({"tempo", "-s", "1.01"}),
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado,
     1.01},
    {"TempoMantido3Porcento",
     Com({"tempo", "-s", "1.03"}),
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado,
     1.03},
    {"TempoMantido6Porcento",
     Com({"tempo", "-s", "1.06"}),
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado,
     1.06},
    {"TempoMantidoMaisLento2Porcento",
     Com({"tempo", "-s", "0.98"}),
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado,
     0.98},
    {"MaisRapidoEAgudo4Porcento",
     Com({"speed", "1.04", "rate", "44100"}),
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado,
     1.04},
    {"GravadorDe24kbpsMono16kHz",
     Com({}),
     {.kbps = 24, .taxa = 16000, .canais = 1},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado},
    {"Saturado", Com({}), {.efeitos = {"gain", "12"}}, SegundoDoSpot, TSituacaoAudio::Confirmado},
    {"Ruido10dBAbaixo",
     Com({}),
     // The spot's RMS in the mix (0.5 × ~0.17) ten decibels down.
     {.ruido = 0.5 * 0.17 / std::sqrt(10.0)},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado},
    {"SobUmLeito10dBMaisAlto",
     [](const ArProcessado &a, const TSpots &s) {
         // The bed begins 2 s before the spot and its 4 extra seconds leave 2 s after it, so the
         // spot is covered from end to end.
         const ArProcessado::Spot leito = a.leito(s.material.segundos() + 4);
         // After the bed is halved by the spot's mix, the spot is 10 dB under it.
         const double ganho =
             0.5 * 0.9 * ArProcessado::rms(leito) / std::sqrt(10.0) / ArProcessado::rms(s.material);
         // Ten decibels are a factor of sqrt(10) in amplitude: were both RMS levels equal, the
         // spot's gain would be 0.45 / 3.16, about 0.14.
         return QList<ArProcessado::Insercao>{{leito, SegundoDoSpot - 2, 0.9},
                                              {s.material, SegundoDoSpot, ganho}};
     },
     {},
     SegundoDoSpot,
     TSituacaoAudio::Confirmado},
    {"CortadoAos10sEOutroSpot",
     [](const ArProcessado &a, const TSpots &s) {
         // The material stops at 10 s and the other spot follows at once, so the air is not silent
         // where the rest should be.
         return QList<ArProcessado::Insercao>{
             {a.transforma(s.material, {"trim", "0", "10"}), SegundoDoSpot, 0.5},
             {s.outro, SegundoDoSpot + 10, 0.5}};
     },
     {},
     SegundoDoSpot,
     TSituacaoAudio::Parcial,
     1.0,
     10.0},
    {"OutraVersaoComOutroFinal",
     [](const ArProcessado &, const TSpots &s) { return NoAr(s.outraVersao); },
     {},
     SegundoDoSpot,
     TSituacaoAudio::Parcial},
    {"NoventaSegundosDoLog", Com({}), {}, SegundoDoSpot - 90, TSituacaoAudio::NaoEncontrado},
    {"NaoTocou",
     [](const ArProcessado &, const TSpots &s) { return NoAr(s.outro); },
     {},
     SegundoDoSpot,
     TSituacaoAudio::NaoEncontrado},
};

class MedidaAudicao : public ::testing::TestWithParam<Caso>
{
protected:
    static void SetUpTestSuite()
    {
        // Made once, since the cases draw on the same three spots. GoogleTest runs this again for
        // the plain test below, which belongs to a suite of its own.
        ArProcessado a(QDir::tempPath());
        spots = std::make_unique<TSpots>(
            TSpots{a.spot(QString::fromUtf8(Texto) + QString::fromUtf8(Final), 660),
                   a.spot(QString::fromUtf8(Texto) + QString::fromUtf8(OutroFinal), 660),
                   a.spot("Auto Peças Veloz, tudo para o seu carro, entrega rápida.", 523)});
    }
    static void TearDownTestSuite() { spots.reset(); }
    static std::unique_ptr<TSpots> spots;
};
std::unique_ptr<TSpots> MedidaAudicao::spots;

TAmostras ParaConferencia(const ArProcessado::Spot &s)
{
    return ReamostrarParaConferencia({ArProcessado::Taxa, s.amostras});
}

// The check of a logged airing on air made as stations make it: the verdict,
// the start within 25 ms where the spot is found, the tempo.
TEST_P(MedidaAudicao, GivesTheVerdictTheStartAndTheTempo)
{
    const Caso &c = GetParam();
    QTemporaryDir dir;
    ArProcessado a(dir.path());
    a.gravaAr(InicioAr, 4, 4, c.ar(a, *spots), c.cadeia);
    const TAmostras material = ParaConferencia(spots->material);
    TPedidoConferencia pedido;
    pedido.horaTocado = InicioAr.addMSecs(qint64(c.logado * 1000));
    // The search window depends on the log time and on the material's length in milliseconds,
    // which comes from its count of samples at TaxaConferencia.
    const auto gravacoes = ListarGravacoesNaJanela(
        TIndicePasta(a.pastaGravacoes()), a.pastaGravacoes(),
        CalcularJanelaDeBusca(pedido, qint64(material.size()) * 1000 / TaxaConferencia));
    const TResultadoConferencia r = ConferirIrradiacao(gravacoes, material, pedido);

    // Positive when the start found is late: 12:01:40.012 gives +12 ms. With no start there is
    // nothing to measure and 0 is printed.
    const double erroMs =
        r.inicio.isValid() ? InicioAr.msecsTo(r.inicio) - SegundoDoSpot * 1000 : 0;
    std::printf("[          ] %-32s %-15s erro %+6.1f ms  semelhança %.2f  andamento %.3f%s  "
                "ouvidos %.1f de %.1f s\n",
                c.nome, qPrintable(TextoSituacao(r.situacao)), erroMs, r.semelhanca.value_or(0),
                r.audicao.andamento, r.audicao.tomMantido ? "" : " (tom mudado)",
                r.audicao.segundosOuvidos, r.audicao.segundosMaterial);
    EXPECT_EQ(TextoSituacao(r.situacao), TextoSituacao(c.situacao));
    // Start and tempo are checked just for the verdicts that found the spot. The margin of 0.006
    // on the tempo still tells 1.01 from 1.00.
    if (c.situacao == TSituacaoAudio::Confirmado || c.situacao == TSituacaoAudio::Parcial) {
        EXPECT_LE(std::abs(erroMs), ErroMaximoMs);
        EXPECT_NEAR(r.audicao.andamento, c.andamento, 0.006);
    }
    if (c.ouvidos) {
        EXPECT_NEAR(r.audicao.segundosOuvidos, *c.ouvidos, 1.0);
    }
    // ParteMinimaInteira is a share of the material's length, and a partial hearing must stay
    // below it.
    if (c.situacao == TSituacaoAudio::Parcial) {
        EXPECT_LT(r.audicao.segundosOuvidos, ParteMinimaInteira * r.audicao.segundosMaterial);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MedidaAudicao, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<Caso> &i) {
                             return NomeCaso(QString::fromUtf8(i.param.nome));
                         });

// The same spot logged twice 40 s apart and aired once: the sounding proves
// the row logged nearer to it, and the other finds nothing of its own.
TEST_F(MedidaAudicao, OneSoundingConfirmsOneAiring)
{
    // GetParam() has no value in this plain test; the fixture serves only for its spots.
    QTemporaryDir dir;
    ArProcessado a(dir.path());
    a.gravaAr(InicioAr, 4, 4, NoAr(spots->material));
    // The folder and the name must match the configuration and the function given to
    // ConferirTabela below, or the rows would have no material.
    a.gravaMaterialMp3(spots->material, "Materiais/BOMPRECO.MP3");

    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    // The rows say 12:01:40 and 12:02:20; the spot sounds at the first, so the distances are 0 and
    // 40 s.
    for (const int segundo : {100, 140}) {
        const int linha = tabela->append();
        tabela->setValor(linha, R::HOR_CODIGO, linha + 1);
        tabela->setValor(linha, R::PRC_CODIGO, 7);
        tabela->setValor(linha, R::HOR_DATA, QDateTime(Dia, QTime(0, 0), Qt::UTC));
        tabela->setValor(linha, R::HOR_HORTOCADO,
                         QTime(12, 0).addSecs(segundo).toString("HH:mm:ss"));
    }
    const TConfigConferencia config{a.pastaGravacoes(), QDir(dir.path()).filePath("Materiais"), 0,
                                    60};
    const TResumoConferencia resumo =
        ConferirTabela(*tabela, config, [](int) { return QStringLiteral("BOMPRECO.MP3"); });
    EXPECT_EQ(tabela->texto(0, R::AUDIO_SITUACAO), "Confirmado");
    EXPECT_EQ(tabela->texto(1, R::AUDIO_SITUACAO), QString::fromUtf8("Não encontrado"));
    EXPECT_EQ(resumo.confirmados, 1);
    EXPECT_EQ(resumo.naoEncontrados, 1);
    EXPECT_EQ(tabela->texto(0, R::AUDIO_ANDAMENTO), "1,00");
    EXPECT_FALSE(tabela->texto(0, R::AUDIO_DURACAO_OUVIDA).isEmpty());
}

} // namespace
