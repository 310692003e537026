/*
 * Tests the check that compares a folder of recordings with a period and reports gaps, overlaps,
 * wrong lengths, unreadable files, format changes and impossible names. The fixture builds one
 * folder per test suite with faults at known times, and its tests share that folder without
 * changing it. They call verifica() for a period, with or without the deep reading, and compare
 * the findings with esperados() or the summary with totals worked out by hand. Plain tests with
 * data of their own cover invalid names, the table of findings and the texts of the types.
 */
#include "archive/CoberturaArquivo.h"

#include "common/TMemTable.h"

#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using cobertura::TTipo;

// A time on a day of March 2016. UTC keeps the differences in seconds free of daylight saving
// changes.
QDateTime em(int dia, int h, int m, int s)
{
    return QDateTime(QDate(2016, 3, dia), QTime(h, m, s), Qt::UTC);
}

// The 29-character form of the name: em(2, 0, 0, 8) to em(2, 0, 0, 18) gives
// "020316000008a020316000018.mp3".
QString nome(const QDateTime &inicio, const QDateTime &fim)
{
    return inicio.toString("ddMMyyHHmmss") + "a" + fim.toString("ddMMyyHHmmss") + ".mp3";
}

// Ten-second recordings from 01/03/2016 23:59:00 to 02/03/2016 00:01:08 (the
// period checked ends at 00:01:08), each
// fault at a known place:
//   23:59:20-23:59:30  no recording (a gap)
//   23:59:38-23:59:48  starts two seconds before the previous one ends
//   23:59:58-00:00:08  crosses midnight (not a gap)
//   00:00:08-00:00:18  five seconds of audio under a ten-second name
//   00:00:18-00:00:28  0 bytes
//   00:00:28-00:00:38  random bytes
//   00:00:38-00:00:48  a damaged stretch in the middle
//   00:00:48-00:01:08  48 kHz after 44.1 kHz
// plus two impossible names of the period and one of another day.
class CoberturaArquivo : public ::testing::Test
{
protected:
    // Runs once per suite, so a test that changed a file here would change the result of those
    // after it. The ASSERT macros return from this function alone, which is why it must be void.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        const Mp3Fixture fx(dir->path());
        // The period in the name and the seconds of audio are separate arguments, so that they can
        // disagree.
        const auto grava = [&](QDateTime inicio, QDateTime fim, double segundos = 10,
                               int taxa = 44100) {
            Mp3Fixture::Recording r;
            r.start = inicio;
            r.seconds = segundos;
            r.sampleRate = taxa;
            r.name = nome(inicio, fim);
            return fx.write(r);
        };
        for (const QDateTime &i : {em(1, 23, 59, 0), em(1, 23, 59, 10), em(1, 23, 59, 28),
                                   em(1, 23, 59, 38), em(1, 23, 59, 48), em(1, 23, 59, 58)})
            grava(i, i.addSecs(10));
        // The recording at 23:59:28 is renamed to start at 23:59:30 (the gap
        // before it, the overlap after it).
        QDir(dir->path())
            .rename(nome(em(1, 23, 59, 28), em(1, 23, 59, 38)),
                    nome(em(1, 23, 59, 30), em(1, 23, 59, 40)));
        grava(em(2, 0, 0, 8), em(2, 0, 0, 18), 5);
        fx.touch(nome(em(2, 0, 0, 18), em(2, 0, 0, 28)));
        {
            QFile lixo(QDir(dir->path()).filePath(nome(em(2, 0, 0, 28), em(2, 0, 0, 38))));
            ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
            // The fixed seed gives the same bytes on each run. 160000 bytes is what ten seconds
            // take at 128 kbit/s, so the size looks right and the content has to give the fault
            // away.
            std::mt19937 gerador(17);
            QByteArray bytes(160000, '\0');
            for (char &b : bytes)
                b = char(gerador() & 0xff);
            lixo.write(bytes);
        }
        {
            QFile danificado(grava(em(2, 0, 0, 38), em(2, 0, 0, 48)));
            // ReadWrite keeps the content; WriteOnly alone would truncate the file.
            ASSERT_TRUE(danificado.open(QIODevice::ReadWrite));
            meioDanificado = danificado.size() / 2;
            danificado.seek(meioDanificado);
            // 3000 zero bytes wipe out about seven frames of 418 bytes, while the audio before and
            // after them stays readable.
            danificado.write(QByteArray(3000, '\0'));
        }
        // Two recordings at 48 kHz in a row, so that the change is expected once, at the first,
        // and not again at the second.
        grava(em(2, 0, 0, 48), em(2, 0, 0, 58), 10, 48000);
        grava(em(2, 0, 0, 58), em(2, 0, 1, 8), 10, 48000);
        fx.touch("020316000105a020316009900.mp3"); // minute 99
        fx.touch("020316000100a020316000050.mp3"); // ends before it starts
        fx.touch("150316006100a150316006110.mp3"); // another day
        fx.touch("notas.txt");
    }
    static void TearDownTestSuite() { dir.reset(); }

    // The default period has 128 seconds and covers all the faults. Without a cache, no run can
    // take a length kept by an earlier one.
    static cobertura::TResultado verifica(bool profundo, QDateTime de = em(1, 23, 59, 0),
                                          QDateTime ate = em(2, 0, 1, 8))
    {
        cobertura::TOpcoes opcoes;
        opcoes.profundo = profundo;
        opcoes.cache = nullptr;
        return cobertura::VerificarCobertura(dir->path(), de, ate, opcoes);
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    // Set while the folder is built and read by the test that locates the damaged frame.
    static inline qint64 meioDanificado = 0;
};

// A finding to expect. detalhe is matched as a part of the text, so the rest of the message, such
// as a byte position, need not be known here.
struct Esperado
{
    TTipo tipo;
    QDateTime inicio, fim;
    QStringList arquivos;
    QString detalhe; // a part of it
};

// The order matters, since the test compares by index: findings come by start time. An overlap
// runs from the start of the second recording to the end of the first, 23:59:38 to 23:59:40. A
// format change is a single instant, and so is a name whose end cannot be read, which repeats its
// start as the end.
QList<Esperado> esperados(bool profundo)
{
    QList<Esperado> e{
        {TTipo::Lacuna, em(1, 23, 59, 20), em(1, 23, 59, 30), {}, "10 s"},
        {TTipo::Sobreposicao,
         em(1, 23, 59, 38),
         em(1, 23, 59, 40),
         {nome(em(1, 23, 59, 30), em(1, 23, 59, 40)), nome(em(1, 23, 59, 38), em(1, 23, 59, 48))},
         "2 s"},
        {TTipo::GravacaoCurta,
         em(2, 0, 0, 8),
         em(2, 0, 0, 18),
         {nome(em(2, 0, 0, 8), em(2, 0, 0, 18))},
         "duração 5 s, o nome indica 10 s"},
        {TTipo::Ilegivel,
         em(2, 0, 0, 18),
         em(2, 0, 0, 28),
         {nome(em(2, 0, 0, 18), em(2, 0, 0, 28))},
         "0 bytes"},
        {TTipo::Ilegivel,
         em(2, 0, 0, 28),
         em(2, 0, 0, 38),
         {nome(em(2, 0, 0, 28), em(2, 0, 0, 38))},
         "não é áudio MPEG"},
        {TTipo::Ilegivel,
         em(2, 0, 0, 38),
         em(2, 0, 0, 48),
         {nome(em(2, 0, 0, 38), em(2, 0, 0, 48))},
         "quadro danificado a 00:00:0"},
        {TTipo::MudancaFormato,
         em(2, 0, 0, 48),
         em(2, 0, 0, 48),
         {nome(em(2, 0, 0, 38), em(2, 0, 0, 48)), nome(em(2, 0, 0, 48), em(2, 0, 0, 58))},
         "44100 Hz, estéreo, 128 kbit/s → 48000 Hz, estéreo, 128 kbit/s"},
        {TTipo::NomeInvalido,
         em(2, 0, 1, 0),
         em(2, 0, 0, 50),
         {"020316000100a020316000050.mp3"},
         "o fim é anterior ao início"},
        {TTipo::NomeInvalido,
         em(2, 0, 1, 5),
         em(2, 0, 1, 5),
         {"020316000105a020316009900.mp3"},
         "impossível"},
    };
    // The damaged stretch sits in the middle of a file that begins well, so reading names and
    // headers does not reveal it. The empty file and the random bytes are expected in both modes.
    if (!profundo)
        e.removeIf([](const Esperado &x) { return x.detalhe.startsWith("quadro danificado"); });
    return e;
}

// Google Test runs SetUpTestSuite for each suite, so this derived one gets a folder of its own,
// built after the previous suite's was removed or before the next one's.
class CoberturaArquivoAchados : public CoberturaArquivo, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CoberturaArquivoAchados, FindsEachFaultAtItsPlaceAndNothingElse)
{
    const bool profundo = GetParam();
    const cobertura::TResultado r = verifica(profundo);
    const QList<Esperado> e = esperados(profundo);
    // ASSERT, not EXPECT: the loop below indexes both lists, and different sizes would run past
    // the end of one.
    ASSERT_EQ(r.achados.size(), e.size());
    for (int i = 0; i < e.size(); ++i) {
        const cobertura::TAchado &a = r.achados[i];
        SCOPED_TRACE(cobertura::NomeDoTipo(a.tipo).toStdString() + " " + a.detalhe.toStdString());
        EXPECT_EQ(a.tipo, e[i].tipo);
        // Compared as text, so a mismatch prints a readable date.
        EXPECT_EQ(cobertura::TextoDataHora(a.inicio), cobertura::TextoDataHora(e[i].inicio));
        EXPECT_EQ(cobertura::TextoDataHora(a.fim), cobertura::TextoDataHora(e[i].fim));
        EXPECT_EQ(a.arquivos, e[i].arquivos);
        EXPECT_TRUE(a.detalhe.contains(e[i].detalhe)) << a.detalhe.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Leitura, CoberturaArquivoAchados, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "Profunda" : "NomesECabecalhos");
});

// A name that cannot be read is never dropped: every period of its day sees
// it, and every period at all when its first six digits give no date.
TEST(CoberturaArquivoNomeInvalido, IsReportedInEveryPeriodOfItsDayOrInEveryPeriodWithoutADate)
{
    QTemporaryDir dir;
    const Mp3Fixture fx(dir.path());
    // The first two have a good date and an impossible minute or hour, the next two a date that
    // does not exist, and the last one ends before it starts.
    const QString minuto99 = "020316000105a020316009900.mp3", hora99 = "0203169999a0203161000.mp3",
                  mes13 = "131316100000a131316101000.mp3",
                  fevereiro31 = "310216100000a310216101000.mp3",
                  invertido = "020316100000a020316095000.mp3";
    for (const QString &n : {minuto99, hora99, mes13, fevereiro31, invertido})
        fx.touch(n);
    // Two names without a date are expected in all five periods. The other three appear when the
    // period reaches 02/03, whatever the hour: minuto99 starts at 00:01:05 yet shows up from 10h
    // to 11h. A period ending at exactly 00:00:00 of 02/03 does not reach that day, as its end is
    // exclusive.
    const struct
    {
        const char *periodo;
        QDateTime de, ate;
        QStringList esperados; // sorted
    } casos[] = {
        {"o dia, 10h a 11h",
         em(2, 10, 0, 0),
         em(2, 11, 0, 0),
         {minuto99, invertido, hora99, mes13, fevereiro31}},
        {"a véspera", em(1, 10, 0, 0), em(1, 11, 0, 0), {mes13, fevereiro31}},
        {"da véspera ao dia",
         em(1, 23, 0, 0),
         em(2, 0, 30, 0),
         {minuto99, invertido, hora99, mes13, fevereiro31}},
        {"até a meia-noite do dia", em(1, 0, 0, 0), em(2, 0, 0, 0), {mes13, fevereiro31}},
        {"o dia seguinte", em(3, 0, 0, 0), em(3, 1, 0, 0), {mes13, fevereiro31}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.periodo);
        cobertura::TOpcoes opcoes;
        opcoes.cache = nullptr;
        const cobertura::TResultado r =
            cobertura::VerificarCobertura(dir.path(), c.de, c.ate, opcoes);
        QStringList nomes;
        for (const cobertura::TAchado &a : r.achados)
            if (a.tipo == TTipo::NomeInvalido) {
                // Other types are skipped because these periods hold no usable recording and so
                // also give gaps.
                nomes += a.arquivos;
                // Even a name without a date must be placed at a valid time.
                EXPECT_TRUE(a.inicio.isValid()) << a.arquivos.join(' ').toStdString();
            }
        // Sorted to match the order of esperados, since the order of the findings is not what this
        // test checks.
        nomes.sort();
        EXPECT_EQ(nomes, c.esperados);
    }
}

TEST_F(CoberturaArquivo, DamagedFrameIsPlacedWhereTheDamageBegins)
{
    const cobertura::TResultado r = verifica(true);
    const auto it = std::find_if(r.achados.begin(), r.achados.end(), [](const auto &a) {
        return a.detalhe.startsWith("quadro danificado");
    });
    // Stops here if there is no such finding; the lines below dereference the iterator.
    ASSERT_NE(it, r.achados.end());
    // Takes what follows "byte " and drops the closing character. Text that is not a number
    // becomes 0, which fails the lower limit below.
    const qint64 byte = it->detalhe.section("byte ", 1).chopped(1).toLongLong();
    // The frame the damage falls in (frames here are 417 or 418 bytes).
    EXPECT_LE(byte, meioDanificado);
    EXPECT_GT(byte, meioDanificado - 418);
    // Half of ten seconds in: the frame before the damage ends at 4 or 5 s.
    EXPECT_TRUE(it->detalhe.contains("00:00:04") || it->detalhe.contains("00:00:05"))
        << it->detalhe.toStdString();
}

TEST_F(CoberturaArquivo, SummaryCountsTheRecordingsAndTheSecondsOfAudio)
{
    const cobertura::TResultado r = verifica(false);
    // The twelve valid names of the period. The impossible names, the one of another day and
    // notas.txt are not counted.
    EXPECT_EQ(r.resumo.gravacoes, 12);
    // 128 s: 10 missing in the gap, 5 of the short recording, 20 of the two
    // unreadable ones (the damaged one still holds its audio).
    EXPECT_EQ(r.resumo.segundosCobertos, 128 - 35);
    // Cross-check of the 93 s covered: nine full recordings give 90, the short one 5, and the 2 s
    // of overlap count once. The missing share is 35 / 128, or 27.34%.
    EXPECT_EQ(r.resumo.segundosFaltando, 35);
    EXPECT_EQ(
        cobertura::TextoResumo(r.resumo),
        "Período de 01/03/2016 23:59:00 a 02/03/2016 00:01:08: 12 gravações, 93 s cobertos, 35 s "
        "faltando (27,34%)");
}

TEST_F(CoberturaArquivo, WholePeriodReportsNothing)
{
    // Midnight is crossed by one recording. Only the two impossible names of
    // 02/03 are reported: every period that reaches their day reports them.
    const cobertura::TResultado r = verifica(true, em(1, 23, 59, 40), em(2, 0, 0, 8));
    ASSERT_EQ(r.achados.size(), 2);
    for (const cobertura::TAchado &a : r.achados)
        EXPECT_EQ(a.tipo, TTipo::NomeInvalido) << cobertura::NomeDoTipo(a.tipo).toStdString();
    // The three that start at 23:59:38, 23:59:48 and 23:59:58. The one ending at 23:59:40 and the
    // one starting at 00:00:08 only touch the limits, so they are left out, and the overlap before
    // 23:59:40 is not reported.
    EXPECT_EQ(r.resumo.gravacoes, 3);
    EXPECT_EQ(r.resumo.segundosFaltando, 0);
}

TEST_F(CoberturaArquivo, PeriodBeyondTheRecordingsIsOneGap)
{
    const cobertura::TResultado r = verifica(false, em(3, 10, 0, 0), em(3, 11, 0, 0));
    // The impossible names in the folder have readable dates, all before 03/03, so nothing joins
    // the gap.
    ASSERT_EQ(r.achados.size(), 1);
    EXPECT_EQ(r.achados[0].tipo, TTipo::Lacuna);
    EXPECT_EQ(r.achados[0].inicio, em(3, 10, 0, 0));
    EXPECT_EQ(r.achados[0].fim, em(3, 11, 0, 0));
    EXPECT_EQ(r.resumo.gravacoes, 0);
    EXPECT_EQ(r.resumo.segundosFaltando, 3600);
}

TEST(CoberturaArquivoTabela, HasTheFiveFieldsWithNamesJoined)
{
    cobertura::TAchado a{
        TTipo::Sobreposicao, em(1, 10, 0, 0), em(1, 10, 0, 5), {"a.mp3", "b.mp3"}, "x"};
    // The test takes ownership of the table returned and frees it through the unique_ptr.
    const std::unique_ptr<TMemTable> t(cobertura::TabelaAchados({a}));
    QStringList campos;
    for (const TCampo &c : t->campos())
        campos << c.nome;
    // Checks the order of the columns as well as their names.
    EXPECT_EQ(campos, QStringList({"TIPO", "INICIO", "FIM", "ARQUIVOS", "DETALHE"}));
    EXPECT_EQ(t->texto(0, "TIPO"), "sobreposição");
    EXPECT_EQ(t->texto(0, "INICIO"), "01/03/2016 10:00:00");
    EXPECT_EQ(t->texto(0, "FIM"), "01/03/2016 10:00:05");
    EXPECT_EQ(t->texto(0, "ARQUIVOS"), "a.mp3 | b.mp3");
}

TEST(CoberturaArquivoTipos, ShortNamesAreTheProgramsTexts)
{
    // These texts also fill the TIPO column of the table, so changing one changes what the table
    // shows.
    const std::pair<TTipo, const char *> nomes[] = {
        {TTipo::Lacuna, "lacuna"},
        {TTipo::Sobreposicao, "sobreposição"},
        {TTipo::GravacaoCurta, "gravação curta"},
        {TTipo::GravacaoLonga, "gravação longa"},
        {TTipo::Ilegivel, "ilegível"},
        {TTipo::NomeInvalido, "nome inválido"},
        {TTipo::MudancaFormato, "mudança de formato"},
    };
    for (const auto &[tipo, texto] : nomes)
        EXPECT_EQ(cobertura::NomeDoTipo(tipo), QString::fromUtf8(texto));
}

} // namespace
