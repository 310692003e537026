/*
 * Exercises IniFile on a real config.ini in a temporary folder: gravarBytes lays down the starting
 * bytes, an IniFile object reads or writes keys, and lerBytes shows what reached the disk. An
 * ordinary object reflects the file as it is at each read, while one obtained from retrato keeps
 * what it read. The tests cover lookup, preservation of unknown content, encodings, permissions
 * and ownership, and writes that must end in TErroINI. The ownership test has to run as root.
 */
#include "settings/IniFile.h"
#include "support/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Must stay declared before caminho, whose initialiser uses it: members are initialised in
    // order of declaration.
    QTemporaryDir dir;
    QString caminho = dir.filePath(QStringLiteral("config.ini"));
};

} // namespace

TEST_F(IniFileTest, ReadsWithoutRegardToCaseWithTrimmedValues)
{
    // Spaces around keys and values are dropped but those inside a key stay. The second [geral]
    // differs only in case, so its Tempo=99 must lose to the 15 above it.
    gravarBytes(caminho, "; comentario\n[Geral]\n  Pasta Origem =  /a b/c  \nTempo=15\n"
                         "[geral]\nTempo=99\n[OUTRA]\nx=1\n");
    IniFile ini(caminho);
    EXPECT_EQ(ini.readString("GERAL", "pasta origem"), "/a b/c");
    EXPECT_EQ(ini.readInteger("gErAl", "TEMPO", 10), 15); // the first section of a name counts
    EXPECT_EQ(ini.readString("GERAL", "ausente", "padrão"), "padrão");
    EXPECT_EQ(ini.readString("NENHUMA", "x", "d"), "d");
    EXPECT_EQ(ini.readString("OUTRA", "X"), "1");
}

TEST_F(IniFileTest, AnInvalidOrMissingIntegerGivesTheDefault)
{
    // A value counts only when the whole of it is an int: 1.5 is not cut to 1, and 99999999999,
    // above the 32-bit maximum of 2147483647, gives the default and not a wrapped number. The
    // default of 3 matches no stored value, so it cannot be mistaken for one that was read.
    gravarBytes(caminho, "[G]\na=abc\nb=1.5\nc=-20\nd=\ne= 7 \nf=99999999999\n");
    IniFile ini(caminho);
    const struct
    {
        const char *chave;
        int esperado;
    } casos[] = {{"a", 3}, {"b", 3}, {"c", -20}, {"d", 3}, {"e", 7}, {"f", 3}, {"z", 3}};
    for (const auto &c : casos)
        EXPECT_EQ(ini.readInteger("G", c.chave, 3), c.esperado) << c.chave;
}

TEST_F(IniFileTest, ReadsAtMost2047Characters)
{
    gravarBytes(caminho, "[G]\nv=" + QByteArray(3000, 'x') + "\n");
    // A longer value is cut, not refused: 3000 characters come back as 2047.
    EXPECT_EQ(IniFile(caminho).readString("G", "v").size(), 2047);
}

TEST_F(IniFileTest, WritingKeepsWhatItDoesNotKnow)
{
    gravarBytes(caminho, "; topo\n[GERAL]\nDesconhecida=1\ntempo antes = 5\n\n; fim da geral\n"
                         "[EXTRA]\nk=v\n");
    IniFile ini(caminho);
    // Replaced where it stands, keeping the file's own spelling of the key but not the spaces
    // around "=".
    ini.writeInteger("GERAL", "Tempo Antes", 15);
    // A new key goes right after the section's last key, ahead of the blank line and comment that
    // follow; a new section, as MACRO below, goes to the end of the file.
    ini.writeString("geral", "Nova", "n");
    ini.writeString("MACRO", "Macro", "m");
    EXPECT_EQ(lerBytes(caminho), "; topo\n[GERAL]\nDesconhecida=1\ntempo antes=15\nNova=n\n\n"
                                 "; fim da geral\n[EXTRA]\nk=v\n[MACRO]\nMacro=m\n");
    // No temporary or backup file may stay behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"config.ini"});
}

TEST_F(IniFileTest, ANewFileIsWindows1252)
{
    IniFile ini(caminho);
    ini.writeString("MACRO", "Macro", QStringLiteral("a\u2013ção"));
    const QByteArray bytes = lerBytes(caminho);
    // In Windows-1252 the en dash is 96, ç is E7 and ã is E3, one byte each.
    EXPECT_TRUE(bytes.contains("Macro=a\x96\xE7\xE3o")) << bytes.toHex().toStdString();
    EXPECT_EQ(ini.readString("MACRO", "Macro"), QStringLiteral("a\u2013ção"));
}

TEST_F(IniFileTest, KeepsTheFilesEncodingAndLineEnds)
{
    // The existing bytes decide the encoding: E3 followed by "o" is not valid UTF-8, so that file
    // is Windows-1252 and á is added as E1, whereas C3 A3 is valid and á becomes C3 A1. The added
    // line also takes the file's CRLF or LF.
    const struct
    {
        const char *nome;
        QByteArray original;
        QByteArray depois;
    } casos[] = {
        {"windows-1252 crlf", "[G]\r\nNome=S\xE3o\r\n", "[G]\r\nNome=S\xE3o\r\nx=\xE1\r\n"},
        {"utf-8", "[G]\nNome=S\xC3\xA3o\n", "[G]\nNome=S\xC3\xA3o\nx=\xC3\xA1\n"},
        {"utf-8 bom", "\xEF\xBB\xBF[G]\nNome=S\xC3\xA3o\n",
         "\xEF\xBB\xBF[G]\nNome=S\xC3\xA3o\nx=\xC3\xA1\n"},
        // The marks after the first are text: the first line is no section, and
        // stays none after a write (each write once dropped one mark, and then
        // "[G" opened the section and hid the real one).
        {"three marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[G\n[G]\nNome=S\xC3\xA3o\n",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[G\n[G]\nNome=S\xC3\xA3o\nx=\xC3\xA1\n"},
    };
    for (const auto &c : casos) {
        gravarBytes(caminho, c.original);
        IniFile ini(caminho);
        EXPECT_EQ(ini.readString("G", "Nome"), QStringLiteral("São")) << c.nome;
        ini.writeString("G", "x", QStringLiteral("á"));
        EXPECT_EQ(lerBytes(caminho), c.depois) << c.nome;
        // A new object has to work out the encoding again from the bytes on disk.
        EXPECT_EQ(IniFile(caminho).readString("G", "x"), QStringLiteral("á")) << c.nome;
    }
}

// A Windows-1252 file whose only byte that UTF-8 refuses is in the value
// written over, while its other letters happen to pair as UTF-8 ("Ã©"):
// written in Windows-1252 it would read back as UTF-8, every other value
// changed ("é"). It is written as UTF-8 with a mark, and reads as it was.
TEST_F(IniFileTest, AWriteNeverChangesHowTheOtherValuesRead)
{
    gravarBytes(caminho, "[G]\r\nPasta=Grava\xE7\xE3o\r\nNome=\xC3\xA9 \xCF\xBB\r\n");
    IniFile ini(caminho);
    // Confirms the starting point: the file is read as Windows-1252, so C3 A9 is two letters and
    // not one é.
    ASSERT_EQ(ini.readString("G", "Nome"), QStringLiteral("Ã© Ï»"));
    ini.writeString("G", "Pasta", QStringLiteral("C:\\G"));
    EXPECT_EQ(IniFile(caminho).readString("G", "Nome"), QStringLiteral("Ã© Ï»"));
    EXPECT_EQ(IniFile(caminho).readString("G", "Pasta"), QStringLiteral("C:\\G"));
    // The file was converted by the previous write; a second one, now with accented letters, must
    // leave Nome alone too.
    ini.writeString("G", "Pasta", QStringLiteral("Gravação"));
    EXPECT_EQ(IniFile(caminho).readString("G", "Nome"), QStringLiteral("Ã© Ï»"));
}

TEST_F(IniFileTest, SeesEditsMadeOutside)
{
    IniFile ini(caminho);
    ini.writeString("G", "a", "1");
    gravarBytes(caminho, "[G]\na=2\n");
    EXPECT_EQ(ini.readString("G", "a"), "2");
    QFile::remove(caminho);
    // A file that has vanished reads as one without keys: the default comes back and nothing is
    // thrown.
    EXPECT_EQ(ini.readString("G", "a", "ausente"), "ausente");
}

TEST_F(IniFileTest, AFailedWriteNamesTheFileAndChangesNothing)
{
    gravarBytes(caminho, "[G]\na=1\n");
    const QString arquivoComum = dir.filePath(QStringLiteral("arquivo"));
    gravarBytes(arquivoComum, "x");
    // A path below a regular file, so neither the folder nor the file can be created, even by
    // root.
    const QString dentroDeArquivo = arquivoComum + QStringLiteral("/config.ini");

    const struct
    {
        const char *nome;
        QString arquivo;
        // U+03A9 has no place in Windows-1252, and the line break would let a value add a section
        // of its own.
        QString valor;
        bool somenteLeitura;
    } casos[] = {
        {"somente leitura", caminho, QStringLiteral("2"), true},
        {"pasta impossível", dentroDeArquivo, QStringLiteral("2"), false},
        {"fora do Windows-1252", caminho, QStringLiteral("\u03A9"), false},
        {"quebra de linha", caminho, QStringLiteral("2\n[X]"), false},
    };
    for (const auto &c : casos) {
        // The read-only case changes the file's mode, so each round first makes it writable again;
        // otherwise later cases could fail for that reason and not their own.
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
        if (c.somenteLeitura)
            tornarSomenteLeitura(caminho);
        IniFile ini(c.arquivo);
        try {
            ini.writeString("G", "a", c.valor);
            // Reached only if the write did not throw.
            ADD_FAILURE() << c.nome << ": gravou";
        } catch (const TErroINI &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(c.arquivo)))
                << c.nome << ": " << e.what();
        }
        EXPECT_EQ(lerBytes(caminho), "[G]\na=1\n") << c.nome;
    }
}

TEST_F(IniFileTest, WritingKeepsTheFilesPermissions)
{
    // The file may hold the database password: a write must not widen access.
    gravarBytes(caminho, "[BANCO]\nSenha=x\n");
    const auto soDono = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(caminho, soDono);
    IniFile(caminho).writeString("BANCO", "Caminho", "/db");
    // On Unix, Qt also reports what the current user may do in the ReadUser and WriteUser bits;
    // they are masked out to leave the owner, group and other bits.
    EXPECT_EQ(QFile::permissions(caminho) & ~(QFile::ReadUser | QFile::WriteUser), soDono);
}

TEST_F(IniFileTest, WritingKeepsTheFilesOwner)
{
    gravarBytes(caminho, "[G]\na=1\n");
    // Any number will do, since chown does not need an account with that id; the -1 below leaves
    // the group as it is.
    constexpr uid_t outro = 4321;
    // The test command runs as root (it installs its packages too).
    ASSERT_EQ(::chown(QFile::encodeName(caminho).constData(), outro, -1), 0)
        << "only root can give a file to another user: run the tests as root";
    // Putting a newly created file in place of the old one would hand it to the user running the
    // test.
    IniFile(caminho).writeString("G", "a", "2");
    EXPECT_EQ(QFileInfo(caminho).ownerId(), outro);
    EXPECT_EQ(lerBytes(caminho), "[G]\na=2\n");
}

TEST_F(IniFileTest, AFolderWeMayNotWriteStillLetsItsFileBeWritten)
{
    const QString pasta = dir.filePath(QStringLiteral("programa"));
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/config.ini");
    gravarBytes(arquivo, "[G]\na=1\n");
    // Without write permission on the folder an ordinary user cannot create a file beside
    // config.ini, so a write that depends on a temporary file there would fail.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
    IniFile(arquivo).writeString("G", "a", "2");
    EXPECT_EQ(lerBytes(arquivo), "[G]\na=2\n");
    // Restored so that the temporary folder can be deleted with its contents.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(IniFileTest, ASnapshotReadsTheFileOnceAndFollowsItsOwnWrites)
{
    gravarBytes(caminho, "[G]\na=1\nb=2\n");
    const IniFile arquivo(caminho);
    IniFile retrato = arquivo.retrato();
    gravarBytes(caminho, "[G]\na=9\n"); // another program's edit, after the reading
    EXPECT_EQ(retrato.readString("G", "a"), "1");
    EXPECT_EQ(retrato.readString("G", "b"), "2");
    EXPECT_EQ(arquivo.readString("G", "a"), "9");
    // The write goes into the file as it is now, not as the snapshot remembers it: a stays 9 and
    // b, already gone from the disk, does not return.
    retrato.writeString("G", "c", "3");
    EXPECT_EQ(retrato.readString("G", "c"), "3");
    EXPECT_EQ(lerBytes(caminho), "[G]\na=9\nc=3\n");
}
