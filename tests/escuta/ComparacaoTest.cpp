// The fingerprint search on generated air: each spot found where it sounds,
// at its tempo, whole or cut, and nowhere else.
#include "escuta/Comparacao.h"
#include "conferencia/AudioConferencia.h"
#include "escuta/ImpressaoGravacao.h"
#include "support/ArProcessado.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace escuta;

// Zero point for the seconds in the table below: 30.25 means 12:00:30.25.
const QDateTime InicioAr(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// One airing of the bakery spot, giving both how it is mixed into the air and what the search must
// report for it.
struct Insercao
{
    const char *nome;
    double segundo;   // true start after 12:00:00
    double andamento; // 1: as the material
    bool tomMantido;
    double ganho;
    double corte; // seconds of the spot aired; 0: whole
    // Seconds of the heard length that may be missed: a pitch moved with
    // the tempo moves some peaks across the hash's semitone steps.
    double folgaOuvidos = 1.5;
};

// The same table builds the air and supplies the test parameters, so a row added here is mixed in
// and tested too. Starts lie over a minute apart and must stay well over a second apart, since the
// test picks a sounding by its distance from the expected start.
const Insercao Insercoes[] = {
    {"NoAndamento", 30.25, 1.0, true, 0.5, 0},
    {"Comprimido3PorCento", 95.5, 1.03, true, 0.5, 0},
    {"Lento3PorCento", 160.8, 0.97, true, 0.5, 0},
    {"Acelerado3PorCentoSemManterOTom", 230.1, 1.03, false, 0.5, 0, 3.0},
    {"Cortado", 300.0, 1.0, true, 0.5, 6.0},
    {"Baixo", 400.3, 1.0, true, 0.15, 0},
};

// The generated air and its materials, in a temporary folder that lives as long as this object.
// Making them is slow work, so one object serves a whole suite.
class Ar
{
public:
    Ar()
    {
        ArProcessado ar(dir.path());
        spot = ar.spot("Padaria Pão Dourado, o pão quentinho da sua manhã, todos os dias, "
                       "com bolos, roscas e biscoitos fresquinhos, na rua das Flores, número dez.",
                       660);
        outro = ar.spot("Loja Azul Modas, vista-se bem pagando pouco, venha conferir.", 880);
        ar.gravaMaterialMp3(spot, "Materiais/PADARIA.MP3");
        ar.gravaMaterialMp3(outro, "Materiais/AZUL.MP3");
        QList<ArProcessado::Insercao> lista;
        for (const Insercao &i : Insercoes) {
            // A copy, so that cutting it below leaves spot whole for the insertions that follow
            // and for the material.
            ArProcessado::Spot s =
                i.andamento == 1.0 ? spot : ar.comAndamento(spot, i.andamento, i.tomMantido);
            if (i.corte > 0)
                s.amostras.resize(std::size_t(i.corte * ArProcessado::Taxa));
            lista.append({s, i.segundo, i.ganho});
        }
        // A single airing of the other spot, so that a search has something on the air that it
        // must not take for the bakery's.
        lista.append({outro, 500.0, 0.5});
        nomes = ar.gravaAr(InicioAr, 10, 10, lista);
        pasta = ar.pastaGravacoes();
        materiais = QDir(dir.path()).filePath("Materiais");
    }

    QTemporaryDir dir;
    ArProcessado::Spot spot, outro;
    QStringList nomes;
    QString pasta, materiais;
};

std::unique_ptr<Ar> ar;

// The material is read back from its MP3 file, so the search compares encoded sound on both sides.
// The length in seconds is the number of samples over the rate LerMaterial delivers.
TMaterialImpressao material(const QString &arquivo)
{
    const conferencia::TMaterial m =
        conferencia::LerMaterial(QDir(ar->materiais).filePath(arquivo));
    // ASSERT cannot be used here: it returns without a value, and this function has one to return.
    EXPECT_TRUE(m.motivo.isEmpty()) << m.motivo.toStdString();
    return {Impressao(m.amostras), double(m.amostras.size()) / conferencia::TaxaConferencia};
}

class Comparacao : public ::testing::TestWithParam<Insercao>
{
protected:
    static void SetUpTestSuite() { ar = std::make_unique<Ar>(); }
    static void TearDownTestSuite() { ar.reset(); }
};

TEST_P(Comparacao, TheSpotIsFoundAtItsStartTempoAndLength)
{
    const Insercao &caso = GetParam();
    QString motivo;
    const auto g = ImpressaoDaGravacao(QDir(ar->pasta).filePath(ar->nomes[0]), &motivo);
    ASSERT_TRUE(g) << motivo.toStdString();
    const TMaterialImpressao m = material("PADARIA.MP3");
    const std::vector<TSoando> achados = Procurar(m, g->marcas);
    // Points into achados, which must not change while the pointer is in use. The one-second limit
    // only picks the candidate; the exact start is checked afterwards.
    const TSoando *achado = nullptr;
    for (const TSoando &s : achados)
        if (std::abs(s.inicio - caso.segundo) < 1.0)
            achado = &s;
    ASSERT_NE(achado, nullptr) << achados.size() << " soundings";
    // Start within 25 ms, even for the airings with changed tempo or low volume.
    EXPECT_NEAR(achado->inicio, caso.segundo, 0.025);
    EXPECT_NEAR(achado->andamento, caso.andamento, 0.01);
    // For a cut spot only the part on the air can be heard: with 6 seconds aired and a margin of
    // 1.5, between 4.5 and 7.5 are accepted.
    const double aoAr = caso.corte > 0 ? caso.corte : m.segundos;
    EXPECT_NEAR(achado->ouvidos, aoAr, caso.folgaOuvidos) << "of " << m.segundos;
    std::printf("%s: start error %.1f ms, tempo %.3f, heard %.1f of %.1f s, score %.2f\n",
                caso.nome, 1000 * (achado->inicio - caso.segundo), achado->andamento,
                achado->ouvidos, m.segundos, achado->semelhanca);
}

// Names each case after its row, so nome must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Insercoes, Comparacao, ::testing::ValuesIn(Insercoes),
                         [](const auto &info) { return std::string(info.param.nome); });

// Shares the fixture but takes no parameter, so GetParam must not be called here. GoogleTest
// counts it as a suite apart from the parameterised one, and the air is generated again for it.
TEST_F(Comparacao, OnlyWhereItSounds)
{
    QString motivo;
    const auto g = ImpressaoDaGravacao(QDir(ar->pasta).filePath(ar->nomes[0]), &motivo);
    ASSERT_TRUE(g) << motivo.toStdString();
    // The number must match exactly: a missed airing, one reported twice or a false find at the
    // other spot would each change it.
    EXPECT_EQ(Procurar(material("PADARIA.MP3"), g->marcas).size(), std::size(Insercoes));
    const std::vector<TSoando> outro = Procurar(material("AZUL.MP3"), g->marcas);
    ASSERT_EQ(outro.size(), 1u);
    EXPECT_NEAR(outro[0].inicio, 500.0, 0.025);
}

} // namespace
