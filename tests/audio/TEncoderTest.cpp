#include "SinalTeste.h"

#include "audio/LinhaComando.h"
#include "audio/Motor.h"
#include "audio/TCanal.h"
#include "audio/TEncoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <mpg123.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

using audio::TCanal;
using audio::TEncoder;

namespace {

// The title tag lame wrote, read back through libmpg123.
QString tituloId3(const QString &arquivo)
{
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    QString titulo;
    if (mpg123_open(mh, QFile::encodeName(arquivo).constData()) == MPG123_OK) {
        mpg123_scan(mh);
        mpg123_id3v1 *v1 = nullptr;
        mpg123_id3v2 *v2 = nullptr;
        if (mpg123_id3(mh, &v1, &v2) == MPG123_OK && v2 && v2->title)
            titulo = QString::fromUtf8(v2->title->p);
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return titulo;
}

void bombear(TCanal &canal)
{
    std::vector<char> bloco(80004);
    while (canal.IsActive() && canal.GetData(bloco.data(), 80004) >= 0) {
    }
}

class TEncoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TEncoder::SetLogPath(dir.filePath(QStringLiteral("encoder.log")));
        origem = dir.filePath(QStringLiteral("origem.mp3"));
        sinalteste::gerarMp3(origem, 6, 44100, 2);
    }
    QString linha(const QString &saida, const QString &titulo = QStringLiteral("t"))
    {
        return MontaLinhaComandoEncoder(sinalteste::caminhoLame(), saida, titulo,
                                        QStringLiteral("44100"), QStringLiteral("128"));
    }
    QTemporaryDir dir;
    QString origem;
};

TEST_F(TEncoderTest, EncodesStretchesOfTwoChannelsIntoOneFileOfExactLength)
{
    const QString saida = dir.filePath(QStringLiteral("Rádio São João – clip.mp3"));
    const QString titulo = QStringLiteral("Rádio São João \"FM\"");
    auto a = TCanal::StreamCreateFile(origem);
    auto b = TCanal::StreamCreateFile(origem);
    ASSERT_TRUE(a && b);
    a->SetSync(a->Seconds2Bytes(2), audio::PararCanal);
    ASSERT_TRUE(b->SetPosition(b->Seconds2Bytes(1)));
    b->SetSync(b->Seconds2Bytes(4), audio::PararCanal);

    auto enc = TEncoder::Start(*a, linha(saida, titulo));
    ASSERT_TRUE(enc) << audio::ErrorGetCode();
    bombear(*a);
    ASSERT_TRUE(enc->SetChannel(*b));
    a.reset(); // freeing a channel leaves the encoder running
    bombear(*b);
    ASSERT_TRUE(enc->Stop()) << enc->Motivo().toStdString();

    const auto decodificado = sinalteste::decodificar(saida);
    EXPECT_EQ(decodificado.size(), std::size_t(5 * 44100 * 2));
    EXPECT_EQ(tituloId3(saida), titulo);
}

TEST_F(TEncoderTest, AMissingEncoderProgramFailsToStart)
{
    auto canal = TCanal::StreamCreateFile(origem);
    QString motivo;
    const QString lame = dir.filePath(QStringLiteral("Encoders/lame"));
    auto enc = TEncoder::Start(
        *canal, MontaLinhaComandoEncoder(lame, dir.filePath("x.mp3"), "t", "44100", "128"),
        &motivo);
    EXPECT_EQ(enc, nullptr);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEOPEN);
    EXPECT_TRUE(motivo.contains(lame)) << motivo.toStdString();
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(TEncoderTest, AnOutputThatCannotBeWrittenMakesStopFailWithTheEncodersWords)
{
    auto canal = TCanal::StreamCreateFile(origem);
    auto enc = TEncoder::Start(*canal, linha(dir.filePath(QStringLiteral("falta/clip.mp3"))));
    ASSERT_TRUE(enc);
    bombear(*canal);
    EXPECT_FALSE(enc->IsActive());
    EXPECT_FALSE(enc->Stop());
    EXPECT_TRUE(enc->Motivo().contains(QStringLiteral("falta/clip.mp3")))
        << enc->Motivo().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("falta/clip.mp3"))));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(TEncoderTest, AnEncoderMovedOnceStoppedIsRefused)
{
    auto canal = TCanal::StreamCreateFile(origem);
    auto enc = TEncoder::Start(*canal, linha(dir.filePath(QStringLiteral("c.mp3"))));
    ASSERT_TRUE(enc);
    EXPECT_TRUE(enc->Stop());
    EXPECT_FALSE(enc->SetChannel(*canal));
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_ENDED);
}

} // namespace
