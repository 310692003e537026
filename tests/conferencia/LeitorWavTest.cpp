/*
 * Checks the WAV reader on files built in memory, where the expected samples are known by hand.
 * wav() writes two known frames in a chosen coding, and the tests read them as they are or first
 * cut the bytes, overwrite samples or patch the header. The overwriting relies on wav() putting
 * the data chunk last, so offsets are counted back from the end of the array. Reading goes through
 * LerWav, through LerMaterial on a file on disk, and through LerFormatoWav followed by
 * LerQuadrosWav on one buffer.
 */
#include "conferencia/LeitorWav.h"

#include "conferencia/AudioConferencia.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "support/NomeCaso.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace conferencia;

// A RIFF/WAVE file in memory: a frame of (0.5, -0.25) then (-1, 0) in the
// given coding, with an odd-sized chunk before "fmt " to skip.
QByteArray wav(quint16 codigo, quint16 bits, quint16 canais, bool extensivel)
{
    const auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // Mono takes only the first value of each frame. Two channels average to (0.5 - 0.25) / 2 =
    // 0.125 and (-1 + 0) / 2 = -0.5, the values the mixing test expects.
    const double valores[2][2] = {{0.5, -0.25}, {-1.0, 0.0}};
    QByteArray dados;
    for (const auto &quadro : valores)
        for (int c = 0; c < canais; ++c) {
            const double v = quadro[c];
            if (codigo == 3 && bits == 32) {
                float f = float(v);
                dados += QByteArray(reinterpret_cast<const char *>(&f), 4);
            } else if (codigo == 3) {
                dados += QByteArray(reinterpret_cast<const char *>(&v), 8);
            } else if (bits == 8) {
                // Eight-bit PCM is unsigned around 128: 0.5 becomes 192, -0.25 becomes 96 and -1
                // becomes 0.
                dados += char(quint8(std::lround(128 + v * 128)));
            } else {
                // Wider PCM is signed, with full scale at 2^(bits - 1). For 16 bits 0.5 becomes
                // 16384, written as the bytes 00 40; a value of +1 would be 32768, one too many,
                // so it would be held at 32767.
                const qint64 escala = qint64(1) << (bits - 1);
                const qint64 i = std::min<qint64>(escala - 1, std::llround(v * double(escala)));
                for (int b = 0; b < bits / 8; ++b)
                    dados += char((quint64(i) >> (8 * b)) & 0xff);
            }
        }
    // An extensible header carries 0xFFFE here, and the real code moves to the start of the
    // sub-format field added below.
    QByteArray fmt = le16(extensivel ? 0xFFFE : codigo) + le16(canais) + le32(8000) +
                     le32(8000 * canais * bits / 8) + le16(quint16(canais * bits / 8)) + le16(bits);
    // The extension is its size, 22, then the valid bits, a channel mask of 0 and 16 bytes of
    // sub-format that begin with the code: 24 bytes, which makes the chunk 40 long instead of 16.
    if (extensivel)
        fmt += le16(22) + le16(bits) + le32(0) + le16(codigo) + QByteArray(14, 0);
    QByteArray corpo = "WAVE";
    // The chunk declares 3 bytes but takes 4, since RIFF pads odd chunks to an even length. A
    // reader that skipped just 3 would look for "fmt " one byte early.
    corpo += "LIST" + le32(3) + "abc" + QByteArray(1, 0);
    corpo += "fmt " + le32(quint32(fmt.size())) + fmt;
    corpo += "data" + le32(quint32(dados.size())) + dados;
    return "RIFF" + le32(quint32(corpo.size())) + corpo;
}

struct CasoWav
{
    const char *nome;
    quint16 codigo;
    quint16 bits;
    quint16 canais;
    bool extensivel;
};

class LeitorWav : public ::testing::TestWithParam<CasoWav>
{
};

TEST_P(LeitorWav, MixesTheChannelsIntoOne)
{
    const CasoWav &c = GetParam();
    const auto pcm = LerWav(wav(c.codigo, c.bits, c.canais, c.extensivel));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->taxa, 8000);
    ASSERT_EQ(pcm->amostras.size(), 2u);
    // Eight bits step by 1/128, so two steps are allowed; 16 bits step by about 0.00003, well
    // within 0.0001.
    const double tolerancia = c.bits == 8 ? 1.0 / 64 : 1e-4;
    EXPECT_NEAR(pcm->amostras[0], c.canais == 2 ? 0.125 : 0.5, tolerancia);
    EXPECT_NEAR(pcm->amostras[1], c.canais == 2 ? -0.5 : -1.0, tolerancia);
}

INSTANTIATE_TEST_SUITE_P(Formatos, LeitorWav,
                         ::testing::Values(CasoWav{"Pcm8Mono", 1, 8, 1, false},
                                           CasoWav{"Pcm16Estereo", 1, 16, 2, false},
                                           CasoWav{"Pcm24Mono", 1, 24, 1, false},
                                           CasoWav{"Pcm32Estereo", 1, 32, 2, false},
                                           CasoWav{"Float32Estereo", 3, 32, 2, false},
                                           CasoWav{"Float64Mono", 3, 64, 1, false},
                                           CasoWav{"Extensivel16", 1, 16, 2, true}),
                         [](const auto &i) { return NomeCaso(QString::fromUtf8(i.param.nome)); });

TEST(LeitorWavRecusa, OtherCodingsAndFilesCutBeforeTheirData)
{
    EXPECT_FALSE(LerWav("ID3\x03 not a wave file at all"));
    EXPECT_FALSE(LerWav(wav(2, 4, 1, false))) << "ADPCM";
    QByteArray semDados = wav(1, 16, 1, false);
    semDados.truncate(semDados.indexOf("data"));
    EXPECT_FALSE(LerWav(semDados));
    // A recorder stopped early may leave the data size unwritten: what is there is read.
    QByteArray cortado = wav(1, 16, 1, false);
    // The data chunk still declares 4 bytes but holds 2, enough for one of the two samples.
    cortado.chop(2);
    const auto pcm = LerWav(cortado);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->amostras.size(), 1u);
}

// A float WAV may hold any bit pattern: what is not a number, or no float,
// is no sample.
struct CasoNaoNumero
{
    const char *nome;
    quint16 bits;
    // Held as a double because 1e300 is finite there but beyond a float, whose largest is about
    // 3.4e38. The 1e38 of the full-scale cases still fits a float and is clipped instead of
    // silenced.
    double valor;
};

class LeitorWavNaoNumero : public ::testing::TestWithParam<CasoNaoNumero>
{
};

TEST_P(LeitorWavNaoNumero, ReadsAsSilence)
{
    const CasoNaoNumero &c = GetParam();
    QByteArray arquivo = wav(3, c.bits, 1, false);
    // Start of the first of two mono samples: 2 * 32 / 8 = 8 bytes from the end, or 16 for 64
    // bits.
    const qsizetype primeira = arquivo.size() - 2 * c.bits / 8;
    if (c.bits == 32) {
        const float f = float(c.valor);
        arquivo.replace(primeira, 4, reinterpret_cast<const char *>(&f), 4);
    } else {
        arquivo.replace(primeira, 8, reinterpret_cast<const char *>(&c.valor), 8);
    }
    const auto pcm = LerWav(arquivo);
    ASSERT_TRUE(pcm);
    ASSERT_EQ(pcm->amostras.size(), 2u);
    EXPECT_EQ(pcm->amostras[0], 0.0f);
    // The second sample keeps its value: a bad one does not disturb its neighbour.
    EXPECT_NEAR(pcm->amostras[1], -1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Valores, LeitorWavNaoNumero,
    ::testing::Values(CasoNaoNumero{"NaN", 32, std::numeric_limits<double>::quiet_NaN()},
                      CasoNaoNumero{"MaisInfinito", 32, std::numeric_limits<double>::infinity()},
                      CasoNaoNumero{"MenosInfinito", 32, -std::numeric_limits<double>::infinity()},
                      CasoNaoNumero{"NaN64", 64, std::numeric_limits<double>::quiet_NaN()},
                      CasoNaoNumero{"ForaDoFloat", 64, 1e300}),
    [](const auto &i) { return NomeCaso(QString::fromUtf8(i.param.nome)); });

// A float sample beyond full scale is clipped to it: a value near a float's
// largest once went on as it was, and the material's filters summed it to
// infinity.
struct CasoAcima
{
    const char *nome;
    quint16 bits;
    double valor;
    float lido;
};

class LeitorWavAcima : public ::testing::TestWithParam<CasoAcima>
{
};

// A stereo file of two frames whose every sample is `valor`.
QByteArray wavCom(quint16 bits, double valor)
{
    QByteArray arquivo = wav(3, bits, 2, false);
    const int bytes = bits / 8;
    for (qsizetype em = arquivo.size() - 4 * bytes; em < arquivo.size(); em += bytes) {
        if (bits == 32) {
            const float f = float(valor);
            arquivo.replace(em, 4, reinterpret_cast<const char *>(&f), 4);
        } else {
            arquivo.replace(em, 8, reinterpret_cast<const char *>(&valor), 8);
        }
    }
    return arquivo;
}

TEST_P(LeitorWavAcima, ReadsAsFullScale)
{
    const CasoAcima &c = GetParam();
    const auto pcm = LerWav(wavCom(c.bits, c.valor));
    ASSERT_TRUE(pcm);
    ASSERT_EQ(pcm->amostras.size(), 2u);
    EXPECT_EQ(pcm->amostras[0], c.lido);
    EXPECT_EQ(pcm->amostras[1], c.lido);

    // Two such channels once summed to infinity in the material.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("material.wav"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wavCom(c.bits, c.valor));
    // Closing flushes the bytes, so that LerMaterial finds the whole file when it opens it by
    // name.
    f.close();
    const TMaterial m = LerMaterial(caminho);
    ASSERT_FALSE(m.amostras.empty()) << m.motivo.toStdString();
    for (const float a : m.amostras)
        ASSERT_TRUE(std::isfinite(a));
}

INSTANTIATE_TEST_SUITE_P(Valores, LeitorWavAcima,
                         ::testing::Values(CasoAcima{"PoucoAcima", 32, 1.5, 1.0f},
                                           CasoAcima{"PertoDoMaiorFloat", 32, 3e38, 1.0f},
                                           CasoAcima{"NegativoEnorme", 32, -3e38, -1.0f},
                                           CasoAcima{"Float64Enorme", 64, 1e38, 1.0f}),
                         [](const auto &i) { return NomeCaso(QString::fromUtf8(i.param.nome)); });

// A buffer that notes the largest read asked of it.
class TBufferMedido : public QBuffer
{
public:
    qint64 maiorPedido = 0;

protected:
    qint64 readData(char *dados, qint64 tamanho) override
    {
        maiorPedido = std::max(maiorPedido, tamanho);
        return QBuffer::readData(dados, tamanho);
    }
};

// A header may claim 65,535 channels of 64 bits: a block of frames is then
// 2 GB. What is read (and held) is never more than the file has left.
TEST(LeitorWavBloco, NeverAsksForMoreThanTheFileHolds)
{
    QByteArray arquivo = wav(3, 64, 1, false);
    // The channel count lies 10 bytes after the start of "fmt ": 4 of name, 4 of size and 2 of
    // code.
    const qsizetype canais = arquivo.indexOf("fmt ") + 10;
    qToLittleEndian<quint16>(256, arquivo.data() + canais);
    TBufferMedido buffer;
    buffer.setData(arquivo);
    // Unbuffered keeps QIODevice from asking for blocks of its own size, which would hide what the
    // reader asked for.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const auto formato = LerFormatoWav(buffer);
    ASSERT_TRUE(formato);
    ASSERT_EQ(formato->canais, 256);
    std::vector<float> mono(QuadrosPorBloco);
    // A frame is now 256 * 8 = 2048 bytes and the data chunk has 16, so there is no whole frame to
    // return.
    EXPECT_EQ(LerQuadrosWav(buffer, *formato, mono.data(), QuadrosPorBloco), 0);
    EXPECT_LE(buffer.maiorPedido, arquivo.size());
}

} // namespace
