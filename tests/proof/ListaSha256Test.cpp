/*
 * Checks how SHA-256 lists are written, parsed and verified, using real files in a temporary
 * folder that is new for each test. The usual path is escrever to create a file, sha256::DoArquivo
 * for its hash and sha256::Linha for its line; the saved list then goes to sha256::Ler, which
 * parses it or explains a refusal through erro, and to sha256::Conferir, which compares the named
 * files with it. Two parameterised suites share the fixture: one feeds malformed lists, the other
 * well-formed lists whose names lead to links, pipes or folders.
 */
#include "proof/ListaSha256.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

class ListaSha256Test : public ::testing::Test
{
protected:
    // Returns the full path, so a call can be nested inside DoArquivo or Ler. The file is closed
    // when f goes out of scope, before the caller uses the path, and writing an existing name
    // replaces its content.
    QString escrever(const QString &nome, const QByteArray &conteudo) const
    {
        const QString caminho = QDir(dir.path()).filePath(nome);
        QFile f(caminho);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function returning QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
        f.write(conteudo);
        return caminho;
    }

    QTemporaryDir dir;
};

TEST_F(ListaSha256Test, HashIsTheFilesSha256InHex)
{
    const QByteArray conteudo(3 * 1024 * 1024 + 7, 'z'); // more than one block
    const auto hash = sha256::DoArquivo(escrever("a.bin", conteudo));
    ASSERT_TRUE(hash);
    EXPECT_EQ(*hash, QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
    // A file that cannot be read gives no hash at all, which keeps it distinct from an empty file,
    // whose hash is a valid one.
    EXPECT_FALSE(sha256::DoArquivo(QDir(dir.path()).filePath("nenhum")));
    EXPECT_FALSE(sha256::DoArquivo(dir.path())) << "a folder is not a file";
}

// Names that need sha256sum's escapes come back as they were, and sha256sum
// itself reads what the list says.
TEST_F(ListaSha256Test, ListsReadBackAndSha256sumAgrees)
{
    QString lista;
    QList<sha256::TItem> itens;
    // Each name strains a different part of the format: a backslash, the two spaces that also
    // separate hash from name, and a final carriage return that trimming line ends would lose.
    // Each file contains its own name, so the hashes differ and a swapped pair would show.
    for (const QString &nome :
         {QStringLiteral("Loja \"Azul\" – São João.mp3"), QStringLiteral("barra\\invertida.mp3"),
          QStringLiteral("dois  espaços .mp3"), QStringLiteral("retorno\r"),
          QStringLiteral("retorno\r no meio.mp3")}) {
        const auto hash = sha256::DoArquivo(escrever(nome, nome.toUtf8()));
        ASSERT_TRUE(hash);
        itens.append({*hash, nome});
        lista += sha256::Linha(itens.last());
    }
    const QString caminho = escrever("lista.sha256", lista.toUtf8());
    QString erro;
    const auto lidos = sha256::Ler(caminho, erro);
    ASSERT_TRUE(lidos) << erro.toStdString();
    // Fatal, because the loop below indexes lidos by the size of itens.
    ASSERT_EQ(lidos->size(), itens.size());
    for (qsizetype i = 0; i < itens.size(); ++i) {
        EXPECT_EQ((*lidos)[i].nome, itens[i].nome);
        EXPECT_EQ((*lidos)[i].hash, itens[i].hash);
    }
    EXPECT_TRUE(sha256::Conferir(caminho).ok());

    QProcess p;
    // The list holds bare names, which sha256sum resolves against its working directory.
    p.setWorkingDirectory(dir.path());
    p.start("sha256sum", {"-c", "lista.sha256"});
    // Also false when sha256sum could not be started, so a missing tool fails here before the exit
    // code is looked at.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString()
                               << p.readAllStandardError().toStdString();
}

struct CasoLista
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *nome;
    QByteArray conteudo;
    const char *erro; // part of the message
};

class ListaSha256Ruim : public ListaSha256Test, public ::testing::WithParamInterface<CasoLista>
{
};

TEST_P(ListaSha256Ruim, IsRefusedNamingTheLine)
{
    QString erro;
    EXPECT_FALSE(sha256::Ler(escrever("lista.sha256", GetParam().conteudo), erro));
    EXPECT_TRUE(erro.contains(QString::fromUtf8(GetParam().erro))) << erro.toStdString();
    // Conferir must report the same bad list through its own erro field, not as a list with
    // nothing to check.
    EXPECT_FALSE(sha256::Conferir(QDir(dir.path()).filePath("lista.sha256")).erro.isEmpty());
}

// As long as a SHA-256 in hex and made of valid digits, so a line built on it is refused for what
// surrounds the hash.
const QByteArray kHash(64, 'a');

// SecondLine and NameNotUtf8 start with a valid line, so "linha 2" shows that lines are counted
// and not just reported as the first. In NameNotUtf8 the byte E9 would open a three-byte UTF-8
// sequence, but a plain "t" follows it.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ListaSha256Ruim,
    ::testing::Values(CasoLista{"Empty", "", "sem nenhum arquivo"},
                      CasoLista{"OnlyBlankLines", "\n\n", "sem nenhum arquivo"},
                      CasoLista{"ShortHash", "abc  x.mp3\n", "linha 1"},
                      CasoLista{"NotHex", QByteArray(64, 'g') + "  x.mp3\n", "linha 1"},
                      CasoLista{"NoSeparator", kHash + "x.mp3\n", "linha 1"},
                      CasoLista{"SecondLine", kHash + "  x.mp3\n" + "lixo\n", "linha 2"},
                      CasoLista{"AbsoluteName", kHash + "  /etc/passwd\n", "linha 1"},
                      CasoLista{"LeavesTheFolder", kHash + "  ../x.mp3\n", "linha 1"},
                      CasoLista{"BadEscape", "\\" + kHash + "  a\\qb\n", "linha 1"},
                      CasoLista{"NameNotUtf8", kHash + "  x.mp3\n" + kHash + "  \xe9t\xe9.mp3\n",
                                "linha 2"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ListaSha256Test, ConferirNamesWhatChangedAndWhatIsGone)
{
    QString lista;
    for (const char *nome : {"a.mp3", "b.mp3", "c.mp3"})
        lista +=
            sha256::Linha({*sha256::DoArquivo(escrever(nome, nome)), QString::fromLatin1(nome)});
    const QString caminho = escrever("lista.sha256", lista.toUtf8());
    // The list already holds the hash of the old content. Of its three files a.mp3 still matches,
    // b.mp3 now differs and c.mp3 is removed next, hence one checked file and two failure lines.
    escrever("b.mp3", "mudou");
    QFile::remove(QDir(dir.path()).filePath("c.mp3"));
    const sha256::TConferencia c = sha256::Conferir(caminho);
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.conferidos, 1);
    EXPECT_EQ(c.linhasFalha(), QStringList({"Arquivo alterado: b.mp3",
                                            QStringLiteral("Arquivo ausente ou ilegível: c.mp3")}));
}

TEST_F(ListaSha256Test, ANameBeginningWithTwoDotsIsAFileOfTheFolder)
{
    const QString caminho = escrever("..pragma.mp3", "audio");
    const QString lista = escrever(
        "lista.sha256", sha256::Linha({*sha256::DoArquivo(caminho), "..pragma.mp3"}).toUtf8());
    QString erro;
    const auto itens = sha256::Ler(lista, erro);
    ASSERT_TRUE(itens) << erro.toStdString();
    EXPECT_EQ(itens->at(0).nome, "..pragma.mp3");
    EXPECT_TRUE(sha256::Conferir(lista).ok());
}

// Names of a list that reach out of its folder, or that are no regular file:
// each is missing, at once, and nothing outside the folder is read.
struct CasoHostil
{
    const char *nome;
    const char *linhaNome; // the name the list gives
    // Runs once a.mp3 and the outside file exist and before the list is checked; pasta is the
    // list's folder, fora the one outside it.
    std::function<void(const QDir &pasta, const QDir &fora)> preparar;
    bool confere; // the name is read and matches
};

class ListaSha256Hostil : public ListaSha256Test, public ::testing::WithParamInterface<CasoHostil>
{
};

TEST_P(ListaSha256Hostil, OnlyRegularFilesInsideTheFolderAreRead)
{
    QTemporaryDir forra;
    const QDir pasta(dir.path()), fora(forra.path());
    const QByteArray segredo = "o conteúdo de um arquivo de fora";
    {
        QFile f(fora.filePath("segredo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(segredo);
    }
    // Same bytes as the outside file, so the one hash in the list also fits the case whose link
    // stays inside the folder.
    escrever("a.mp3", segredo);
    GetParam().preparar(pasta, fora);
    // The hash a guesser would try: that of the file outside.
    const QByteArray hash = QCryptographicHash::hash(segredo, QCryptographicHash::Sha256).toHex();
    // With the outside file's own hash in the list, following a link to it would count as a match
    // and show up in conferidos; a wrong hash would hide that the file had been read.
    const QString lista =
        escrever("lista.sha256", hash + "  " + QByteArray(GetParam().linhaNome) + "\n");
    const sha256::TConferencia c = sha256::Conferir(lista);
    // These names are no error of the list itself, unlike "../x.mp3", which makes Ler refuse it;
    // they end up in ausentes.
    EXPECT_TRUE(c.erro.isEmpty()) << c.erro.toStdString();
    EXPECT_EQ(c.conferidos, GetParam().confere ? 1 : 0);
    EXPECT_EQ(c.ausentes.size(), GetParam().confere ? 0 : 1);
}

// Builds a preparar step that creates a link called nome in the list's folder. A target starting
// with "/" is taken as it is, any other lies under fora, and an empty one means fora itself:
// link("", "sub") makes "sub/segredo" reach the outside file. The strings are captured by value
// because the returned function outlives the call.
const auto link = [](const QString &alvo, const QString &nome) {
    return [alvo, nome](const QDir &pasta, const QDir &fora) {
        const QString destino = alvo.startsWith('/') ? alvo : fora.filePath(alvo);
        ASSERT_TRUE(QFile::link(destino, pasta.filePath(nome)));
    };
};

INSTANTIATE_TEST_SUITE_P(
    Tabela, ListaSha256Hostil,
    ::testing::Values(
        CasoHostil{"LinkedFolderOutside", "sub/segredo", link("", "sub"), false},
        CasoHostil{"LinkedFileOutside", "x.mp3", link("segredo", "x.mp3"), false},
        CasoHostil{"LinkToProcPagemap", "mapa", link("/proc/self/pagemap", "mapa"), false},
        CasoHostil{
            "Fifo", "fila",
            [](const QDir &pasta, const QDir &) {
                // Opening a pipe for reading normally blocks until a writer appears, so code that
                // simply opened the name would hang here.
                ASSERT_EQ(::mkfifo(QFile::encodeName(pasta.filePath("fila")).constData(), 0600), 0);
            },
            false},
        CasoHostil{"LinkToAFifoOutside", "fila",
                   [](const QDir &pasta, const QDir &fora) {
                       ASSERT_EQ(
                           ::mkfifo(QFile::encodeName(fora.filePath("fila")).constData(), 0600), 0);
                       ASSERT_TRUE(QFile::link(fora.filePath("fila"), pasta.filePath("fila")));
                   },
                   false},
        CasoHostil{"AFolder", "pasta",
                   [](const QDir &pasta, const QDir &) { ASSERT_TRUE(pasta.mkdir("pasta")); },
                   false},
        CasoHostil{"ALinkThatStaysInside", "b.mp3",
                   [](const QDir &pasta, const QDir &) {
                       ASSERT_TRUE(QFile::link(pasta.filePath("a.mp3"), pasta.filePath("b.mp3")));
                   },
                   true}),
    [](const auto &info) { return std::string(info.param.nome); });

// A list is read line by line within its bounds: a list beyond them is
// refused, naming it, before anything is held whole.
TEST_F(ListaSha256Test, AListBeyondItsBoundsIsRefused)
{
    // Each case goes just past one bound: one byte more than the size limit, one line more than
    // the line limit, or a name that alone fills LinhaMaxima, to which the hash and two spaces add
    // 66 bytes. The pipe stands for a list that is no regular file.
    const struct
    {
        const char *nome;
        std::function<void(QFile &)> conteudo;
        const char *erro;
    } casos[] = {
        {"TooBig", [](QFile &f) { ASSERT_TRUE(f.resize(sha256::TamanhoMaximoLista + 1)); },
         "grande demais (mais de 16 MB)"},
        {"TooManyLines", [](QFile &f) { f.write(QByteArray(sha256::LinhasMaximas + 1, '\n')); },
         "com mais de 100000 linhas"},
        {"LineTooLong",
         [](QFile &f) { f.write(kHash + "  " + QByteArray(sha256::LinhaMaxima, 'x') + "\n"); },
         "com a linha 1 longa demais"},
        {"Fifo", [](QFile &) {}, "Não foi possível ler a lista"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = QDir(dir.path()).filePath(QString::fromUtf8(c.nome) + ".sha256");
        // The pipe has to be created as such, and opening it for writing would wait for a reader,
        // so its conteudo is not called.
        if (QByteArray(c.nome) == "Fifo") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(caminho).constData(), 0600), 0);
        } else {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            c.conteudo(f);
        }
        QString erro;
        EXPECT_FALSE(sha256::Ler(caminho, erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(caminho)) << erro.toStdString();
    }
}

} // namespace
