/*
 * Reads MP3 files through TDecodificacaoMono and checks how many samples come out, where a seek
 * lands and how a failed decoding is told from the end. The recordings are written to a temporary
 * folder by Mp3Fixture, one is then damaged, and one file is made from raw bytes. The last test
 * takes the TAbertura left by a complete reading, opens the file again with it and compares the
 * samples with those of an ordinary opening.
 */
#include "conferencia/DecodificacaoMono.h"

#include "support/Mp3Fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using conferencia::TDecodificacaoMono;

// Reads to the end; -1 when the decoding failed.
std::int64_t LerTudo(TDecodificacaoMono &mono)
{
    // The block does not divide the lengths read here, so the last read is a short one: 33,075
    // samples are six blocks of 5,000 and one of 3,075.
    std::vector<float> bloco(5000);
    std::int64_t lidas = 0;
    for (;;) {
        const std::int64_t n = mono.ler(bloco.data(), bloco.size());
        // Tested before the sum, and the count so far is dropped, so that a failure halfway can't
        // pass for a shorter recording.
        if (n < 0)
            return -1;
        if (n == 0)
            return lidas;
        lidas += n;
    }
}

// A 44.1 kHz recording comes out at 11,025 Hz, as long as told, from any place.
TEST(DecodificacaoMono, GivesTheRecordingAtAQuarterOfItsRateAsLongAsTold)
{
    QTemporaryDir dir;
    const QString caminho =
        Mp3Fixture(dir.path()).write({.start = QDateTime({2026, 3, 1}, {10, 0}), .seconds = 3});
    QString motivo;
    auto mono = TDecodificacaoMono::Abrir(caminho, true, &motivo);
    ASSERT_TRUE(mono) << motivo.toStdString();
    EXPECT_EQ(mono->taxa(), 11025);
    // Three seconds at 44,100 / 4 = 11,025 Hz: 33,075 samples.
    EXPECT_EQ(mono->amostras(), 3 * 11025);
    EXPECT_EQ(mono->amostrasExatas(), mono->amostras());
    EXPECT_EQ(LerTudo(*mono), mono->amostras());
    // The reading above has reached the end, so this also checks that a seek brings the decoder
    // back from there. From the first second on, 22,050 samples are left.
    ASSERT_TRUE(mono->posicionar(11025));
    EXPECT_EQ(LerTudo(*mono), 2 * 11025);
    EXPECT_FALSE(mono->posicionar(mono->amostras() + 1));
}

// A fuzzer's find: one MPEG-2.5 frame and a few bytes that are none, of
// which libmpg123 decodes nothing. The audio told is not there: a failure,
// never an early end taken for the recording's.
const char *const kUmQuadroSemNada =
    "ffe33064ef0ff1314a4cc058848000034801800000bf0c4a060f088804071d4a83410072244c36103328c00f"
    "f2510440a1e166002c3b0305810ba905a410f2266a5f74cc8bdd7ffeca4206000b7aa9178412ff818f58607b"
    "09781b498603c341ca938cedc5ca17a852444cb9a07ffffffffce81914604b80b69f9d0007e01c14da602cf0"
    "30a0c0d71627520b30a30a4052082703005030180008d3fcffe32064f60b5441470ec05d8600000348018000"
    "00c90538755f59cff35204e8c376b9fe064717a60a5cffe5eb4f44d4894ba3bfffe6b3b3b3b3b3b3b3b3b3b3"
    "b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3626461746160fd0075"
    "808b9aa5b0bfcad57b86919ce4effa09141f2e380f2122313c47";

TEST(DecodificacaoMono, TheDecoderStoppingShortIsAFailureNotAnEnd)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("um.mp3"));
    {
        // The inner block closes the file, and so flushes it, before the decoder opens it.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex(kUmQuadroSemNada));
    }
    QString motivo;
    auto mono = TDecodificacaoMono::Abrir(caminho, true, &motivo);
    // The opening succeeds and tells a length; the fault shows up when the samples are read.
    ASSERT_TRUE(mono) << motivo.toStdString();
    ASSERT_EQ(mono->amostras(), 576);
    EXPECT_EQ(LerTudo(*mono), -1);
    EXPECT_TRUE(mono->erro().contains(QStringLiteral("parou em 0 de 576")))
        << mono->erro().toStdString();
}

// Opened again from what a whole reading found (the exam, the frames'
// places), a recording gives the same samples from any place: whole,
// damaged (patched with silence), or at 16 kHz with no Info frame.
TEST(DecodificacaoMono, OpenedAgainFromWhatAnOpeningFoundItSeeksToTheSameSamples)
{
    QTemporaryDir dir;
    const Mp3Fixture mp3(dir.path());
    const QString inteira = mp3.write({.start = QDateTime({2026, 3, 1}, {10, 0}), .seconds = 90});
    const QString danificada =
        mp3.write({.start = QDateTime({2026, 3, 1}, {11, 0}), .seconds = 90});
    {
        // ReadWrite keeps the contents, where WriteOnly alone would truncate the file. The zeros
        // replace 5,000 bytes in the middle and the file's size stays the same.
        QFile f(danificada);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2));
        f.write(QByteArray(5000, '\0'));
    }
    const QString baixa = mp3.write({.start = QDateTime({2026, 3, 1}, {12, 0}),
                                     .seconds = 90,
                                     .sampleRate = 16000,
                                     .channels = 1,
                                     .bitRate = 24,
                                     .infoTag = false});
    for (const QString &caminho : {inteira, danificada, baixa}) {
        QString motivo;
        auto primeira = TDecodificacaoMono::Abrir(caminho, true, &motivo);
        ASSERT_TRUE(primeira) << motivo.toStdString();
        // Must come before abertura(), which is to carry the places found during the whole
        // reading.
        ASSERT_GT(LerTudo(*primeira), 0);
        const conferencia::TAbertura abertura = primeira->abertura();
        // Without these two checks the comparison below could pass with an opening that held no
        // frame places at all.
        EXPECT_GT(abertura.quadros.passo, 0);
        EXPECT_FALSE(abertura.quadros.posicoes.empty());
        const std::int64_t total = primeira->amostrasExatas();
        // Starts at the beginning, at an uneven place, on both sides of the damaged middle and
        // near the end. In the whole recording, of 992,250 samples, the third window runs from
        // 496,025 to 498,025 and so crosses the middle, and the last one ends exactly at the end.
        for (const std::int64_t de : {std::int64_t(0), std::int64_t(12345), total / 2 - 100,
                                      total / 2 + 3000, total * 9 / 10, total - 2000}) {
            // Both are opened anew for every position, so that no decoder state left by an earlier
            // seek can hide a difference.
            auto nova = TDecodificacaoMono::Abrir(caminho, true, &motivo);
            auto reaberta = TDecodificacaoMono::Abrir(caminho, true, abertura, &motivo);
            ASSERT_TRUE(nova && reaberta);
            EXPECT_EQ(reaberta->amostras(), nova->amostras());
            ASSERT_TRUE(nova->posicionar(de) && reaberta->posicionar(de)) << de;
            std::vector<float> a(2000), b(2000);
            // The counts must agree first; the buffers start as zeros, so after a short read the
            // unread tails compare equal.
            ASSERT_EQ(nova->ler(a.data(), a.size()), reaberta->ler(b.data(), b.size()));
            float diferenca = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                diferenca = std::max(diferenca, std::abs(a[i] - b[i]));
            EXPECT_LT(diferenca, 1e-6f) << caminho.toStdString() << " " << de;
        }
    }
}

} // namespace
