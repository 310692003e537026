#include "archive/CacheDuracoes.h"
#include "archive/TMPEGaudio.h"

#include "support/Mp3Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

const QDateTime k1400(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);

class CacheDuracoes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an Info frame the length has to be counted.
        gravacao = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 4, .infoTag = false});
        arquivoCache = dir.filePath("cache/duracoes");
        QDir().mkpath(dir.filePath("cache"));
    }

    double duracaoCom(TCacheDuracoes *cache) const
    {
        TMPEGaudio leitor(cache);
        EXPECT_TRUE(leitor.ReadFromFile(gravacao));
        return leitor.Duration();
    }

    // Replaces the samples kept for the recording: a reading that comes out
    // with them came from the cache.
    void falsifica(std::int64_t amostras) const
    {
        QFile f(arquivoCache);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        f.close();
        QStringList linhas = texto.split('\n');
        ASSERT_EQ(linhas.size(), 3);
        QStringList campos = linhas[1].split('\t');
        campos[3] = QString::number(amostras);
        linhas[1] = campos.join('\t');
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas.join('\n').toUtf8());
    }

    QTemporaryDir dir;
    QString gravacao, arquivoCache;
};

TEST_F(CacheDuracoes, CountedLengthIsKeptAndReadBackInTheNextRun)
{
    {
        TCacheDuracoes cache(arquivoCache);
        EXPECT_NEAR(duracaoCom(&cache), 4, 0.06); // no Info frame: encoder delay and padding stay
        EXPECT_EQ(cache.tamanho(), 1);
        ASSERT_TRUE(cache.salvar());
    }
    falsifica(44100 * 99);
    TCacheDuracoes cache(arquivoCache);
    EXPECT_EQ(cache.tamanho(), 1);
    EXPECT_NEAR(duracaoCom(&cache), 99, 0.001);
}

TEST_F(CacheDuracoes, FileChangedSinceIsCountedAgain)
{
    {
        TCacheDuracoes cache(arquivoCache);
        duracaoCom(&cache);
        ASSERT_TRUE(cache.salvar());
    }
    falsifica(44100 * 99);
    QFile f(gravacao);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(10, '\0')); // a different size
    f.close();
    TCacheDuracoes cache(arquivoCache);
    EXPECT_NEAR(duracaoCom(&cache), 4, 0.06);
}

TEST_F(CacheDuracoes, UnreadableFileIsIgnoredAndReplaced)
{
    const char *conteudos[] = {"lixo\x01\x02", "ZeltaVedirudZevevurez duracoes 1\nnome\t1\t2\n",
                               "ZeltaVedirudZevevurez duracoes 1\nnome\tx\t2\t3\n"};
    for (const char *conteudo : conteudos) {
        SCOPED_TRACE(conteudo);
        QFile f(arquivoCache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        TCacheDuracoes cache(arquivoCache);
        EXPECT_EQ(cache.tamanho(), 0);
        EXPECT_NEAR(duracaoCom(&cache), 4, 0.06); // no Info frame: encoder delay and padding stay
        ASSERT_TRUE(cache.salvar());
        EXPECT_EQ(TCacheDuracoes(arquivoCache).tamanho(), 1);
    }
}

TEST_F(CacheDuracoes, SaveKeepsWhatAnotherRunWroteMeanwhile)
{
    TCacheDuracoes nossa(arquivoCache);
    {
        TCacheDuracoes outra(arquivoCache);
        const QString segunda =
            Mp3Fixture(dir.path())
                .write({.start = k1400.addSecs(4), .seconds = 2, .infoTag = false});
        TMPEGaudio leitor(&outra);
        ASSERT_TRUE(leitor.ReadFromFile(segunda));
        ASSERT_TRUE(outra.salvar());
    }
    duracaoCom(&nossa);
    ASSERT_TRUE(nossa.salvar());
    EXPECT_EQ(TCacheDuracoes(arquivoCache).tamanho(), 2);
}

TEST_F(CacheDuracoes, FolderThatCannotBeWrittenLeavesTheCacheInMemory)
{
    TCacheDuracoes cache(dir.filePath("nao/existe/duracoes"));
    duracaoCom(&cache);
    EXPECT_FALSE(cache.salvar());
    EXPECT_EQ(cache.tamanho(), 1);
}

TEST_F(CacheDuracoes, LengthFromAnInfoFrameIsNotKept)
{
    const QString comInfo =
        Mp3Fixture(dir.path()).write({.start = k1400.addSecs(60), .seconds = 3});
    TCacheDuracoes cache(arquivoCache);
    TMPEGaudio leitor(&cache);
    ASSERT_TRUE(leitor.ReadFromFile(comInfo));
    EXPECT_EQ(cache.tamanho(), 0);
}

} // namespace
