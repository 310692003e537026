/*
 * Runs the encoder as a child process and checks two ways it can fail. A program that is not there
 * is reported by Start itself, through a null result and a reason. An output that cannot be opened
 * shows only once the encoder is running, so that test feeds it silence and then reads the outcome
 * from IsActive, Stop and Motivo. Both tests end by checking that no child process remains.
 */
#include "SinalTeste.h"

#include "audio/LinhaComando.h"
#include "audio/Motor.h"
#include "audio/TEncoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>

using audio::TEncoder;

namespace {

// Feeds silence until the program stops taking it or `segundos` went in.
void alimentar(TEncoder &enc, double segundos)
{
    // One second of sound at 44100 Hz and 4 bytes a frame: 176400 bytes.
    const std::vector<char> silencio(44100 * 4);
    for (int n = 0; n < segundos && enc.IsActive(); ++n) {
        std::size_t enviados = 0;
        while (enviados < silencio.size()) {
            const std::ptrdiff_t r =
                enc.EscreverParte(silencio.data() + enviados, silencio.size() - enviados);
            if (r < 0)
                return;
            // Zero means nothing was taken this time; poll waits up to 100 ms for room, so the
            // loop does not spin.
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
    }
    QString linha(const QString &saida, const QString &titulo = QStringLiteral("t"))
    {
        return MontaLinhaComandoEncoder(sinalteste::caminhoLame(), saida, titulo,
                                        QStringLiteral("44100"), QStringLiteral("128"));
    }
    QTemporaryDir dir;
};

TEST_F(TEncoderTest, AMissingEncoderProgramFailsToStart)
{
    QString motivo;
    const QString lame = dir.filePath(QStringLiteral("Encoders/lame"));
    auto enc = TEncoder::Start(
        MontaLinhaComandoEncoder(lame, dir.filePath("x.mp3"), "t", "44100", "128"), &motivo);
    EXPECT_EQ(enc, nullptr);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEOPEN);
    EXPECT_TRUE(motivo.contains(lame)) << motivo.toStdString();
    // With no children left waitpid gives -1; a 0 would mean one still running, and a pid one that
    // had ended uncollected.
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
