#include "proof/NomeComprovante.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NomeComprovanteTest, StemFromTheDescriptionAndThePeriod)
{
    EXPECT_EQ(comprovante::RaizComprovante("Loja Azul - ", QDate(2016, 3, 1), QDate(2016, 3, 31)),
              "Loja Azul - Comprovante 01-03-16 a 31-03-16");
    EXPECT_EQ(comprovante::RaizComprovante("AC/DC ", QDate(2016, 3, 1), QDate(2016, 3, 1)),
              "AC-DC Comprovante 01-03-16 a 01-03-16")
        << "a separator would put the proof in another folder";
}

// Any file of a set takes its stem: the next run numbers past it.
TEST(NomeComprovanteTest, AStemInUseIsNumberedAsTheGroupingDoes)
{
    QTemporaryDir dir;
    const QString raiz = QStringLiteral("Prova");
    EXPECT_EQ(comprovante::RaizLivre(dir.path(), raiz), "Prova");
    const auto criar = [&](const QString &nome) {
        QFile(QDir(dir.path()).filePath(nome)).open(QIODevice::WriteOnly);
    };
    criar("Prova.sha256");
    EXPECT_EQ(comprovante::RaizLivre(dir.path(), raiz), "Prova_02");
    criar("Prova_02.csv");
    EXPECT_EQ(comprovante::RaizLivre(dir.path(), raiz), "Prova_03");
    criar("Prova_03.mp3");
    EXPECT_EQ(comprovante::RaizLivre(dir.path(), raiz), "Prova_03")
        << "only the proof's own files count";
}

} // namespace
