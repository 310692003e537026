/*
 * Checks what is read from and written into recording names, whose length selects the layout: 25
 * characters with minutes, 29 with seconds. HorarioDoNome gives times of day, nothing for other
 * lengths, and throws TErroConversao on bad digits. PeriodoDoNome gives full date-times and
 * reports problems through flags instead. Going the other way, NomeGravacao and MascaraDia build
 * names and masks, and MascaraSeguinte turns the end stamp of one recording into the mask that
 * finds the next.
 */
#include "archive/NomeGravacao.h"

#include "common/TempoAritmetica.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Expected values go through the same HoraDoDia as the common time code, so both sides of a
// comparison rest on one base date.
QDateTime hora(int h, int m, int s)
{
    return HoraDoDia(QTime(h, m, s));
}

TEST(NomeGravacao, DerivesTimesAndEndStampFromBothLayouts)
{
    struct Caso
    {
        QString nome;
        TLayoutNome layout;
        QDateTime inicio, fim;
        QString carimbo;
    };
    // The last case crosses midnight: with no date in the result, the end, 00:05, compares as
    // earlier than the start, 23:50. Its capital A and extension must not matter.
    const Caso casos[] = {
        {"0103161400a0103161415.mp3", TLayoutNome::Minutos25, hora(14, 0, 0), hora(14, 15, 0),
         "0103161415"},
        {"010316140005a010316141507.mp3", TLayoutNome::Segundos29, hora(14, 0, 5), hora(14, 15, 7),
         "010316141507"},
        {"0103162350A0203160005.MP3", TLayoutNome::Minutos25, hora(23, 50, 0), hora(0, 5, 0),
         "0203160005"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(LayoutDoNome(c.nome), c.layout);
        const auto h = HorarioDoNome(c.nome);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->inicio, c.inicio);
        EXPECT_EQ(h->fim, c.fim);
        EXPECT_EQ(CarimboFinal(c.nome), c.carimbo);
        // A following recording starts at the stamp where this one ends, so the end stamp with a
        // wildcard finds it. The extension is written in lower case even when the name has it in
        // capitals.
        EXPECT_EQ(MascaraSeguinte(c.nome), c.carimbo + "*.mp3");
    }
}

TEST(NomeGravacao, OtherLengthsCarryNoTimes)
{
    // 0, 27, 24 and 5 characters: one character short of a layout is already another length.
    for (const QString nome :
         {"", "0103161400a0103161415-1.mp3", "0103161400a0103161415.mp", "x.mp3"}) {
        EXPECT_EQ(LayoutDoNome(nome), TLayoutNome::Outro);
        // A length that fits no layout is an empty result and not an error, unlike bad digits in a
        // fitting one.
        EXPECT_FALSE(HorarioDoNome(nome).has_value());
        EXPECT_EQ(CarimboFinal(nome), "");
    }
}

TEST(NomeGravacao, InvalidTimeDigitsRaiseAnErrorNamingTheText)
{
    struct Caso
    {
        QString nome;
        std::string texto;
    };
    // The quotes belong to the expected text and fix where it begins and ends. The shorter layout
    // has no seconds, so "00" is filled in. In the third case the start is good and the end,
    // 14:60, raises the error.
    const Caso casos[] = {
        {"0103162a00a0103161415.mp3", "'2a:00:00'"},
        {"0103162400a0103161415.mp3", "'24:00:00'"},
        {"0103161400a0103161460.mp3", "'14:60:00'"},
        {"010316140060a010316141500.mp3", "'14:00:60'"},
        {"0103161 00a0103161415.mp3", "'1 :00:00'"},
        // A copy's suffix can make 29 characters: then it is read as that layout.
        {"0103161400a0103161415 (1).mp3", "'14:00:a0'"},
    };
    for (const Caso &c : casos) {
        try {
            HorarioDoNome(c.nome);
            // Reached if nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << c.nome.toStdString();
        } catch (const TErroConversao &e) {
            // The message must hold both the bad time and the full name, so a log line is enough
            // to find the file.
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.nome.toStdString()), std::string::npos)
                << e.what();
        }
    }
}

TEST(NomeGravacao, MasksAndNames)
{
    EXPECT_EQ(MascaraDia(QDate(2016, 3, 1)), "010316*a010316*.mp3");
    EXPECT_EQ(MascaraDia(QDate(2009, 12, 31)), "311209*a311209*.mp3");
    // The 5 seconds are lost in the first layout and kept in both stamps of the second.
    const QDateTime ini(QDate(2016, 3, 1), QTime(14, 0, 5));
    EXPECT_EQ(NomeGravacao(ini, ini.addSecs(900), TLayoutNome::Minutos25),
              "0103161400a0103161415.mp3");
    EXPECT_EQ(NomeGravacao(ini, ini.addSecs(900), TLayoutNome::Segundos29),
              "010316140005a010316141505.mp3");
}

// Whole date-times of a name, for the coverage check: what is read of a
// name that cannot be a recording's.
struct CasoPeriodo
{
    const char *caso;
    const char *nome;
    // The first flag tells whether length, separator and extension fit; the second also needs both
    // date-times to be real and the end not to come before the start.
    bool nomeDeGravacao, valido;
    const char *inicio, *fim; // "dd/MM/yyyy HH:mm:ss", "" for none
    // False when the time of day, or the whole date, could not be read.
    bool inicioCompleto, fimCompleto;
};

// An impossible time falls back to midnight of its date, as in 14:61 giving 00:00:00, and an
// impossible date such as 31 February gives no date-time at all. Start and end are judged apart:
// with an end hour of 99 the start is kept whole. An end before the start leaves both complete but
// the period not valid.
const CasoPeriodo kPeriodos[] = {
    {"Minutos", "0103161400a0103161415.mp3", true, true, "01/03/2016 14:00:00",
     "01/03/2016 14:15:00", true, true},
    {"Segundos", "010316140005a010316141510.MP3", true, true, "01/03/2016 14:00:05",
     "01/03/2016 14:15:10", true, true},
    {"CruzaAMeiaNoite", "0103162355a0203160005.mp3", true, true, "01/03/2016 23:55:00",
     "02/03/2016 00:05:00", true, true},
    {"FimAntesDoInicio", "0103161415a0103161400.mp3", true, false, "01/03/2016 14:15:00",
     "01/03/2016 14:00:00", true, true},
    {"Minuto61", "0103161461a0103161475.mp3", true, false, "01/03/2016 00:00:00",
     "01/03/2016 00:00:00", false, false},
    {"DataImpossivel", "3102161400a3102161415.mp3", true, false, "", "", false, false},
    {"SoOFimImpossivel", "0103161400a0103169915.mp3", true, false, "01/03/2016 14:00:00",
     "01/03/2016 00:00:00", true, false},
    {"OutroSeparador", "0103161400b0103161415.mp3", false, false, "", "", false, false},
    {"OutraExtensao", "0103161400a0103161415.wav", false, false, "", "", false, false},
    {"OutroTamanho", "0103161400a0103161415-copia.mp3", false, false, "", "", false, false},
};

class NomeGravacaoPeriodo : public ::testing::TestWithParam<CasoPeriodo>
{
};

TEST_P(NomeGravacaoPeriodo, ReadsBothDateTimesOrSaysWhatIsWrong)
{
    const CasoPeriodo &c = GetParam();
    // Minutes such as 61 do not throw here as they do in HorarioDoNome; the result keeps what
    // could be read.
    const TPeriodoNome p = PeriodoDoNome(QString::fromLatin1(c.nome));
    EXPECT_EQ(p.nomeDeGravacao, c.nomeDeGravacao);
    EXPECT_EQ(p.valido, c.valido);
    // For a name that is not a recording's, just the two flags above are checked.
    if (!c.nomeDeGravacao)
        return;
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    // An invalid QDateTime formats as an empty string, which is how the table's "" matches a date
    // that does not exist.
    EXPECT_EQ(p.inicio.toString(formato), QString::fromLatin1(c.inicio));
    EXPECT_EQ(p.fim.toString(formato), QString::fromLatin1(c.fim));
    EXPECT_EQ(p.inicioCompleto, c.inicioCompleto);
    EXPECT_EQ(p.fimCompleto, c.fimCompleto);
}

INSTANTIATE_TEST_SUITE_P(Nomes, NomeGravacaoPeriodo, ::testing::ValuesIn(kPeriodos),
                         [](const auto &info) { return std::string(info.param.caso); });

} // namespace
