#include "SinalTeste.h"

#include "audio/LinhaComando.h"
#include "audio/Motor.h"
#include "audio/SaidaMp3.h"
#include "audio/TEncoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <mpg123.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>

using audio::TEncoder;
using audio::TSaidaMp3;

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

// Runs an output's steps to the end, waiting where they wait, and gives it
// its final name.
bool gerar(TSaidaMp3 &saida)
{
    saida.Terminar();
    for (;;) {
        switch (saida.Avancar()) {
        case TSaidaMp3::TPasso::Esperando: {
            pollfd pfd{saida.Descritor(), POLLOUT, 0};
            ::poll(&pfd, 1, 100);
            break;
        }
        case TSaidaMp3::TPasso::Encerrando:
            ::poll(nullptr, 0, 2);
            break;
        case TSaidaMp3::TPasso::Encerrada:
            return saida.Concluir();
        default:
            break;
        }
    }
}

// Feeds silence until the program stops taking it or `segundos` went in.
void alimentar(TEncoder &enc, double segundos)
{
    const std::vector<char> silencio(44100 * 4);
    for (int n = 0; n < segundos && enc.IsActive(); ++n) {
        std::size_t enviados = 0;
        while (enviados < silencio.size()) {
            const std::ptrdiff_t r =
                enc.EscreverParte(silencio.data() + enviados, silencio.size() - enviados);
            if (r < 0)
                return;
            if (r == 0) {
                pollfd pfd{enc.Descritor(), POLLOUT, 0};
                ::poll(&pfd, 1, 100);
            }
            enviados += std::size_t(r);
        }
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

TEST_F(TEncoderTest, EncodesStretchesOfTwoRecordingsIntoOneFileOfExactLength)
{
    const QString saida = dir.filePath(QStringLiteral("Rádio São João – clip.mp3"));
    const QString titulo = QStringLiteral("Rádio São João \"FM\"");
    TSaidaMp3 mp3(saida, TArquivoSaida::Modo::Substituir,
                  [&](const QString &arquivo, int, bool) { return linha(arquivo, titulo); });
    audio::TTrecho a;
    a.arquivo = origem;
    a.fim = 2;
    audio::TTrecho b = a;
    b.inicio = 1;
    b.fim = 4;
    mp3.Enfileirar(a);
    mp3.Enfileirar(b);
    ASSERT_TRUE(gerar(mp3)) << mp3.Falha().toStdString();

    const auto decodificado = sinalteste::decodificar(saida);
    EXPECT_EQ(decodificado.size(), std::size_t(5 * 44100 * 2));
    EXPECT_EQ(tituloId3(saida), titulo);
}

TEST_F(TEncoderTest, AMissingEncoderProgramFailsToStart)
{
    QString motivo;
    const QString lame = dir.filePath(QStringLiteral("Encoders/lame"));
    auto enc = TEncoder::Start(
        MontaLinhaComandoEncoder(lame, dir.filePath("x.mp3"), "t", "44100", "128"), &motivo);
    EXPECT_EQ(enc, nullptr);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEOPEN);
    EXPECT_TRUE(motivo.contains(lame)) << motivo.toStdString();
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(TEncoderTest, AnOutputThatCannotBeWrittenMakesStopFailWithTheEncodersWords)
{
    auto enc = TEncoder::Start(linha(dir.filePath(QStringLiteral("falta/clip.mp3"))));
    ASSERT_TRUE(enc);
    alimentar(*enc, 6);
    EXPECT_FALSE(enc->IsActive());
    EXPECT_FALSE(enc->Stop());
    EXPECT_TRUE(enc->Motivo().contains(QStringLiteral("falta/clip.mp3")))
        << enc->Motivo().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("falta/clip.mp3"))));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
