/*
 * Checks how recordings are found in a folder by a wildcard mask. Two sources stand behind the
 * TFonteGravacoes interface, TPastaGravacoes, which lists the folder, and TIndicePasta, which
 * answers from an index, and they must give the same names in the same order. CasaMascara is
 * tested alone first; then both sources run over missing, empty, mixed and large folders, with log
 * lines checked through listaComLog. The last test covers splitting a full path into folder and
 * mask.
 */
#include "archive/ListaGravacoes.h"

#include "support/Mp3Fixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The callback appends to the caller's list, so calls that share one list would add up; the tests
// use a new one for each source.
QStringList listaComLog(const TFonteGravacoes &fonte, const QString &mascara, QStringList &log)
{
    return CarregaListaArquivosGravadosNaVedirud(fonte, mascara,
                                                 [&](const QString &l) { log << l; });
}

TEST(ListaGravacoes, MatchesWildcardsWithoutRegardToCase)
{
    struct Caso
    {
        const char *nome, *mascara;
        bool casa;
    };
    // The mask must cover the whole name: "*.mp3" refuses a name ending in ".bak", and an empty
    // mask refuses "x". A star may stand for nothing, as "*" against an empty name shows, while a
    // question mark takes exactly one character. The day mask leaves out a recording that ends
    // after midnight, since its second date is 020316. The accented case needs Unicode case
    // folding, not just ASCII.
    const Caso casos[] = {
        {"0103161400a0103161415.mp3", "010316*a010316*.mp3", true},
        {"0103161400A0103161415.MP3", "010316*a010316*.mp3", true},
        {"0103162350a0203160005.mp3", "010316*a010316*.mp3", false},
        {"0103161400a0103161415.mp3", "0103161415*.mp3", false},
        {"0103161415a0103161430.mp3", "0103161415*.mp3", true},
        {"0103161400a0103161415.mp3", "*01031614*.mp3", true},
        {"0103161400a0103161415.mp3.bak", "*.mp3", false},
        {"a.mp3", "?.mp3", true},
        {"ab.mp3", "?.mp3", false},
        {"", "*", true},
        {"x", "", false},
        {"Ação.mp3", "AÇÃO*", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CasaMascara(QString::fromUtf8(c.nome), QString::fromUtf8(c.mascara)), c.casa)
            << c.nome << " " << c.mascara;
}

TEST(ListaGravacoes, MissingOrEmptyFolderListsNothingAndLogsNothing)
{
    QTemporaryDir dir;
    // An existing empty folder, a missing one and an empty path. QDir takes an empty path as the
    // working directory, so a source that passed it on unchecked would list unrelated files.
    for (const QString &pasta : {dir.path(), dir.filePath("nao-existe"), QString()}) {
        for (const bool indice : {false, true}) {
            QStringList log;
            // Both branches are wrapped as the base type because the conditional operator needs
            // one common type.
            const auto fonte = indice
                                   ? std::unique_ptr<TFonteGravacoes>(new TIndicePasta(pasta))
                                   : std::unique_ptr<TFonteGravacoes>(new TPastaGravacoes(pasta));
            EXPECT_TRUE(listaComLog(*fonte, "*", log).isEmpty());
            EXPECT_TRUE(log.isEmpty());
        }
    }
}

// Folders, read-only files and other lengths are listed; dot names never;
// both layouts come out together, sorted without regard to case.
TEST(ListaGravacoes, ListsEveryMatchingEntrySortedWithOneLogLineEach)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    for (const char *nome :
         {"0103161415a0103161430.mp3", "010316140000a010316141500.mp3", "0103161400A0103161415.MP3",
          "0103161400a0103161415-1.mp3", ".0103161300a0103161315.mp3", "0103162350a0203160005.mp3",
          "0203160005a0203160020.mp3", "notas.txt"})
        fx.touch(nome);
    // Owner read permission alone: the entry must be listed without write access.
    QFile::setPermissions(dir.filePath("0103161415a0103161430.mp3"), QFileDevice::ReadOwner);
    ASSERT_TRUE(QDir(dir.path()).mkdir("0103161430a0103161445.mp3"));

    // Same start minute: the seconds digits of a 29-character name sort
    // before the letter a of a 25-character one.
    const QStringList esperado{"010316140000a010316141500.mp3", "0103161400a0103161415-1.mp3",
                               "0103161400A0103161415.MP3", "0103161415a0103161430.mp3",
                               "0103161430a0103161445.mp3"};
    // Both sources are held to one expected order. In it "-1.mp3" comes before ".MP3" because the
    // hyphen sorts before the dot, whatever the case of the letters.
    for (const bool indice : {false, true}) {
        QStringList log;
        const auto fonte = indice
                               ? std::unique_ptr<TFonteGravacoes>(new TIndicePasta(dir.path()))
                               : std::unique_ptr<TFonteGravacoes>(new TPastaGravacoes(dir.path()));
        // The mask drops the text file, the recording that crosses into 020316 and the one of the
        // next day.
        EXPECT_EQ(listaComLog(*fonte, "010316*a010316*.mp3", log), esperado);
        QStringList linhas;
        for (const QString &n : esperado)
            linhas << " > " + n;
        EXPECT_EQ(log, linhas);
        // Even a mask that starts with a dot does not bring the hidden name out.
        EXPECT_TRUE(fonte->lista(".*").isEmpty());
    }
}

// The index answers any mask exactly as a fresh listing does.
TEST(ListaGravacoes, IndexAnswersLikeAFreshListing)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    QRandomGenerator rnd(7);
    // Starting an hour before 29 February of a leap year puts a leap day and a month change in the
    // data; even at 5 minutes each, 400 recordings reach 1 March.
    QDateTime t(QDate(2016, 2, 28), QTime(23, 0), Qt::UTC);
    for (int i = 0; i < 400; ++i) {
        // From 5 to 24 minutes. As the start moves on by at least 5 minutes each round, the names
        // cannot repeat.
        const int minutos = 5 + int(rnd.bounded(20));
        const auto layout =
            rnd.bounded(2) ? Mp3Fixture::Layout::Minutes25 : Mp3Fixture::Layout::Seconds29;
        QString nome = Mp3Fixture::recordingName(t, minutos * 60 + int(rnd.bounded(3)), layout);
        if (rnd.bounded(10) == 0)
            nome = nome.toUpper();
        // Puts a copy suffix before the 4-character extension, giving 27 or 31 characters, lengths
        // that fit neither layout.
        if (rnd.bounded(20) == 0)
            nome.insert(nome.size() - 4, "-1");
        fx.touch(nome);
        t = t.addSecs(minutos * 60);
    }
    QDir(dir.path()).mkdir("0103161200a0103161210.mp3");
    fx.touch(".0103161200a0103161210.mp3");

    // Both sources are made after the folder is filled, so an index taken at construction sees the
    // same entries as a later listing.
    const TPastaGravacoes pasta(dir.path());
    const TIndicePasta indice(dir.path());
    // Masks with a fixed start, with a leading wildcard, in the other case, empty, and with no
    // match, so that a shortcut in the index for one form is still compared with the plain
    // listing.
    const QStringList mascaras{"010316*a010316*.mp3",
                               "290216*A290216*.MP3",
                               "0103161415*.mp3",
                               "*01031614*.mp3",
                               "*.mp3",
                               "*",
                               "?1*",
                               "",
                               "0*a*0.mp3",
                               "x*",
                               "020316*a020316*.mp3"};
    for (const QString &m : mascaras)
        EXPECT_EQ(indice.lista(m), pasta.lista(m)) << m.toStdString();
    // The 400 files plus the folder, without the dot name. It also shows that the comparisons
    // above were not between empty lists.
    EXPECT_EQ(indice.lista("*").size(), 401);
}

// The last slash divides the two and belongs to neither; without a slash the folder is empty and
// the whole text is the mask.
TEST(ListaGravacoes, SplitsFolderAndMask)
{
    const auto a = SepararPastaEMascara("/dados/audio/010316*a010316*.mp3");
    EXPECT_EQ(a.pasta, "/dados/audio");
    EXPECT_EQ(a.mascara, "010316*a010316*.mp3");
    const auto b = SepararPastaEMascara("*.mp3");
    EXPECT_EQ(b.pasta, "");
    EXPECT_EQ(b.mascara, "*.mp3");
}

} // namespace
