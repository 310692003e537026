/*
 * Checks the MP3 output from queued stretches of recordings to the finished file, with a real lame
 * process behind it. An output is driven by its caller: stretches go in with Enfileirar, Terminar
 * closes the queue, Avancar is called until the encoder has ended, and Concluir gives the file its
 * final name. The results are decoded again for length and title, and an output dropped halfway
 * must leave neither file nor process.
 */
#include "SinalTeste.h"

#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "audio/TEncoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mpg123.h>

#include <gtest/gtest.h>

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
        // The scan goes through the whole stream, so the tags are known before they are asked for.
        mpg123_scan(mh);
        mpg123_id3v1 *v1 = nullptr;
        mpg123_id3v2 *v2 = nullptr;
        // The tag texts belong to the handle; the QString takes its copy before the handle is
        // deleted. Without an ID3v2 title the result stays empty.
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
            // Waits until the encoder can take more input, but at most 100 ms, so that Avancar is
            // called again even if the descriptor never becomes ready.
            pollfd pfd{saida.Descritor(), POLLOUT, 0};
            ::poll(&pfd, 1, 100);
            break;
        }
        // There is no descriptor to wait on while the encoder ends, so this is a plain 2 ms sleep
        // that keeps the loop from spinning.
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

class SaidaMp3Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The log goes into the temporary folder too and disappears with it.
        TEncoder::SetLogPath(dir.filePath(QStringLiteral("encoder.log")));
        origem = dir.filePath(QStringLiteral("origem.mp3"));
        sinalteste::gerarMp3(origem, 6, 44100, 2);
    }
    TSaidaMp3::TLinhaComando linha(const QString &titulo = QStringLiteral("t"))
    {
        // The title is captured by value because the function is called after linha has returned.
        return [titulo](const QString &arquivo, int, bool) {
            return MontaLinhaComandoEncoder(sinalteste::caminhoLame(), arquivo, titulo,
                                            QStringLiteral("44100"), QStringLiteral("128"));
        };
    }
    QTemporaryDir dir;
    QString origem;
};

TEST_F(SaidaMp3Test, EncodesStretchesOfTwoRecordingsIntoOneFileOfExactLength)
{
    const QString saida = dir.filePath(QStringLiteral("Rádio São João – clip.mp3"));
    const QString titulo = QStringLiteral("Rádio São João \"FM\"");
    TSaidaMp3 mp3(saida, TArquivoSaida::Modo::Substituir, linha(titulo));
    audio::TTrecho a;
    a.arquivo = origem;
    a.fim = 2;
    // The copy keeps the same source file. The first stretch is 2 s long and this one runs from 1
    // to 4, 3 s more, and the overlap is encoded twice.
    audio::TTrecho b = a;
    b.inicio = 1;
    b.fim = 4;
    mp3.Enfileirar(a);
    mp3.Enfileirar(b);
    ASSERT_TRUE(gerar(mp3)) << mp3.Falha().toStdString();

    const auto decodificado = sinalteste::decodificar(saida);
    // 5 s x 44100 frames x 2 channels is 441000 samples, with no encoder delay or padding left at
    // the ends or at the join.
    EXPECT_EQ(decodificado.size(), std::size_t(5 * 44100 * 2));
    EXPECT_EQ(tituloId3(saida), titulo);
}

// An output given up before its end (an error in the caller, a run
// stopped) leaves nothing under its name and no encoder behind.
TEST_F(SaidaMp3Test, AnOutputDestroyedBeforeItIsConcludedLeavesNoFile)
{
    const QString saida = dir.filePath(QStringLiteral("clip.mp3"));
    {
        TSaidaMp3 mp3(saida, TArquivoSaida::Modo::Substituir, linha());
        audio::TTrecho trecho;
        trecho.arquivo = origem;
        mp3.Enfileirar(trecho);
        mp3.Terminar();
        // Stops at the first step that is not plain work, so the output is normally destroyed with
        // its encoder still open.
        while (mp3.Avancar() == TSaidaMp3::TPasso::Trabalhou) {
        }
    }
    EXPECT_FALSE(QFile::exists(saida));
    // Hidden files are listed too, so an unfinished file under a hidden .mp3 name would be found.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("origem.mp3")});
    // The result is -1 only when the process has no child at all: a running encoder would give 0,
    // and one that ended without being waited for would give its process id.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
