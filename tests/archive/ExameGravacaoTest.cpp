#include "archive/ExameGravacao.h"
#include "archive/QuadrosMpeg.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audio/Motor.h"
#include "audio/TCanal.h"

#include "support/Arquivos.h"
#include "support/Mp3Fixture.h"
#include "support/NomeCaso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace {

// UTC keeps addSecs clear of daylight-saving jumps, so the second half of a joined file starts
// exactly where the first ends.
const QDateTime k1400(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);

// The ASSERT returns from this helper only: the test is marked failed but its body goes on.
void escrever(const QString &caminho, const QByteArray &dados)
{
    QFile::remove(caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// A linear congruential generator, so one seed gives the same bytes on every run. The unsigned
// 32-bit product wraps by definition, and the top byte is taken because the low bits of such a
// generator repeat after short cycles. Seed 7 becomes 3429651764, whose top byte, 0xCC, is the
// first one written.
QByteArray aleatorios(qsizetype n, std::uint32_t semente)
{
    QByteArray dados(n, 0);
    for (char &b : dados)
        b = char((semente = semente * 1103515245u + 12345u) >> 24);
    return dados;
}

// What cannot be trusted as a recording, each kind: the header reader and
// the decoding channel both refuse it, with the same reason, and neither
// ever gives it a length.
struct CasoIlegivel
{
    const char *nome;
    // A plain function pointer, so the lambdas of the table can capture nothing. The first path is
    // the file under test; the second is a separate folder for source recordings, which keeps them
    // away from it.
    void (*preparar)(const QString &caminho, const QString &pasta);
    // UTF-8 text that the reported reason must contain, not equal: details such as the exact
    // second of a format change stay out of it.
    const char *motivo;
    int erroCanal;
};

const CasoIlegivel kIlegiveis[] = {
    {"Vazio", [](const QString &c, const QString &) { escrever(c, {}); }, "arquivo vazio (0 bytes)",
     audio::ERROR_FILEFORM},
    {"UmaLinhaDeTexto",
     [](const QString &c, const QString &) { escrever(c, "010316100000a010316101000\n"); },
     "não é áudio MPEG", audio::ERROR_FILEFORM},
    {"Pasta", [](const QString &c, const QString &) { QDir().mkpath(c); }, "é uma pasta",
     audio::ERROR_FILEOPEN},
    {"Fifo",
     [](const QString &c, const QString &) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0);
     },
     "não é um arquivo comum", audio::ERROR_FILEOPEN},
    {"Inexistente", [](const QString &, const QString &) {}, "arquivo inexistente",
     audio::ERROR_FILEOPEN},
    {"Wav",
     [](const QString &c, const QString &) {
         QByteArray wav("RIFF\x24\x71\x02\x00WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0"
                        "\x10\xb1\x02\0\x04\0\x10\0data\0\x71\x02\0",
                        44);
         escrever(c, wav + aleatorios(1200000, 7));
     },
     "não é áudio MPEG", audio::ERROR_FILEFORM},
    // The size of a real recording: resyncing through noise finds header-like
    // patterns there, never frames that follow each other.
    {"BytesAleatoriosDeUmaGravacao",
     [](const QString &c, const QString &) { escrever(c, aleatorios(1200000, 12345)); },
     "não é áudio MPEG", audio::ERROR_FILEFORM},
    {"GravacaoSeguidaDeBytesAleatorios",
     [](const QString &c, const QString &pasta) {
         const QString g = Mp3Fixture(pasta).write({.start = k1400, .seconds = 2});
         escrever(c, lerBytes(g) + aleatorios(1200000, 99));
     },
     "dos bytes de áudio estão danificados", audio::ERROR_FILEFORM},
    {"MudaDeTaxaNoMeio",
     [](const QString &c, const QString &pasta) {
         Mp3Fixture fx(pasta);
         const QString a = fx.write({.start = k1400, .seconds = 3, .infoTag = false});
         const QString b = fx.write(
             {.start = k1400.addSecs(3), .seconds = 3, .sampleRate = 48000, .infoTag = false});
         escrever(c, lerBytes(a) + lerBytes(b));
     },
     "os quadros mudam de formato a 00:00:0", audio::ERROR_FILEFORM},
    {"MudaDeCanaisNoMeio",
     [](const QString &c, const QString &pasta) {
         Mp3Fixture fx(pasta);
         const QString a = fx.write({.start = k1400, .seconds = 3, .infoTag = false});
         const QString b =
             fx.write({.start = k1400.addSecs(3), .seconds = 3, .channels = 1, .infoTag = false});
         escrever(c, lerBytes(a) + lerBytes(b));
     },
     "os quadros mudam de formato", audio::ERROR_FILEFORM},
};

class ExameGravacaoIlegivel : public ::testing::TestWithParam<CasoIlegivel>
{
};

TEST_P(ExameGravacaoIlegivel, HeaderReaderAndChannelBothRefuseItWithTheReason)
{
    const CasoIlegivel &c = GetParam();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("fontes");
    const QString nome = QStringLiteral("010316140000a010316141000.mp3");
    const QString caminho = dir.filePath(nome);
    c.preparar(caminho, dir.filePath("fontes"));
    const QString motivo = QString::fromUtf8(c.motivo);

    for (const auto profundidade :
         {gravacao::TProfundidade::Cabecalho, gravacao::TProfundidade::Quadros}) {
        // A new reader for each depth, so the zero length and the reason cannot be left over from
        // the previous pass.
        TMPEGaudio leitor(nullptr);
        EXPECT_FALSE(leitor.ReadFromFile(caminho, profundidade));
        EXPECT_FALSE(leitor.Valid());
        EXPECT_TRUE(leitor.Motivo().contains(motivo)) << leitor.Motivo().toStdString();
        EXPECT_EQ(leitor.Duration(), 0);
    }
    TMPEGaudio leitor(nullptr);
    // A refused file still gives a record: its name is filled in, while rate and duration stay at
    // zero.
    const TInfoArquivo info = LerInformacoesDoArquivo(leitor, dir.path(), nome);
    EXPECT_EQ(info.Nome, nome);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.Duracao, 0);

    QString porque;
    EXPECT_EQ(audio::TCanal::StreamCreateFile(caminho, audio::TCanal::Leitor::Bufferizado, &porque),
              nullptr);
    EXPECT_EQ(audio::ErrorGetCode(), c.erroCanal);
    EXPECT_TRUE(porque.contains(motivo)) << porque.toStdString();
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ExameGravacaoIlegivel, ::testing::ValuesIn(kIlegiveis),
                         [](const auto &info) { return std::string(info.param.nome); });

// Cut short after it was encoded: its Info frame still declares the whole
// length. The header reader, the channel and the decoder agree on what is there.
TEST(ExameGravacao, ARecordingCutAfterEncodingIsAsLongAsWhatItHolds)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 20});
    QFile f(caminho);
    // At a constant bit rate a quarter of the bytes is a quarter of the time: 20 s becomes about 5
    // s, and the 100 extra bytes end inside a frame.
    ASSERT_TRUE(f.resize(f.size() / 4 + 100)); // the last frame cut in the middle
    const std::int64_t decodificadas = Mp3Fixture::decodedLength(caminho);
    // The 0.1 s tolerance is 4410 samples, a little under four frames of 1152, which leaves room
    // for the Info frame and the broken last one.
    EXPECT_NEAR(double(decodificadas) / 44100, 5, 0.1);

    TMPEGaudio leitor(nullptr);
    ASSERT_TRUE(leitor.ReadFromFile(caminho));
    EXPECT_TRUE(leitor.Truncated());
    EXPECT_EQ(leitor.Exame().amostras, decodificadas);
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    ASSERT_TRUE(canal);
    // The channel counts bytes, four for each sample position, so the division brings it to the
    // decoder's unit.
    EXPECT_EQ(std::int64_t(canal->GetLength() / 4), decodificadas);
    // Second 6 lies within the 20 s that the Info frame declares but past the 5 s present, so a
    // channel that went by the declared length would accept the move.
    EXPECT_FALSE(canal->SetPosition(canal->Seconds2Bytes(6)));
    EXPECT_TRUE(canal->Pulos().isEmpty());
}

// An Info frame may declare any number of frames. More than the file could
// hold at the stream's lowest bit rate is not believed, neither for the
// length nor for the frames a damage cost (a fuzzed file of 700 bytes was
// once hours long, of silence put in the damage's place).
TEST(ExameGravacao, ALengthTheFileCannotHoldIsNotBelieved)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dados = f.readAll();
    // In an MPEG-1 stereo frame the tag follows 4 header bytes and 32 of side information.
    // Checking it first keeps the next write from landing on other data if the fixture's layout
    // changes.
    ASSERT_EQ(dados.mid(36, 4), QByteArray("Info"));
    // The count sits 8 bytes after the tag's start, past its 4 letters and 4 flag bytes. At 1152
    // samples each, 100000000 frames would last about 725 hours.
    qToBigEndian<quint32>(100000000, dados.data() + 44); // its frame count
    // As many bytes go in as come out, so the file size, on which the believable length depends,
    // does not change.
    dados.replace(dados.size() / 2, 2048, QByteArray(2048, '\0'));
    // readAll left the position at the end; without this the changed copy would be appended after
    // the original.
    f.seek(0);
    f.write(dados);
    // Closing flushes the buffered bytes before the readers open the same path.
    f.close();

    for (const auto profundidade :
         {gravacao::TProfundidade::Cabecalho, gravacao::TProfundidade::Quadros}) {
        TMpg123 mpg;
        const gravacao::TExame e = gravacao::Examinar(mpg, caminho, profundidade, nullptr);
        ASSERT_TRUE(e.legivel) << e.motivo.toStdString();
        // One second of slack over the 5 s encoded, 264600 samples: the estimate may be rough but
        // not of the declared order.
        EXPECT_LE(e.amostras, 6 * 44100) << int(profundidade);
    }
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    ASSERT_TRUE(canal);
    EXPECT_LE(canal->GetLength(), canal->Seconds2Bytes(6));
}

// What the decoder gives of a recording whose Info frame is changed, read
// through the channel to its end.
std::int64_t LidasPeloCanal(const QString &caminho)
{
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    if (!canal)
        return -1;
    std::vector<char> bloco(65536);
    std::int64_t lidos = 0;
    for (std::int64_t n = 0; (n = canal->GetData(bloco.data(), std::uint32_t(bloco.size()))) > 0;)
        lidos += n;
    EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_FILEFORM);
    EXPECT_EQ(std::uint64_t(lidos), canal->GetLength());
    return lidos / 4;
}

// An Info frame that counts fewer frames than follow it (another recording
// joined to it): libmpg123 then stops trimming its end, so the stream is
// decoded whole, delays and all, and the length says so. The header reader
// tells it too, with the frame's byte count or without one (an encoder that
// writes the count alone): at a constant rate the bytes past the counted
// frames give it away.
TEST(ExameGravacao, AStreamLongerThanItsInfoFrameCountsIsDecodedWhole)
{
    QTemporaryDir dir;
    const QString original = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    const struct
    {
        const char *nome;
        bool semContaDeBytes;
        gravacao::TProfundidade profundidade;
    } casos[] = {
        {"with its byte count, every frame read", false, gravacao::TProfundidade::Quadros},
        {"with its byte count, the header read", false, gravacao::TProfundidade::Cabecalho},
        {"with no byte count, every frame read", true, gravacao::TProfundidade::Quadros},
        {"with no byte count, the header read", true, gravacao::TProfundidade::Cabecalho},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray dados = lerBytes(original);
        ASSERT_EQ(dados.mid(36, 4), QByteArray("Info"));
        qToBigEndian<quint32>(10, dados.data() + 44);
        if (c.semContaDeBytes) {
            // The fields after the byte count move up; the frame keeps its size.
            const quint32 flags = qFromBigEndian<quint32>(dados.constData() + 40);
            ASSERT_TRUE(flags & 2);
            qToBigEndian<quint32>(flags & ~2u, dados.data() + 40);
            const auto quadro =
                mpeg::LerCabecalho(reinterpret_cast<const unsigned char *>(dados.constData()));
            ASSERT_TRUE(quadro);
            dados.remove(48, 4);
            dados.insert(quadro->tamanho - 4, QByteArray(4, '\0'));
        }
        const QString caminho = dir.filePath(QStringLiteral("caso.mp3"));
        escrever(caminho, dados);
        const auto inicio = mpeg::LerInicio(mpeg::CabecaDoArquivo(caminho));
        ASSERT_TRUE(inicio && inicio->info);
        ASSERT_EQ(inicio->info->quadros, 10u);
        ASSERT_EQ(inicio->info->bytes.has_value(), !c.semContaDeBytes);

        TMpg123 mpg;
        const gravacao::TExame e = gravacao::Examinar(mpg, caminho, c.profundidade, nullptr);
        ASSERT_TRUE(e.legivel) << e.motivo.toStdString();
        EXPECT_FALSE(e.aparado);
        EXPECT_EQ(e.amostras % 1152, 0);
        EXPECT_GE(e.amostras, 5 * 44100);
        EXPECT_EQ(LidasPeloCanal(caminho), e.amostras);
    }
}

// Damage in the frames the Info frame's padding drops lies past the end of
// the audio told: it is placed at that end, never beyond.
TEST(ExameGravacao, DamageInTheFramesTheTrimDropsIsAtTheEnd)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write({.start = k1400, .seconds = 5});
    QByteArray dados = lerBytes(caminho);
    ASSERT_EQ(dados.mid(36, 4), QByteArray("Info"));
    // The encoder's padding, the low 12 bits of bytes 178-179: 4,095 samples.
    dados[178] = char(dados[178] | 0x0f);
    dados[179] = char(0xff);
    dados.replace(dados.size() - 500, 300, QByteArray(300, '\0'));
    escrever(caminho, dados);

    TMpg123 mpg;
    const gravacao::TExame e =
        gravacao::Examinar(mpg, caminho, gravacao::TProfundidade::Quadros, nullptr);
    ASSERT_TRUE(e.legivel) << e.motivo.toStdString();
    ASSERT_FALSE(e.danos.isEmpty());
    for (const TPuloDecodificacao &p : e.danos)
        EXPECT_LE(p.amostra, e.amostras);
    EXPECT_EQ(LidasPeloCanal(caminho), e.amostras);
}

// The process's peak of address space so far (VmPeak), in bytes.
std::int64_t PicoDeEnderecos()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray linha = f.readLine(); !linha.isEmpty(); linha = f.readLine())
        if (linha.startsWith("VmPeak:"))
            return linha.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// A fuzzer's find (888 bytes): an ID3v2 header after the second frame claims
// 96 MB, which libmpg123's tag parser reserved at once. Tags are skipped.
const char *const kAchadoId3Enorme =
    "ffe34064000000000000000000000000000000000058696e670000000f000000080000071f00393939393939"
    "3939393939397373737373737373737373738c8c8c8c8c8c8c8c8c8c8c8c8c9c9c9c9c9c9c9c9c9c9c9c9cff"
    "e94a5203c7efdfdf7880c0ac3ad0f51c7c302b158ac57c7809c340d03a1c4e713417042209ce4ec9daacfc13"
    "71c6b6c0862819294bc37f1e44e1c8a082862826bee03c6489bc529a86fe3c057abe3ee8f1e6aef1e1c07dfc"
    "bc1fffef4aa00a00900a005a5076040000000000000000000000000000000000ffe37064000eb5015373a0bc"
    "000000034801400000bbeeb7cd00070000000104c00e09006318f318e94a5294ffffe94a5203c7efdfdf7880"
    "c0ac3ad0f51c7c302b158ac57c7809c340d03a1c4e713417042209ce4ec9daacfc1371c6b6c0862819294bc3"
    "7f1e44e1c8a082862826bee03c6489bc529a86fe3c057abe90e8f1e6aef1e1c07dfcbc1fffef4aa00a00900a"
    "005a5076040180c0101ca07688cf84542dde0ad006d797d4c080d117ffffff6bc4c0864c0c7394d00bb35c5c"
    "5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5cdffcd319c72fb185890386a6a4b0"
    "cc04f5d3dbc5c3576091632f31363673315a810ba905a410f2266a5f74cc8bdd7ffeca42060b007aa9178412"
    "ff818f58607b09781b498603c341ca938cedc5ca17a852444cd4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4"
    "d4d4d4d4d4d4d4d4b9a07ffffffffce81914604b80b69f9d0007e01c14da602cf030a0c0d71627520b30a30a"
    "4049443303005030180008d3fcffe32064f60b1d2b5c0ec05d860000034801800000c90538755f59cf7b0978"
    "1b498603c341ca938cedc5ca17a852444cb9a07ffffffffce81914604b80b69f9d0007e01c14da602cf030a0"
    "c0d71627520b30a30a4052082703005030180008d3fcffe32064f60b1d2b5c0ec05d860000b3b3b3b3b3b3b3"
    "b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3"
    "b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3"
    "b3b3b3b3b3b3b3b3b3b3ccfffef3a5b77a1b9f72620ecc99c2a92334288638787f1e0022ec0c502632f56230"
    "a82301ffe32064f00d9d13604cc05503a048000001800000004d07eb46a1a914cf3fffffe50fe4e32c96cbe1"
    "14d502ff55ff2060";

TEST(ExameGravacao, AnId3HeaderInsideTheStreamReservesNothing)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("id3.mp3"));
    escrever(caminho, QByteArray::fromHex(kAchadoId3Enorme));
    const std::int64_t antes = PicoDeEnderecos();
    ASSERT_GT(antes, 0);
    for (const auto profundidade :
         {gravacao::TProfundidade::Cabecalho, gravacao::TProfundidade::Quadros}) {
        TMpg123 mpg;
        gravacao::Examinar(mpg, caminho, profundidade, nullptr);
    }
    EXPECT_LT(PicoDeEnderecos() - antes, 32 << 20);
}

// Whole recordings: what every reader says is what the decoder gives, and
// no damage is found where there is none (with or without an Info frame,
// at a variable rate too).
struct CasoInteiro
{
    const char *nome;
    Mp3Fixture::Recording gravacao;
};

class ExameGravacaoInteira : public ::testing::TestWithParam<CasoInteiro>
{
};

TEST_P(ExameGravacaoInteira, EveryReaderGivesTheDecodedLengthAndNoDamage)
{
    QTemporaryDir dir;
    const QString caminho = Mp3Fixture(dir.path()).write(GetParam().gravacao);
    const std::int64_t decodificadas = Mp3Fixture::decodedLength(caminho);
    for (const auto profundidade :
         {gravacao::TProfundidade::Cabecalho, gravacao::TProfundidade::Quadros}) {
        TMPEGaudio leitor(nullptr);
        ASSERT_TRUE(leitor.ReadFromFile(caminho, profundidade));
        EXPECT_EQ(leitor.Exame().amostras, decodificadas);
        EXPECT_TRUE(leitor.Exame().danos.isEmpty());
        EXPECT_FALSE(leitor.Truncated());
        // Checked at header depth too and without an Info frame, so a variable rate must be
        // recognised from the frames themselves.
        EXPECT_EQ(leitor.Vbr(), GetParam().gravacao.vbr);
    }
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    ASSERT_TRUE(canal);
    // Four bytes for each sample position hold for the mono 22050 Hz case as well.
    EXPECT_EQ(std::int64_t(canal->GetLength() / 4), decodificadas);
    // The length given at once must already be the exact one.
    EXPECT_EQ(canal->GetExactLength(), canal->GetLength());
    EXPECT_TRUE(canal->Pulos().isEmpty());
}

// Designated initialisers must follow the order in which Recording declares its fields; fields not
// named keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExameGravacaoInteira,
    ::testing::Values(
        CasoInteiro{"ComInfo", {.start = k1400, .seconds = 7}},
        CasoInteiro{"SemInfo", {.start = k1400, .seconds = 7, .infoTag = false}},
        CasoInteiro{"Vbr", {.start = k1400, .seconds = 7, .vbr = true}},
        CasoInteiro{"VbrSemInfo", {.start = k1400, .seconds = 7, .vbr = true, .infoTag = false}},
        CasoInteiro{
            "Mono22050",
            {.start = k1400, .seconds = 7, .sampleRate = 22050, .channels = 1, .bitRate = 32}}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
