#include "archive/QuadrosMpeg.h"

#include "support/Mp3Fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

const QDateTime k1400(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);

struct CasoCabecalho
{
    const char *nome;
    unsigned char bytes[4];
    bool valido;
    int versao, layer, bitRate, sampleRate, tamanho, amostras;
};

const CasoCabecalho kCabecalhos[] = {
    {"Mpeg1Layer3_128k_44100", {0xFF, 0xFB, 0x90, 0x64}, true, 10, 3, 128, 44100, 417, 1152},
    {"ComPreenchimento", {0xFF, 0xFB, 0x92, 0x64}, true, 10, 3, 128, 44100, 418, 1152},
    {"Mpeg2Layer3_64k_22050", {0xFF, 0xF3, 0x80, 0xC4}, true, 20, 3, 64, 22050, 208, 576},
    {"Mpeg1Layer2_192k_48000", {0xFF, 0xFD, 0xA4, 0x04}, true, 10, 2, 192, 48000, 576, 1152},
    {"SemSincronismo", {0xFF, 0x7B, 0x90, 0x64}, false, 0, 0, 0, 0, 0, 0},
    {"TaxaReservada", {0xFF, 0xFB, 0x9C, 0x64}, false, 0, 0, 0, 0, 0, 0},
    {"BitRateLivre", {0xFF, 0xFB, 0x00, 0x64}, false, 0, 0, 0, 0, 0, 0},
    {"VersaoReservada", {0xFF, 0xEB, 0x90, 0x64}, false, 0, 0, 0, 0, 0, 0},
};

class QuadrosMpegCabecalho : public ::testing::TestWithParam<CasoCabecalho>
{
};

TEST_P(QuadrosMpegCabecalho, ReadsTheFieldsOfAFrameHeader)
{
    const CasoCabecalho &c = GetParam();
    const auto q = mpeg::LerCabecalho(c.bytes);
    ASSERT_EQ(q.has_value(), c.valido);
    if (!q)
        return;
    EXPECT_EQ(q->versao, c.versao);
    EXPECT_EQ(q->layer, c.layer);
    EXPECT_EQ(q->bitRate, c.bitRate);
    EXPECT_EQ(q->sampleRate, c.sampleRate);
    EXPECT_EQ(q->tamanho, c.tamanho);
    EXPECT_EQ(q->amostras, c.amostras);
}

INSTANTIATE_TEST_SUITE_P(Cabecalhos, QuadrosMpegCabecalho, ::testing::ValuesIn(kCabecalhos),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(QuadrosMpeg, InfoFrameDeclaresTheFileAndTheWalkFindsEveryFrame)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    const auto inicio = mpeg::LerInicio(mpeg::CabecaDoArquivo(caminho));
    ASSERT_TRUE(inicio);
    EXPECT_EQ(inicio->posicao, 0);
    ASSERT_TRUE(inicio->info);
    ASSERT_TRUE(inicio->info->bytes);
    EXPECT_EQ(qint64(*inicio->info->bytes), QFileInfo(caminho).size());
    ASSERT_TRUE(inicio->info->quadros);

    // An ID3v1 tag at the end closes the stream, it does not damage it.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray("TAG") + QByteArray(125, ' '));
    f.close();
    const mpeg::TMapa p = mpeg::MapearQuadros(caminho);
    EXPECT_TRUE(p.legivel);
    EXPECT_TRUE(p.danos.isEmpty());
    EXPECT_FALSE(p.vbr);
    EXPECT_EQ(p.quadros, qint64(*inicio->info->quadros));
    EXPECT_NEAR(p.segundosDe(p.quadros), 5, 0.1);
}

TEST(QuadrosMpeg, CutShortIsNotDamage)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    QFile f(caminho);
    ASSERT_TRUE(f.resize(f.size() / 2 + 100)); // the last frame cut in the middle
    const mpeg::TMapa p = mpeg::MapearQuadros(caminho);
    EXPECT_TRUE(p.legivel);
    EXPECT_TRUE(p.danos.isEmpty());
    EXPECT_TRUE(p.cortado);
    EXPECT_NEAR(p.segundosDe(p.quadros), 2.5, 0.1);
}

TEST(QuadrosMpeg, RandomBytesAreNoStream)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("lixo.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::mt19937 gerador(3);
    QByteArray bytes(100000, '\0');
    for (char &b : bytes)
        b = char(gerador() & 0xff);
    f.write(bytes);
    f.close();
    EXPECT_FALSE(mpeg::LerInicio(mpeg::CabecaDoArquivo(f.fileName())));
    EXPECT_FALSE(mpeg::MapearQuadros(f.fileName()).legivel);
}

} // namespace
