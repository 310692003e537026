#include "conferencia/LeitorWav.h"

#include <QtEndian>

#include "support/NomeCaso.h"

#include <gtest/gtest.h>

#include <cmath>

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
                dados += char(quint8(std::lround(128 + v * 128)));
            } else {
                const qint64 escala = qint64(1) << (bits - 1);
                const qint64 i = std::min<qint64>(escala - 1, std::llround(v * double(escala)));
                for (int b = 0; b < bits / 8; ++b)
                    dados += char((quint64(i) >> (8 * b)) & 0xff);
            }
        }
    QByteArray fmt = le16(extensivel ? 0xFFFE : codigo) + le16(canais) + le32(8000) +
                     le32(8000 * canais * bits / 8) + le16(quint16(canais * bits / 8)) + le16(bits);
    if (extensivel)
        fmt += le16(22) + le16(bits) + le32(0) + le16(codigo) + QByteArray(14, 0);
    QByteArray corpo = "WAVE";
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
    cortado.chop(2);
    const auto pcm = LerWav(cortado);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->amostras.size(), 1u);
}

} // namespace
