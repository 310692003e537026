/*
 * Checks what the reader of MP3 headers reports for good, cut and unreadable recordings. The
 * recordings are written into a temporary folder, and LerInformacoesDoArquivo fills a TInfoArquivo
 * through a TMPEGaudio that is then asked for the details the record lacks, such as the exact
 * length and whether the file is cut. The reader keeps the state of its last read, so its own
 * getters are checked right after the call they belong to. Expected exact lengths come from
 * decoding the same file.
 */
#include "archive/TMPEGaudio.h"
#include "archive/TInfoArquivo.h"

#include "support/Mp3Fixture.h"
#include "support/NomeCaso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QDateTime k1400(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);

struct CasoCabecalho
{
    const char *descricao;
    Mp3Fixture::Recording gravacao;
    std::int32_t sampleRate, bitRate;
    // Whole seconds, as Duracao holds them; the unrounded length is checked apart through
    // Duration().
    double duracao;
    std::uint16_t canais;
};

// Halves go to the even second: 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3. At 128 kbit/s, or
// 16000 bytes a second, the 300000-byte tag would add 18.75 s if it were counted as audio.
const CasoCabecalho kCasos[] = {
    {"estéreo 44,1 kHz 128 kbit/s", {.start = k1400, .seconds = 5}, 44100, 128, 5, 2},
    {"mono", {.start = k1400, .seconds = 5, .channels = 1, .bitRate = 64}, 44100, 64, 5, 1},
    {"48 kHz",
     {.start = k1400, .seconds = 5, .sampleRate = 48000, .bitRate = 192},
     48000,
     192,
     5,
     2},
    {"MPEG-2 22,05 kHz mono",
     {.start = k1400, .seconds = 4, .sampleRate = 22050, .channels = 1, .bitRate = 64},
     22050,
     64,
     4,
     1},
    {"meio segundo vai para o par abaixo", {.start = k1400, .seconds = 2.5}, 44100, 128, 2, 2},
    {"meio segundo vai para o par acima", {.start = k1400, .seconds = 3.5}, 44100, 128, 4, 2},
    {"acima do meio arredonda para cima", {.start = k1400, .seconds = 2.6}, 44100, 128, 3, 2},
    {"sem quadro LAME/Info", {.start = k1400, .seconds = 12, .infoTag = false}, 44100, 128, 12, 2},
    {"ID3v2 grande na frente",
     {.start = k1400, .seconds = 5, .id3v2Bytes = 300000},
     44100,
     128,
     5,
     2},
};

class TMPEGaudioCabecalho : public ::testing::TestWithParam<CasoCabecalho>
{
};

TEST_P(TMPEGaudioCabecalho, ReadsTheRecordingsHeader)
{
    const CasoCabecalho &c = GetParam();
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write(c.gravacao);
    const QString nome = QFileInfo(caminho).fileName();

    TMPEGaudio leitor;
    const TInfoArquivo info = LerInformacoesDoArquivo(leitor, dir.path(), nome);
    EXPECT_EQ(info.Nome, nome);
    EXPECT_EQ(info.Tamanho, QFileInfo(caminho).size());
    EXPECT_EQ(info.SampleRate, c.sampleRate);
    EXPECT_EQ(info.BitRate, c.bitRate);
    EXPECT_EQ(info.Duracao, c.duracao);
    EXPECT_EQ(info.Canais, c.canais);
    EXPECT_EQ(info.Formato, 65541u);
    EXPECT_EQ(leitor.Layer(), "Layer III");
    // The exact length, whether the Info frame gave it or the frames were counted.
    EXPECT_NEAR(leitor.Duration(), double(Mp3Fixture::decodedLength(caminho)) / c.sampleRate,
                0.001);
    EXPECT_FALSE(leitor.Truncated());
    EXPECT_FALSE(leitor.Vbr());
    EXPECT_EQ(leitor.Channels(), c.canais);
}

// The descriptions have blanks, commas and accents, which gtest does not accept in a test name, so
// they go through NomeCaso first.
INSTANTIATE_TEST_SUITE_P(Casos, TMPEGaudioCabecalho, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return NomeCaso(info.param.descricao); });

// A copy cut short keeps its Info frame, which still declares the full
// length: the file's size against the frame's byte count and against bit
// rate x length tells, and the frames really there decide.
struct CasoCorte
{
    const char *nome;
    // At 128 kbit/s one second takes 16000 bytes, so 64000 bytes remove 4 of the 10 seconds. A
    // loss of 128 bytes, the size of an ID3v1 tag, is too small to be reported as a cut.
    qint64 bytesCortados; // from the end of a 10-second file
    bool truncado;
    double duracao;
};

const CasoCorte kCortes[] = {
    {"Inteiro", 0, false, 10},
    {"UmaEtiquetaID3v1AMenos", 128, false, 10},
    {"UmSegundoAMenos", 16000, true, 9},
    {"QuarentaPorCentoAMenos", 64000, true, 6},
};

class TMPEGaudioTruncado : public ::testing::TestWithParam<CasoCorte>
{
};

TEST_P(TMPEGaudioTruncado, CountsTheFramesThatAreThere)
{
    const CasoCorte &c = GetParam();
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 10});
    QFile f(caminho);
    // QFile resizes by name without being opened, so no handle or buffer is left when the reader
    // comes.
    ASSERT_TRUE(f.resize(f.size() - c.bytesCortados));
    TMPEGaudio leitor(nullptr);
    const TInfoArquivo info =
        LerInformacoesDoArquivo(leitor, dir.path(), QFileInfo(caminho).fileName());
    EXPECT_EQ(leitor.Truncated(), c.truncado);
    EXPECT_EQ(info.Duracao, c.duracao);
    if (c.truncado) {
        // The cut can go through a frame. One frame lasts about 0.026 s, so the tolerance lets the
        // reader's count and the decoder differ by that one.
        EXPECT_NEAR(leitor.Duration(), double(Mp3Fixture::decodedLength(caminho)) / 44100, 0.03);
    }
}

INSTANTIATE_TEST_SUITE_P(Cortes, TMPEGaudioTruncado, ::testing::ValuesIn(kCortes),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(TMPEGaudioInvalido, KeepsTheNameAndZerosWithoutPrintingAnything)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    fx.touch("0103161400a0103161415.mp3");
    {
        // About 114000 bytes of text under a recording's name. The inner block ends the life of
        // the QFile, which flushes and closes it before the reads.
        QFile texto(dir.filePath("0103161415a0103161430.mp3"));
        ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
        for (int i = 0; i < 2000; ++i)
            texto.write("Isto não é áudio, é um texto com nome de gravação.\n");
    }
    QDir(dir.path()).mkdir("0103161430a0103161445.mp3");
    // The third name is a folder, the fourth is never created and the last is empty.
    const QString nomes[] = {"0103161400a0103161415.mp3", "0103161415a0103161430.mp3",
                             "0103161430a0103161445.mp3", "0103161445a0103161500.mp3", ""};

    TMPEGaudio leitor;
    // Capture starts once the files are in place and spans all the reads, so a message from the
    // reader or from a library under it fails the test. Both captures must be fetched at the end,
    // as gtest allows one at a time on each stream.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (const QString &nome : nomes) {
        const TInfoArquivo info = LerInformacoesDoArquivo(leitor, dir.path(), nome);
        EXPECT_EQ(info.Nome, nome);
        // Zero even for the text file, which exists and has a size: a file that is no recording
        // keeps nothing but its name.
        EXPECT_EQ(info.Tamanho, 0u);
        EXPECT_EQ(info.SampleRate, 0);
        EXPECT_EQ(info.BitRate, 0);
        EXPECT_EQ(info.Duracao, 0);
        EXPECT_EQ(info.Canais, 0);
        EXPECT_EQ(info.Formato, 0u);
        EXPECT_FALSE(leitor.Valid());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The one reader serves read after read: a bad file after a good one leaves
// nothing of the good one behind; blanks around a good name are trimmed.
TEST(TMPEGaudioReuso, EachReadStandsAlone)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    // The blanks are part of the name given to the fixture and to the reader alike; the trimming
    // is expected in the reported Nome.
    fx.write({.start = k1400, .seconds = 3, .name = " 0103161400a0103161415.mp3 "});
    fx.touch("vazio.mp3");
    TMPEGaudio leitor;
    const TInfoArquivo boa =
        LerInformacoesDoArquivo(leitor, dir.path(), " 0103161400a0103161415.mp3 ");
    EXPECT_EQ(boa.Nome, "0103161400a0103161415.mp3");
    EXPECT_EQ(boa.Duracao, 3);
    const TInfoArquivo ruim = LerInformacoesDoArquivo(leitor, dir.path(), "vazio.mp3");
    EXPECT_EQ(ruim.Nome, "vazio.mp3");
    EXPECT_EQ(ruim.Duracao, 0);
    // The reader's own state must be cleared as well, not just the record it filled.
    EXPECT_EQ(leitor.SampleRate(), 0);
    // A failed read must not spoil the next good one either, so the first file is read again.
    EXPECT_EQ(LerInformacoesDoArquivo(leitor, dir.path(), " 0103161400a0103161415.mp3 ").Duracao,
              3);
}

} // namespace
