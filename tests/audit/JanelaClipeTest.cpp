/*
 * Checks how PlanejarClipe cuts a clip around an airing from a row of recordings. Each case places
 * recordings, window and airing on one axis in seconds, and the parameterised test turns them into
 * TGravacaoNoEixo values, plans the clip and compares the result. A case with expected parts must
 * match them and the stretch they hold; a case without parts must report the second where audio
 * lacks and the recording concerned.
 */
#include "audit/JanelaClipe.h"

#include "support/NomeCaso.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it stays outside the unnamed
// namespace below. Without it a failed comparison would show raw bytes.
void PrintTo(const TParteClipe &p, std::ostream *os)
{
    *os << "{" << p.gravacao << ", " << p.inicio << ", "
        << (p.fim ? std::to_string(*p.fim) : std::string("fim")) << (p.doFim ? ", doFim" : "")
        << "}";
}

namespace {

using std::nullopt;

// Recordings of 600 s, the covering one (index `certa`) at 0.
struct Gravacao
{
    // Start in seconds on the shared axis; -600 ends exactly where the covering recording begins.
    double inicio;
    // Differs from the fixed 600 passed as nominal length: 0 makes the recording unreadable, 150
    // cuts it short, 600.4 runs past the next start.
    double real = 600; // what it holds
};

struct CasoPlano
{
    const char *nome;
    QList<Gravacao> gravacoes;
    int certa;
    TIntervalo janela, irradiacao;
    // Offsets count inside each recording, not on the axis. With doFim the start counts back from
    // the end: a window from -120 takes the last 120 s of the recording at -600. A nullopt end
    // means up to the recording's end.
    QList<TParteClipe> partes; // empty: the clip fails
    // Axis stretch the parts really hold, which may be shorter than janela; compared only when
    // parts are expected.
    TIntervalo contem{};
    double faltaEm = 0;
    // Stays -1 when no recording is at fault, as with an airing in a gap or outside the window.
    int gravacaoEmFalta = -1;
};

class JanelaClipeTest : public ::testing::TestWithParam<CasoPlano>
{
};

TEST_P(JanelaClipeTest, HoldsTheAiringFromAudioAtItsPlaceOrSaysWhereItLacks)
{
    const CasoPlano &c = GetParam();
    QList<TGravacaoNoEixo> gravacoes;
    for (const Gravacao &g : c.gravacoes)
        gravacoes.append(
            {QStringLiteral("g%1").arg(gravacoes.size()), g.inicio, 600, g.real, {}, 0});
    const TPlanoClipe plano = PlanejarClipe(gravacoes, c.certa, c.janela, c.irradiacao);
    EXPECT_EQ(plano.partes, c.partes);
    if (c.partes.isEmpty()) {
        // Must be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(plano.faltaEm.has_value());
        EXPECT_DOUBLE_EQ(*plano.faltaEm, c.faltaEm);
        EXPECT_EQ(plano.gravacaoEmFalta, c.gravacaoEmFalta);
    } else {
        EXPECT_FALSE(plano.faltaEm.has_value());
        EXPECT_EQ(plano.contem, c.contem);
    }
}

const QList<Gravacao> kTres{{-600}, {0}, {600}};

// Audio missing outside the airing shortens the clip instead of failing it. In
// ProximaCortadaNoInicio the recording at 600 holds 100 s, so the clip ends at 700 and the one at
// 1200 is left out, though the window reaches 1500.
INSTANTIATE_TEST_SUITE_P(
    Casos, JanelaClipeTest,
    ::testing::Values(
        CasoPlano{"DentroDaCobertura",
                  kTres,
                  1,
                  {100, 500},
                  {300, 330},
                  {{1, 100, 500, false}},
                  {100, 500}},
        CasoPlano{"AnteriorECobertura",
                  kTres,
                  1,
                  {-300, 300},
                  {0, 30},
                  {{0, 300, nullopt, true}, {1, 0, 300, false}},
                  {-300, 300}},
        CasoPlano{"CoberturaInteiraEProxima",
                  kTres,
                  1,
                  {0, 900},
                  {300, 330},
                  {{1, 0, nullopt, false}, {2, 0, 300, false}},
                  {0, 900}},
        // A window of 12 + 11 minutes over recordings of 10: four of them.
        CasoPlano{"QuatroGravacoes",
                  {{-600}, {0}, {600}, {1200}},
                  1,
                  {-120, 1260},
                  {600, 630},
                  {{0, 120, nullopt, true},
                   {1, 0, nullopt, false},
                   {2, 0, nullopt, false},
                   {3, 0, 60, false}},
                  {-120, 1260}},
        // An unreadable covering recording is never dropped: the clip fails.
        CasoPlano{"CoberturaIlegivel",
                  {{-600}, {0, 0}, {600}},
                  1,
                  {-290, 910},
                  {310, 340},
                  {},
                  {},
                  310,
                  1},
        CasoPlano{"CoberturaCortadaAntesDaIrradiacao",
                  {{-600}, {0, 150}, {600}},
                  1,
                  {-400, 800},
                  {200, 230},
                  {},
                  {},
                  200,
                  1},
        CasoPlano{"CoberturaCortadaDepoisDaIrradiacao",
                  {{-600}, {0, 400}, {600}},
                  1,
                  {-400, 800},
                  {200, 230},
                  {{0, 400, nullopt, true}, {1, 0, nullopt, false}},
                  {-400, 400}},
        CasoPlano{"AnteriorIlegivel",
                  {{-600, 0}, {0}, {600}},
                  1,
                  {-300, 300},
                  {0, 30},
                  {{1, 0, 300, false}},
                  {0, 300}},
        CasoPlano{"ProximaCortadaNoInicio",
                  {{-600}, {0}, {600, 100}, {1200}},
                  1,
                  {300, 1500},
                  {350, 380},
                  {{1, 300, nullopt, false}, {2, 0, nullopt, false}},
                  {300, 700}},
        CasoPlano{"LacunaDepoisDaCobertura",
                  {{0}, {660}},
                  0,
                  {300, 900},
                  {400, 430},
                  {{0, 300, nullopt, false}},
                  {300, 600}},
        CasoPlano{"IrradiacaoNaLacuna", {{0}, {660}}, 0, {300, 900}, {610, 620}, {}, {}, 610, -1},
        CasoPlano{"IrradiacaoForaDaJanela", kTres, 1, {0, 100}, {200, 230}, {}, {}, 100, -1},
        // A recording a little longer than its name: the next one starts at its name's end.
        CasoPlano{"CoberturaUmPoucoMaisLonga",
                  {{-600}, {0, 600.4}, {600}},
                  1,
                  {300, 900},
                  {400, 430},
                  {{1, 300, 600, false}, {2, 0, 300, false}},
                  {300, 900}}),
    [](const ::testing::TestParamInfo<CasoPlano> &i) {
        return NomeCaso(QString::fromUtf8(i.param.nome));
    });

} // namespace
