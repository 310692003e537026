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
        ASSERT_EQ(linhas.size(), 4); // header, entry, end, nothing after the last line break
        QStringList campos = linhas[1].split('\t');
        ASSERT_EQ(campos.size(), 7);
        campos[6] = QString::number(amostras);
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
    const char *conteudos[] = {
        "lixo\x01\x02",
        "ZeltaVedirudZevevurez duracoes 1\nnome\t1\t2\t3\n",
        "ZeltaVedirudZevevurez duracoes 2\n/a/nome\t1\t2\t3\t4\t5\n",
        "ZeltaVedirudZevevurez duracoes 2\n/a/nome\t1\tx\t3\t4\t5\t6\nfim 1\n",
        // Cut short: the end line is missing, or the file stops inside it.
        "ZeltaVedirudZevevurez duracoes 2\n/a/nome\t1\t2\t3\t4\t5\t6\n",
        "ZeltaVedirudZevevurez duracoes 2\n/a/nome\t1\t2\t3\t4\t5\t6\nfim 1",
        "ZeltaVedirudZevevurez duracoes 2\n/a/nome\t1\t2\t3\t4\t5\t6\nfim 2\n",
    };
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

// An entry holds for one file only: the same name, size and time in another
// folder, or the same file rewritten and given back its old time (`touch -r`),
// is counted again.
TEST_F(CacheDuracoes, AnEntryHoldsForThatFileOnly)
{
    {
        TCacheDuracoes cache(arquivoCache);
        duracaoCom(&cache);
        ASSERT_TRUE(cache.salvar());
    }
    falsifica(44100 * 99);
    {
        TCacheDuracoes cache(arquivoCache);
        ASSERT_NEAR(duracaoCom(&cache), 99, 0.001);
    }
    const QString original = gravacao;
    const QDateTime hora = QFileInfo(original).lastModified();
    // Same name, size and time in another folder.
    QDir(dir.path()).mkdir("outra");
    gravacao = QDir(dir.filePath("outra")).filePath(QFileInfo(original).fileName());
    ASSERT_TRUE(QFile::copy(original, gravacao));
    {
        QFile f(gravacao);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(gravacao).lastModified(), hora);
    {
        TCacheDuracoes cache(arquivoCache);
        EXPECT_NEAR(duracaoCom(&cache), 4, 0.06);
    }
    // The same file rewritten in place and given back its time.
    gravacao = original;
    {
        QFile f(gravacao);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        f.seek(0);
        f.write(bytes);
        ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(gravacao).lastModified(), hora);
    TCacheDuracoes cache(arquivoCache);
    EXPECT_NEAR(duracaoCom(&cache), 4, 0.06);
}

// A last number cut off would read as a length of 0.
TEST_F(CacheDuracoes, AFileCutShortAnywhereIsNotTaken)
{
    {
        TCacheDuracoes cache(arquivoCache);
        duracaoCom(&cache);
        ASSERT_TRUE(cache.salvar());
    }
    QFile f(arquivoCache);
    const qint64 inteiro = f.size();
    for (qint64 corte = 1; corte < inteiro - 40; ++corte) {
        {
            TCacheDuracoes cache(arquivoCache);
            cache.guardar(gravacao, 1); // forces a write of the whole file
            ASSERT_TRUE(cache.salvar());
        }
        ASSERT_TRUE(f.resize(f.size() - corte));
        TCacheDuracoes cache(arquivoCache);
        ASSERT_EQ(cache.tamanho(), 0) << "cut by " << corte;
    }
}

// A link at the cache's name is replaced by the cache, its target left alone.
TEST_F(CacheDuracoes, SavingNeverWritesThroughALink)
{
    const QString alvo = dir.filePath("alvo.txt");
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não mexa");
    }
    ASSERT_TRUE(QFile::link(alvo, arquivoCache));
    TCacheDuracoes cache(arquivoCache);
    duracaoCom(&cache);
    ASSERT_TRUE(cache.salvar());
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("não mexa"));
    EXPECT_FALSE(QFileInfo(arquivoCache).isSymLink());
    EXPECT_EQ(TCacheDuracoes(arquivoCache).tamanho(), 1);
    // No temporary file stays beside it.
    EXPECT_EQ(QDir(dir.filePath("cache")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("duracoes")});
}

} // namespace
