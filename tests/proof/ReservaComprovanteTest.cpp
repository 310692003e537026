/*
 * Tests how a set of proof files claims one stem in a folder and is then filled. Constructing a
 * reservation picks the first free stem and creates its names at once; Gravar writes one of them
 * through a callback, and destruction removes those never written. The tests observe this by
 * listing the folder before, during and after, so the scope of each reservation object matters.
 * The signal case ends the work in progress from inside a callback, while the object is still
 * alive.
 */
#include "proof/ReservaComprovante.h"

#include "common/EmAndamento.h"
#include "proof/NomeComprovante.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using comprovante::TReservaComprovante;

const QString kRaiz = QStringLiteral("Prova");

// Everything in a folder, hidden names and links included.
QStringList conteudo(const QString &pasta)
{
    // QDir::System is what makes Qt list dangling links, and Hidden shows the dot-named temporary
    // file. Sorting by name allows comparison with literal lists.
    return QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool escreve(QIODevice &d)
{
    // "conteudo" is 8 bytes, so a short write counts as failure; the size check in the
    // parameterised test relies on the same 8.
    return d.write("conteudo") == 8;
}

struct CasoReserva
{
    const char *nome;
    std::function<void(const QDir &pasta, const QDir &fora)> preparar;
    // The stem expected once preparar has run, not an input to the reservation.
    const char *raiz;
};

class ReservaComprovante : public ::testing::TestWithParam<CasoReserva>
{
};

// A name of the set that exists in any form takes the stem: the run numbers
// past it, and writes nothing where a link points.
TEST_P(ReservaComprovante, TakesTheFirstStemWhoseFourNamesAreFree)
{
    QTemporaryDir dir, forra;
    const QDir pasta(dir.path()), fora(forra.path());
    GetParam().preparar(pasta, fora);
    // Taken before the reservation exists, so it holds only what preparar made; all of it must
    // still be there at the end.
    const QStringList antes = conteudo(pasta.path());
    {
        // Lives in an inner block so that its destructor has run before the folders are listed
        // below.
        TReservaComprovante reserva(pasta.path(), kRaiz);
        ASSERT_TRUE(reserva.ok()) << reserva.motivo().toStdString();
        EXPECT_EQ(reserva.raiz(), QString::fromUtf8(GetParam().raiz));
        for (const QString &ext : comprovante::Extensoes) {
            QString motivo;
            EXPECT_TRUE(reserva.Gravar(ext, escreve, motivo)) << motivo.toStdString();
            // Had Gravar written through a link, the name would still be a link here and the data
            // would sit in the other folder.
            const QFileInfo escrito(reserva.caminho(ext));
            EXPECT_TRUE(escrito.isFile() && !escrito.isSymLink()) << ext.toStdString();
            EXPECT_EQ(escrito.size(), 8);
        }
    }
    EXPECT_EQ(conteudo(fora.path()), QStringList()) << "nothing written outside";
    for (const QString &nome : antes)
        EXPECT_TRUE(conteudo(pasta.path()).contains(nome)) << nome.toStdString();
}

const auto vazia = [](const QDir &, const QDir &) {};
const auto arquivo = [](const QString &nome) {
    return [nome](const QDir &pasta, const QDir &) {
        // Opening for writing is enough to create the file; it stays empty, since a name is taken
        // by existing, whatever it holds.
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
};

INSTANTIATE_TEST_SUITE_P(
    Tabela, ReservaComprovante,
    ::testing::Values(CasoReserva{"EmptyFolder", vazia, "Prova"},
                      CasoReserva{"AnyFileOfTheSet", arquivo("Prova.sha256"), "Prova_02"},
                      CasoReserva{"OnlyTheProofsOwnFilesCount", arquivo("Prova.mp3"), "Prova"},
                      CasoReserva{"DanglingLinksNamedLikeTheSet",
                                  [](const QDir &pasta, const QDir &fora) {
                                      // An existence test that follows links reports a dangling
                                      // one as absent, so it would take this stem for free and
                                      // could create the targets outside.
                                      for (const QString &ext : comprovante::Extensoes)
                                          ASSERT_TRUE(QFile::link(fora.filePath("alvo" + ext),
                                                                  pasta.filePath("Prova" + ext)));
                                  },
                                  "Prova_02"},
                      CasoReserva{"ALinkToAFolder",
                                  [](const QDir &pasta, const QDir &fora) {
                                      ASSERT_TRUE(
                                          QFile::link(fora.path(), pasta.filePath("Prova.csv")));
                                  },
                                  "Prova_02"},
                      CasoReserva{"TwoStemsTaken",
                                  [](const QDir &pasta, const QDir &fora) {
                                      // One name is enough to take a stem: the .pdf blocks Prova,
                                      // the .html blocks Prova_02, and the run goes on to
                                      // Prova_03.
                                      arquivo("Prova.pdf")(pasta, fora);
                                      arquivo("Prova_02.html")(pasta, fora);
                                  },
                                  "Prova_03"}),
    [](const auto &info) { return std::string(info.param.nome); });

// Two audits writing into one folder at once: the second one to choose,
// while the first has written nothing yet, takes the next number, and each
// set stays its own.
TEST(ReservaComprovanteConcorrente, TwoWritersOfOneStemGetTwoSets)
{
    QTemporaryDir dir;
    // Both objects are alive together and neither has written, so only the names created on
    // construction can push the second to Prova_02.
    TReservaComprovante primeira(dir.path(), kRaiz);
    TReservaComprovante segunda(dir.path(), kRaiz);
    EXPECT_EQ(primeira.raiz(), "Prova");
    EXPECT_EQ(segunda.raiz(), "Prova_02");
    QString motivo;
    // Written in the reverse order of the reservations, each with its own digit, so a mix-up of
    // the two sets would show in the contents.
    ASSERT_TRUE(segunda.Gravar(
        ".pdf", [](QIODevice &d) { return d.write("2") == 1; }, motivo));
    ASSERT_TRUE(primeira.Gravar(
        ".pdf", [](QIODevice &d) { return d.write("1") == 1; }, motivo));
    QFile um(QDir(dir.path()).filePath("Prova.pdf")),
        dois(QDir(dir.path()).filePath("Prova_02.pdf"));
    ASSERT_TRUE(um.open(QIODevice::ReadOnly) && dois.open(QIODevice::ReadOnly));
    EXPECT_EQ(um.readAll(), "1");
    EXPECT_EQ(dois.readAll(), "2");
}

// Names not written are given back; what was written stays.
TEST(ReservaComprovanteFim, NamesNotWrittenAreGivenBack)
{
    QTemporaryDir dir;
    {
        TReservaComprovante reserva(dir.path(), kRaiz);
        // Listed before any Gravar call: the names are already in the folder as placeholders.
        EXPECT_EQ(conteudo(dir.path()),
                  QStringList({"Prova.csv", "Prova.html", "Prova.pdf", "Prova.pub.pem",
                               "Prova.sha256", "Prova.sha256.sig"}));
        QString motivo;
        ASSERT_TRUE(reserva.Gravar(".pdf", escreve, motivo));
        // A callback that returns false makes Gravar fail, and the name then counts as not
        // written: Prova.html goes with the others when the block ends.
        EXPECT_FALSE(reserva.Gravar(
            ".html", [](QIODevice &) { return false; }, motivo));
    }
    EXPECT_EQ(conteudo(dir.path()), QStringList{"Prova.pdf"});
}

// What a SIGINT/SIGTERM handler does (EncerrarEmAndamento) while a file of
// the set is being written: nothing of the set stays, neither the hidden
// temporary file nor the names nor the file already written.
TEST(ReservaComprovanteSinal, ASignalWhileWritingLeavesNothingOfTheSet)
{
    QTemporaryDir dir;
    TReservaComprovante reserva(dir.path(), kRaiz);
    QString motivo;
    ASSERT_TRUE(reserva.Gravar(".pdf", escreve, motivo));
    QStringList durante, depois;
    reserva.Gravar(
        ".html",
        [&](QIODevice &d) {
            d.write("metade");
            // Taken with the .html half written, so the temporary file is still beside the
            // reserved names.
            durante = conteudo(dir.path());
            // Called directly instead of raising a signal, so the test process lives on. The
            // second listing follows at once, before Gravar returns or the destructor runs, so
            // neither of them can have done the cleaning.
            emandamento::EncerrarEmAndamento();
            depois = conteudo(dir.path());
            return true;
        },
        motivo);
    // One entry for each extension, the finished .pdf among them, plus the temporary file.
    ASSERT_EQ(durante.size(), comprovante::Extensoes.size() + 1) << durante.join(' ').toStdString();
    EXPECT_TRUE(durante.filter(".parcial").size() == 1 &&
                durante.filter(".parcial")[0].startsWith("."))
        << "the temporary file is hidden: " << durante.join(' ').toStdString();
    EXPECT_EQ(depois, QStringList()) << depois.join(' ').toStdString();
}

TEST(ReservaComprovanteFalha, AFolderThatCannotBeWrittenSaysWhy)
{
    // The constructor does not throw: the failure is kept in ok() and motivo(), and a later Gravar
    // returns false with the same reason.
    TReservaComprovante reserva("/nao/existe", kRaiz);
    EXPECT_FALSE(reserva.ok());
    EXPECT_EQ(reserva.motivo(), "arquivo ou pasta inexistente");
    QString motivo;
    EXPECT_FALSE(reserva.Gravar(".pdf", escreve, motivo));
    EXPECT_EQ(motivo, "arquivo ou pasta inexistente");
}

} // namespace
