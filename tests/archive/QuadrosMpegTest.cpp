/*
 * Checks how MPEG audio frames are found and measured, from four header bytes up to a whole file.
 * LerCabecalho is fed fixed headers, LerInicio takes bytes already in memory and finds the first
 * frame with its Xing/Info tag, and MapearQuadros walks a file given by its path. The tests on
 * whole recordings write one into a temporary folder, append to it or cut it, and hold the walk's
 * count against the tag or the known seconds.
 */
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

// An MPEG-1 frame of Layer II or III has 144 x bit rate / sample rate bytes, rounded down, plus
// one when padded: 144 x 128000 / 44100 gives 417, and 418 with the padding bit set in 0x92. With
// 576 samples to a frame the factor is 72, so 64 kbit/s at 22050 Hz gives 208. Each refused row
// spoils one field of the first header.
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
    // Refused rows end at the return below, so the zeros in their other fields are never compared.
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
    // An ID3v1 tag is 128 bytes that begin with TAG, hence 3 + 125.
    f.write(QByteArray("TAG") + QByteArray(125, ' '));
    f.close();
    const mpeg::TMapa p = mpeg::MapearQuadros(caminho);
    EXPECT_TRUE(p.legivel);
    EXPECT_TRUE(p.danos.isEmpty());
    EXPECT_FALSE(p.vbr);
    EXPECT_EQ(p.quadros, qint64(*inicio->info->quadros));
    // A frame lasts 1152 / 44100 s, about 26 ms, so the tolerance leaves room for nearly four
    // frames of encoder padding.
    EXPECT_NEAR(p.segundosDe(p.quadros), 5, 0.1);
}

// A Xing/Info tag counts only where libmpg123 takes it for one: after side
// information of zeros (a checksum apart). Otherwise the frame is audio,
// which the decoder gives and the length must count.
struct CasoTag
{
    const char *nome;
    unsigned char cabecalho1; // 0xFB without a checksum, 0xFA with one
    // Counted from the frame's first byte, so the side information is at 4 to 35 here; 0 is free
    // to mean none because the sync byte stands there.
    int byteNaoNulo;          // in the side information, 0 for none
    bool info;
};

class QuadrosMpegTag : public ::testing::TestWithParam<CasoTag>
{
};

TEST_P(QuadrosMpegTag, IsATagOnlyAfterZeroSideInformation)
{
    const CasoTag &c = GetParam();
    // Two frames of 128 kbit/s at 44.1 kHz, the first with "Xing" where a
    // stereo MPEG-1 frame keeps it (after 32 bytes of side information).
    QByteArray quadro(417, '\0');
    quadro[0] = char(0xFF);
    quadro[1] = char(c.cabecalho1);
    quadro[2] = char(0x90);
    quadro[3] = char(0x64);
    QByteArray dados = quadro + quadro;
    // The flags word 1 says that a frame count follows, here 7. The length 12 is passed because
    // the literal holds zero bytes, at which a plain C string would end.
    dados.replace(36, 12, QByteArray("Xing\0\0\0\1\0\0\0\x07", 12));
    // The two checksum bytes are not zero, yet they must not count against the tag, which stays at
    // offset 36 in this case too.
    if (c.cabecalho1 == 0xFA) {
        dados[4] = char(0x12); // the checksum
        dados[5] = char(0x34);
    }
    if (c.byteNaoNulo > 0)
        dados[c.byteNaoNulo] = char(0x2D);
    const auto inicio = mpeg::LerInicio(dados);
    ASSERT_TRUE(inicio);
    EXPECT_EQ(inicio->info.has_value(), c.info);
    if (c.info) {
        // The data hold two frames, so a 7 can only have been read from the tag.
        EXPECT_EQ(inicio->info->quadros, 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, QuadrosMpegTag,
                         ::testing::Values(CasoTag{"LadoNulo", 0xFB, 0, true},
                                           CasoTag{"ComChecksum", 0xFA, 0, true},
                                           CasoTag{"LadoNaoNulo", 0xFB, 16, false},
                                           CasoTag{"PrimeiroByteDoLado", 0xFB, 6, false}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(QuadrosMpeg, CutShortIsNotDamage)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    QFile f(caminho);
    ASSERT_TRUE(f.resize(f.size() / 2 + 100)); // the last frame cut in the middle
    const mpeg::TMapa p = mpeg::MapearQuadros(caminho);
    EXPECT_TRUE(p.legivel);
    EXPECT_TRUE(p.danos.isEmpty());
    // The missing end shows in this flag and not in danos, and the frame count still gives the
    // half that is left.
    EXPECT_TRUE(p.cortado);
    EXPECT_NEAR(p.segundosDe(p.quadros), 2.5, 0.1);
}

TEST(QuadrosMpeg, RandomBytesAreNoStream)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("lixo.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The fixed seed gives the same bytes on each run. By chance about one position in 2048 looks
    // like a frame sync (eleven set bits), some 49 in 100000 bytes, so a sync alone must not pass
    // for a stream.
    std::mt19937 gerador(3);
    QByteArray bytes(100000, '\0');
    for (char &b : bytes)
        b = char(gerador() & 0xff);
    f.write(bytes);
    // Closing writes out what QFile still buffers, before the calls below read the file by its
    // name.
    f.close();
    EXPECT_FALSE(mpeg::LerInicio(mpeg::CabecaDoArquivo(f.fileName())));
    EXPECT_FALSE(mpeg::MapearQuadros(f.fileName()).legivel);
}

} // namespace
