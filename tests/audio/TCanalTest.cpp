/*
 * Checks that a decoding channel gives back a recording's samples, length and positions exactly,
 * for whole, damaged and oddly composed files. The tests build their files in a temporary folder,
 * take a full decode as the reference for most audio checks, then seek, cut, damage or surround
 * the recording and compare what the channel reads. Three units meet here: channel positions and
 * lengths are bytes (4 per stereo frame), vectors hold 16-bit values (2 per frame), and a skip's
 * place and length are frames, so the factors 4 and 2 in the checks convert between them. Reasons
 * for a failure come from audio::ErrorGetCode(), which is shared state and has to be read before
 * another channel call.
 */
#include "SinalTeste.h"

#include "audio/Motor.h"
#include "audio/TCanal.h"

#include "archive/CacheDuracoes.h"
#include "support/Mp3Fixture.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using audio::TCanal;

namespace {

// What the encoder is asked for. `canais` describes the recording only: the channel is expected to
// deliver two channels for a mono file too.
struct Formato
{
    int taxa;
    int canais;
};

// A whole number of seconds gives a whole number of frames at each rate used (22050 * 7 = 154350),
// so lengths can be compared for equality. It also leaves a full second after the last seek point
// tested, 6 s.
constexpr double kSegundos = 7.0;
// Decoding from a seek point may round a sample differently from a decode
// from the start (mono synthesis); a shift of one sample differs by thousands.
constexpr int kTolerancia = 2;

// Reads the channel until it stops; returns the samples.
std::vector<std::int16_t> lerAteParar(TCanal &canal)
{
    std::vector<std::int16_t> lido;
    // 20001 frames of two values, 80004 bytes. The odd frame count is no multiple of the 1152
    // samples of an MPEG-1 Layer III frame, so reads end inside decoded frames and any loss at a
    // block border would show.
    std::vector<std::int16_t> bloco(20001 * 2);
    while (canal.IsActive()) {
        // GetData takes and returns bytes, while the vector counts 16-bit values, hence n / 2
        // below: a full block of 80004 bytes appends 40002 values. A last, shorter block appends
        // only what was delivered, not the old contents of the rest of `bloco`.
        const std::int64_t n = canal.GetData(bloco.data(), 80004);
        // A negative result is the end or a failure. The two look the same here, so callers that
        // care ask ErrorGetCode() afterwards.
        if (n < 0)
            break;
        lido.insert(lido.end(), bloco.begin(), bloco.begin() + n / 2);
    }
    return lido;
}

// Gives each test a fresh recording in the format under test, together with its full decode as the
// reference.
class TCanalFormatoTest : public ::testing::TestWithParam<Formato>
{
protected:
    // Runs before each test body. A failed ASSERT here keeps the body from running, and an
    // exception from gerarMp3 is reported by GoogleTest as a failure of the test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        arquivo = dir.filePath(QStringLiteral("sinal.mp3"));
        sinalteste::gerarMp3(arquivo, kSegundos, GetParam().taxa, GetParam().canais);
        completo = sinalteste::decodificar(arquivo);
    }
    // Index in `completo` of the first value at a given time: the frame number, truncated, times
    // two channels. At 44100 Hz, 2 s is frame 88200 and index 176400; multiplied by 2 again it is
    // the byte position 352800 that the channel uses.
    std::size_t amostra(double segundos) const
    {
        return static_cast<std::size_t>(segundos * GetParam().taxa) * 2;
    }

    QTemporaryDir dir;
    QString arquivo;
    std::vector<std::int16_t> completo;
};

// Holds the channel to the recording's own rate, without resampling, and to a length free of
// encoder delay and padding: 7 s at 44100 Hz is 308700 frames, or 1234800 bytes.
TEST_P(TCanalFormatoTest, DecodesStereoAtTheRecordingsOwnRateAndExactLength)
{
    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    EXPECT_EQ(canal->GetInfo().freq, GetParam().taxa);
    EXPECT_EQ(canal->GetInfo().chans, 2);
    EXPECT_EQ(canal->GetInfo().origChans, GetParam().canais);
    const std::uint64_t esperado = static_cast<std::uint64_t>(kSegundos * GetParam().taxa) * 4;
    EXPECT_EQ(canal->GetLength(), esperado);
    EXPECT_EQ(completo.size() * 2, esperado);
    // A mono recording comes out as two equal channels, so each interleaved pair must hold the
    // same value twice.
    if (GetParam().canais == 1) {
        for (std::size_t i = 0; i < completo.size(); i += 2)
            ASSERT_EQ(completo[i], completo[i + 1]) << "sample " << i / 2;
    }
}

// Each position gets a new channel, so no decoder state from an earlier seek can help or spoil the
// next one. The first 4096 frames after the seek are compared, because a wrong start would show at
// once in a signal that changes with the sample index.
TEST_P(TCanalFormatoTest, SeeksExactlyToTheSampleOfAWholeSecond)
{
    for (double s : {0.0, 1.0, 4.0, 6.0}) {
        auto canal = TCanal::StreamCreateFile(arquivo);
        ASSERT_TRUE(canal);
        ASSERT_TRUE(canal->SetPosition(canal->Seconds2Bytes(s)));
        EXPECT_EQ(canal->GetPosition(), amostra(s) * 2);
        std::vector<std::int16_t> bloco(4096 * 2);
        ASSERT_EQ(canal->GetData(bloco.data(), 4096 * 4), 4096 * 4);
        EXPECT_LE(
            sinalteste::diferencaMaxima(bloco.data(), completo.data() + amostra(s), bloco.size()),
            kTolerancia)
            << "at " << s << " s";
    }
}

// Two channels read neighbouring stretches, 2 s to 5 s and 5 s to the end, and the joined result
// must equal one uninterrupted decode. The sync position counts from the start of the recording,
// not from the seek point: the first stretch at 44100 Hz is 3 * 44100 * 2 = 264600 values.
TEST_P(TCanalFormatoTest, SyncStopsAtItsSampleAndTheNextStretchJoinsWithoutGapOrRepeat)
{
    auto primeiro = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(primeiro);
    ASSERT_TRUE(primeiro->SetPosition(primeiro->Seconds2Bytes(2)));
    // The sync is set after the seek and before the first read, so the stop has to fall at the
    // exact sample even though 5 s is not at the end of a read block.
    ASSERT_NE(primeiro->SetSync(primeiro->Seconds2Bytes(5), audio::PararCanal), 0);
    std::vector<std::int16_t> juntado = lerAteParar(*primeiro);
    EXPECT_EQ(juntado.size(), amostra(5) - amostra(2));

    auto segundo = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(segundo->SetPosition(segundo->Seconds2Bytes(5)));
    const auto resto = lerAteParar(*segundo);
    juntado.insert(juntado.end(), resto.begin(), resto.end());

    ASSERT_EQ(juntado.size(), completo.size() - amostra(2));
    EXPECT_LE(
        sinalteste::diferencaMaxima(juntado.data(), completo.data() + amostra(2), juntado.size()),
        kTolerancia);
}

INSTANTIATE_TEST_SUITE_P(Formatos, TCanalFormatoTest,
                         ::testing::Values(Formato{44100, 2}, Formato{48000, 2}, Formato{44100, 1},
                                           Formato{22050, 1}),
                         [](const auto &info) {
                             // Yields names such as Hz44100_ch2. GoogleTest accepts only letters,
                             // digits and underscores here, and the names must differ within the
                             // suite.
                             return QStringLiteral("Hz%1_ch%2")
                                 .arg(info.param.taxa)
                                 .arg(info.param.canais)
                                 .toStdString();
                         });

// Separates a path that can't be opened as a file from a file that opens but holds no MPEG audio.
// The 20000 equal bytes give the frame search plenty to read without a single frame header.
TEST(TCanalTest, ReportsWhyAFileCannotBeOpened)
{
    QTemporaryDir dir;
    QFile texto(dir.filePath(QStringLiteral("texto.mp3")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(QByteArray(20000, 'x'));
    texto.close();

    const struct
    {
        QString caminho;
        int erro;
    } casos[] = {
        {dir.filePath(QStringLiteral("falta.mp3")), audio::ERROR_FILEOPEN},
        {dir.path() + QStringLiteral("/"), audio::ERROR_FILEOPEN}, // an empty name in the folder
        {texto.fileName(), audio::ERROR_FILEFORM},
    };
    // The code is read right after the failed open, while it still belongs to that path.
    for (const auto &c : casos) {
        EXPECT_EQ(TCanal::StreamCreateFile(c.caminho), nullptr) << c.caminho.toStdString();
        EXPECT_EQ(audio::ErrorGetCode(), c.erro) << c.caminho.toStdString();
    }
}

// The end itself is a valid position, and only what lies past it is refused. For 2 s at 44100 Hz,
// byte 352800 is accepted and 529200 is not.
TEST(TCanalTest, PositionBeyondTheEndIsRefusedAndTheEndStopsTheChannel)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("curto.mp3"));
    sinalteste::gerarMp3(arquivo, 2, 44100, 2);
    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    EXPECT_FALSE(canal->SetPosition(canal->Seconds2Bytes(3)));
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_POSITION);
    ASSERT_TRUE(canal->SetPosition(canal->Seconds2Bytes(2))); // exactly at the end
    std::vector<char> bloco(80004);
    // Nothing is left to deliver, so the first read gives -1 and not 0, and it also turns the
    // channel inactive; lerAteParar relies on both.
    EXPECT_EQ(canal->GetData(bloco.data(), 80004), -1);
    EXPECT_FALSE(canal->IsActive());
    // Reaching the end must not look like a format error, because that code is how a stop at
    // damage is told apart from a normal end.
    EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_FILEFORM);
}

// Seeks and reads through the other reader must agree with the reference as well. The offset 3 *
// 44100 * 2 is the value index of 3 s, which leaves the last second of the four to compare.
TEST(TCanalTest, TheDefaultReaderDecodesTheSameSamples)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("sinal.mp3"));
    sinalteste::gerarMp3(arquivo, 4, 44100, 2);
    const auto completo = sinalteste::decodificar(arquivo);
    auto canal = TCanal::StreamCreateFile(arquivo, TCanal::Leitor::Padrao);
    ASSERT_TRUE(canal);
    ASSERT_TRUE(canal->SetPosition(canal->Seconds2Bytes(3)));
    const auto lido = lerAteParar(*canal);
    ASSERT_EQ(lido.size(), completo.size() - 3 * 44100 * 2);
    EXPECT_LE(
        sinalteste::diferencaMaxima(lido.data(), completo.data() + 3 * 44100 * 2, lido.size()),
        kTolerancia);
}

// The channel counts every frame itself: a length the cache keeps (right
// or stale) never decides where its audio is.
TEST(TCanalTest, LengthComesFromTheFramesNotFromTheCache)
{
    QTemporaryDir dir;
    const QString arquivo =
        Mp3Fixture(dir.path())
            .write({.start = QDateTime({2016, 3, 1}, {14, 0}), .seconds = 4, .infoTag = false});
    // The cache is shared by the whole program, so the test points it at a file of its own before
    // any channel is opened.
    TCacheDuracoes::UsarArquivoDoPrograma(dir.filePath(QStringLiteral("duracoes")));
    // Half of the real length: 88200 frames against about four seconds of audio. If the channel
    // believed it, the length check would fail and the seek to 3 s would be refused as past the
    // end.
    TCacheDuracoes::DoPrograma()->guardar(arquivo, 2 * 44100); // a length only the cache knows
    {
        auto canal = TCanal::StreamCreateFile(arquivo);
        ASSERT_TRUE(canal);
        EXPECT_EQ(std::int64_t(canal->GetLength() / 4), Mp3Fixture::decodedLength(arquivo));
        ASSERT_TRUE(canal->SetPosition(canal->Seconds2Bytes(3)));
    }
    // Takes the program's cache away again, after the inner scope has closed the channel, so that
    // later tests in the same process run without it.
    TCacheDuracoes::UsarArquivoDoPrograma(QString());
    EXPECT_EQ(TCacheDuracoes::DoPrograma(), nullptr);
}

} // namespace

namespace {

// Repeatable noise from a linear congruential generator: the same seed always gives the same
// bytes. The state is unsigned, so the product wraps modulo 2^32 by definition. The top byte is
// taken because the low bits of such a generator repeat after very short periods.
QByteArray aleatorios(qsizetype n, std::uint32_t semente)
{
    QByteArray dados(n, 0);
    for (char &b : dados)
        b = char((semente = semente * 1103515245u + 12345u) >> 24);
    return dados;
}

// Damage in a two-minute recording, at a share of its size.
struct Estrago
{
    // Zeros and LixoPorCima overwrite bytes and keep the file's size; LixoInserido pushes the rest
    // of the file back by `bytes`, so nothing of the recording is overwritten but the later frames
    // move.
    enum Tipo { Zeros, LixoPorCima, LixoInserido } tipo;
    double onde; // share of the file's size
    qint64 bytes;
};

// Applies one damage in place. It returns void because GoogleTest's ASSERT macros need that. A
// share of 0.4 in a file of 1000000 bytes puts the damage at byte 400000, and that offset also
// seeds the noise, so a case damages the same file in the same way on each run.
void estragar(const QString &arquivo, const Estrago &e)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 em = qint64(double(f.size()) * e.onde);
    const QByteArray dados =
        e.tipo == Estrago::Zeros ? QByteArray(e.bytes, '\0') : aleatorios(e.bytes, quint32(em));
    if (e.tipo == Estrago::LixoInserido) {
        QByteArray tudo = f.readAll();
        tudo.insert(em, dados);
        // readAll left the position at the end; without going back to the start the file would be
        // appended to itself. The new content is longer than the old, so it covers all of it and
        // needs no truncation.
        f.seek(0);
        f.write(tudo);
    } else {
        f.seek(em);
        f.write(dados);
    }
}

// One damaged recording and what can still be known about it. `vbr` and `info` shape the
// recording, and `exato` selects which half of the test applies.
struct CasoDano
{
    const char *nome;
    bool vbr, info;
    QList<Estrago> estragos;
    bool exato; // the time line after the damage is known to the sample
};

class CanalDanificadoTest : public ::testing::TestWithParam<CasoDano>
{
};

// Damage never moves the audio after it: the lost frames are silence of
// their exact length, so every sample after the damage is the one the whole
// recording has there and the length is the whole length. Where the length
// lost cannot be known, the channel goes no further than the damage.
TEST_P(CanalDanificadoTest, KeepsTheTimeLineExactOrStopsAtTheDamage)
{
    const CasoDano &c = GetParam();
    QTemporaryDir dir;
    const QString arquivo = Mp3Fixture(dir.path())
                                .write({.start = QDateTime({2016, 3, 1}, {10, 0}),
                                        .seconds = 120,
                                        .vbr = c.vbr,
                                        .infoTag = c.info});
    // The reference is read before the damage is done, and the scope closes this channel before
    // the file is changed.
    std::vector<std::int16_t> inteiro;
    {
        auto canal = TCanal::StreamCreateFile(arquivo);
        ASSERT_TRUE(canal);
        inteiro = lerAteParar(*canal);
        ASSERT_EQ(inteiro.size() * 2, canal->GetLength());
    }
    // The damages are applied in order, each placed by the size the file has at that moment. The
    // case with two exact damages only overwrites, so its second share refers to the same size as
    // the first.
    for (const Estrago &e : c.estragos)
        estragar(arquivo, e);

    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal) << audio::ErrorGetCode();
    // One skip for each damage: neighbouring lost frames have to be merged into one, and sound
    // frames must not be reported.
    ASSERT_EQ(canal->Pulos().size(), c.estragos.size());
    // Here at least one lost length is unknown. The channel may still tell a longer GetLength(),
    // but reads end at GetExactLength() with a format error, and a seek one second past that point
    // is refused.
    if (!c.exato) {
        EXPECT_FALSE(std::all_of(canal->Pulos().begin(), canal->Pulos().end(),
                                 [](const TPuloDecodificacao &p) { return p.exato; }));
        const std::uint64_t exato = canal->GetExactLength();
        EXPECT_LT(exato, canal->GetLength());
        const auto lido = lerAteParar(*canal);
        EXPECT_EQ(lido.size() * 2, exato);
        EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEFORM);
        EXPECT_FALSE(canal->SetPosition(exato + canal->Seconds2Bytes(1)));
        return;
    }
    EXPECT_EQ(canal->GetExactLength(), canal->GetLength());
    EXPECT_EQ(canal->GetLength(), inteiro.size() * 2);
    const auto lido = lerAteParar(*canal);
    ASSERT_EQ(lido.size(), inteiro.size()) << "the length moved";
    for (const TPuloDecodificacao &p : canal->Pulos()) {
        EXPECT_TRUE(p.exato);
        // A second of audio from a second after the damage, to the sample.
        const std::size_t de = std::size_t(p.amostra + p.amostras + 44100) * 2;
        ASSERT_LT(de + 44100 * 2, lido.size());
        EXPECT_LE(sinalteste::diferencaMaxima(lido.data() + de, inteiro.data() + de, 44100 * 2),
                  kTolerancia)
            << "after the damage at " << double(p.amostra) / 44100 << " s";
        // Silence where the frames were lost.
        if (p.amostras > 2 * 1152) {
            const std::size_t meio = std::size_t(p.amostra + p.amostras / 2) * 2;
            EXPECT_LE(sinalteste::diferencaMaxima(lido.data() + meio,
                                                  std::vector<std::int16_t>(200).data(), 200),
                      kTolerancia);
        }
    }
}

// What makes a case exact is whether the lost length can be worked out. At a constant bit rate,
// overwritten bytes stand for a known time; inserted ones don't, unless the Info frame's total
// settles it. At a variable rate only that total helps, and for one gap only: of 100 frames with
// 40 found before and 50 after, 10 are lost, but two gaps would share those 10 in an unknown way.
INSTANTIATE_TEST_SUITE_P(
    Casos, CanalDanificadoTest,
    ::testing::Values(
        CasoDano{"ZerosPorCima64KB", false, true, {{Estrago::Zeros, 0.4, 65536}}, true},
        CasoDano{"LixoPorCima4KB", false, true, {{Estrago::LixoPorCima, 0.4, 4096}}, true},
        CasoDano{"LixoInserido4KB", false, true, {{Estrago::LixoInserido, 0.4, 4096}}, true},
        CasoDano{"DoisDanos",
                 false,
                 true,
                 {{Estrago::Zeros, 0.3, 8192}, {Estrago::LixoPorCima, 0.7, 4096}},
                 true},
        CasoDano{"SemInfoZerosPorCima", false, false, {{Estrago::Zeros, 0.4, 16384}}, true},
        CasoDano{"SemInfoLixoInserido", false, false, {{Estrago::LixoInserido, 0.4, 4096}}, false},
        CasoDano{"VbrUmDano", true, true, {{Estrago::LixoPorCima, 0.4, 20480}}, true},
        CasoDano{"VbrDoisDanos",
                 true,
                 true,
                 {{Estrago::Zeros, 0.3, 8192}, {Estrago::Zeros, 0.7, 8192}},
                 false},
        CasoDano{"VbrSemInfo", true, false, {{Estrago::Zeros, 0.4, 20480}}, false}),
    [](const auto &info) { return std::string(info.param.nome); });

// A recording without an Info frame and without damage reports none.
TEST(CanalDanificadoTest, AnUndamagedRecordingReportsNoSkip)
{
    QTemporaryDir dir;
    const QString arquivo =
        Mp3Fixture(dir.path())
            .write({.start = QDateTime({2016, 3, 1}, {10, 0}), .seconds = 8, .infoTag = false});
    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    // The whole recording is read first, so a skip noted only while decoding would be seen too.
    lerAteParar(*canal);
    EXPECT_TRUE(canal->Pulos().isEmpty());
}

// A fuzzer's find (495 bytes): frames of an 8 kHz MPEG-2.5 stream and of
// other layers among garbage, of which only the last two follow each other.
const char *const kAchadoMpeg25 =
    "ffe318c4000c9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f"
    "9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f6006df194010000000d1ffe318"
    "c4090f299f247980880247bc7feb48dad499ff5effa5a5524a4974d4821eb91a0d101305fcb12241402869ff"
    "6fcb0b24c1a3ffffffffffffffffffffffffffffffffffffff06000000ffffffffffffffffffffffffffffff"
    "ffffffffffffffffffffffffff0500000000000000ffffffffffffffffffffffffffffffffffffffffffffff"
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "ffff261f8a2a29fca206000000109affffffffffd629ffe318c4070ec2e29c0180a000a0672381c43a2da6ff"
    "323a52327fffffffffffffffffffffffffffffffffffffffffffffff261f8a2a29fca206000000109affffff"
    "ffffd629ffe318c4070ec2e264fe7f5fff5f98dc81c43a2da6ff323a52327ffffffffffffff45220818c4008"
    "38df6ff234008781d8ee03608b7ff3403144c0dd62030c2899027fffffffffd5ffe318c4077d80fc039e587f"
    "ffffffffffffffff7bbad3";

// Fuzzer's finds of two MPEG-2.5 frames, the first an Info frame: libmpg123
// drops its delays only when that frame counts the stream's frames. With a
// count and no encoder delay (364 bytes) it still drops its own 529 samples;
// with a delay and no count (575 bytes) it drops nothing.
const char *const kAchadoContaSemAtraso =
    "ffe34064000000000000000000000000000000000058696e6701000009000000080000071f00393939393939"
    "3939393939397373737373737373737373738c8c8c8c8c8c8c8c8c8c8c8c8c9c9c9c9c9c9c9c9c9c9c9c9cad"
    "adadadadadadadadadadadad7394d00bb3dffcd319c72fb185890386a6a4b0cc04f5d3dbc5c3576091632f36"
    "313273315a3390534e573a99b8c461da8871306623843e3e27e0407b0e314653802135555555555555555555"
    "5555555555555555555555555555555555555555555555555555555555555555ffe33064da0d1515352fe0a0"
    "000000034801c000005555555555555555555555555555555555555555555555555555555555555555555555"
    "5555555555555555555555555555555555555555555555555555555555555555555555555555555555555555"
    "5555555555555555555555555555555555555555555555555555555555555555555555555555555555555555"
    "555555555555555555555555";
const char *const kAchadoAtrasoSemConta =
    "ffe34064000000000000000000000000000000000058696e670000ff020000004b4082010000000039393939"
    "3939393939397373737373737373737373738c8c8c8c8c8c8c8c8c8c8c8c8c9c9c9c9c9c9c9c9c9c9c9c9cad"
    "adadadadadadadadadadadadb5b5b5b5b5b5b5b5b5b5b5b5e7e7e7e7e7e7e7e7e7e7e7e7e7ffffffffffffff"
    "ffffffffff0000003c4c414d45372e3130300437000000000000000035082402d42d0001cc0000071f54a04b"
    "db00000000000000000000000000000000000000000000000000000000000000ffe37064000eb50152494646"
    "92000000574156e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e8e845666d7420100000"
    "00010001002256000002016600030018004c4953000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000007688cfff000000000000000000000000000000"
    "000084";

// And one whose declared end (its frame count less the padding) falls at or
// before the stream's start (573 bytes): libmpg123 then trims no end.
const char *const kAchadoFimAntesDoInicio =
    "ffe34064000000000000000000000000000000000058696e670000000f000000010000071f00393939393939"
    "3939393939397373737373737373737373738c8c8c8c8c8c8c8c8c8c8c8c8c9c9c9c9c9c9c9c9c9c9c9c9cad"
    "adadadadadadadadadadadadb5b5b5b5b5b5b5b5b5b5b5b5e7e7e743ace7e733cbffe37064e2294dbfcde7f2"
    "0c17303c56617b86a0abc5d0eaf50f1a343f59647e89a3aec8d3181f2619003b424950575e656c737a81888f"
    "969da4abb2b95c08440064822001130424e10000000000000000000000000000ffe37064000eb5015373a0bc"
    "000000034801400000bbeeb7cd00074c49535404c00e09006318f318e94a5294ffffe94a5203c7efdfdf7880"
    "c0ac3ad0f51c7c302b158ac57c7809c340d03a1c4e713417042209ce4ec9daacfc1371c6b6c0862819294bc3"
    "7f1e44e1c8a0828628263dbee03c6489bc529a86fe3c057abe3ee8f1e6aef1e1c07dfcbc1fffef4aa00a0090"
    "0a005a5076040180c0101ca07688cf84542dde0ad006d797d4c080d117c4070ebaaac0864c0c7394d00bb3df"
    "fcd319c72fb185890386a6a4b0cc04f5d3dbc5c3576091632f36313373315a3390534e57c699b8c461da8871"
    "306623843e3e27e0407b0e314653802135970341a03755f3a4623a05f866027ad872e5068a0240975bbf3fca"
    "fdb875ee47243a7892e76ec87989877c2476b526b924772f09ba092402810301cc2d10c4cc0c4414c7054c18"
    "4eeea55118e4353749293c648389813b2333a797286e3917b343083523439153071b18e041a6a188498c9c28"
    "c3";

// An ID3v1 tag, which may close a recording.
QByteArray etiquetaId3v1()
{
    // 3 + 125 = 128 bytes, the fixed size of an ID3v1 tag, which is recognised by its first three
    // letters.
    return QByteArray("TAG") + QByteArray(125, 'x');
}

// One composed file, written in the order `antes`, recording, `depois`, and then what `segue`
// names. The defaults let a case leave out the parts it doesn't need.
struct CasoFluxo
{
    const char *nome;
    bool info;         // the recording has an Info frame
    QByteArray antes;  // before the recording
    QByteArray depois; // after it
    // What follows `depois`: nothing, the recording again, or another one
    // at 8 kHz (MPEG-2.5, mono).
    enum Segue { Nada, AMesma, Outra8kHz } segue = Nada;
    bool gravacao = true; // false: antes alone, without a recording
    // "Xing" in the first frame's audio (not after zeros: no tag to libmpg123).
    bool xingNoAudio = false;
};

class CanalFluxoTest : public ::testing::TestWithParam<CasoFluxo>
{
};

// The decoder is given only the stream whose frames the length counts:
// bytes before its first frame or after its end (past a tag) once reached
// it and came out as audio beyond GetLength(), even at another rate.
TEST_P(CanalFluxoTest, DeliversExactlyTheLengthItTells)
{
    const CasoFluxo &c = GetParam();
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    QByteArray gravacao, seguinte;
    std::vector<std::int16_t> inteiro;
    // Without a recording there is no reference, so the cases made only of `antes` check the
    // length and the error code, not the samples.
    if (c.gravacao) {
        const QString so =
            fx.write({.start = QDateTime({2016, 3, 1}, {10, 0}), .seconds = 3, .infoTag = c.info});
        auto canal = TCanal::StreamCreateFile(so);
        ASSERT_TRUE(canal);
        inteiro = lerAteParar(*canal);
        QFile f(so);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        gravacao = f.readAll();
        // In an MPEG-1 stereo frame without a checksum, byte 36 follows the 4-byte header and 32
        // bytes of side information, which is where a decoder looks for the tag. Eight bytes
        // replace eight, so the later frames stay where they were. `inteiro` was read before this
        // change.
        if (c.xingNoAudio)
            gravacao.replace(36, 8, QByteArray("Xing\0\0\0\0", 8));
    }
    // Copied after the change above, so the repeated recording is the same, byte for byte, as the
    // first.
    if (c.segue == CasoFluxo::AMesma)
        seguinte = gravacao;
    if (c.segue == CasoFluxo::Outra8kHz) {
        QFile f(fx.write({.start = QDateTime({2016, 3, 1}, {11, 0}),
                          .seconds = 3,
                          .sampleRate = 8000,
                          .channels = 1,
                          .bitRate = 8}));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        seguinte = f.readAll();
    }
    const QString arquivo = dir.filePath(QStringLiteral("composto.mp3"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.antes + gravacao + c.depois + seguinte);
    }

    QString motivo;
    auto canal = TCanal::StreamCreateFile(arquivo, TCanal::Leitor::Bufferizado, &motivo);
    ASSERT_TRUE(canal) << motivo.toStdString();
    EXPECT_EQ(canal->GetExactLength(), canal->GetLength());
    const auto lido = lerAteParar(*canal);
    // Compares what was really delivered with what was promised, in bytes. Audio decoded from
    // anything around the counted stream would make the left side larger.
    EXPECT_EQ(lido.size() * 2, canal->GetLength());
    EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_FILEFORM);
    if (c.gravacao) {
        // The recording's own audio, from a second in (past a first frame changed).
        ASSERT_EQ(lido.size(), inteiro.size());
        const std::size_t de = 44100 * 2;
        EXPECT_LE(
            sinalteste::diferencaMaxima(lido.data() + de, inteiro.data() + de, lido.size() - de),
            kTolerancia);
    }
}

// The cases with a tag check that the stream ends there although valid frames follow, at the same
// rate or at another. In LixoEQuadroSoltoAntes a loose frame of 4 + 413 = 417 bytes is followed by
// 100 bytes of garbage, so the recording's first frame doesn't come directly after it and the two
// must not be taken for one stream.
INSTANTIATE_TEST_SUITE_P(
    Casos, CanalFluxoTest,
    ::testing::Values(
        CasoFluxo{
            "AchadoMpeg25", false, QByteArray::fromHex(kAchadoMpeg25), {}, CasoFluxo::Nada, false},
        CasoFluxo{"AMesmaAposUmaEtiqueta", false, {}, etiquetaId3v1(), CasoFluxo::AMesma},
        CasoFluxo{"ComInfoAMesmaAposUmaEtiqueta", true, {}, etiquetaId3v1(), CasoFluxo::AMesma},
        CasoFluxo{"OutraTaxaAposUmaEtiqueta", false, {}, etiquetaId3v1(), CasoFluxo::Outra8kHz},
        CasoFluxo{"LixoEQuadroSoltoAntes",
                  false,
                  QByteArray::fromHex("fffb9064") + QByteArray(413, '\0') + QByteArray(100, '\x9f'),
                  {}},
        CasoFluxo{"XingNoAudioDoPrimeiroQuadro", false, {}, {}, CasoFluxo::Nada, true, true},
        CasoFluxo{"InfoComContaSemAtraso",
                  false,
                  QByteArray::fromHex(kAchadoContaSemAtraso),
                  {},
                  CasoFluxo::Nada,
                  false},
        CasoFluxo{"InfoComAtrasoSemConta",
                  false,
                  QByteArray::fromHex(kAchadoAtrasoSemConta),
                  {},
                  CasoFluxo::Nada,
                  false},
        CasoFluxo{"InfoComFimAntesDoInicio",
                  false,
                  QByteArray::fromHex(kAchadoFimAntesDoInicio),
                  {},
                  CasoFluxo::Nada,
                  false}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace

// Without an Info frame the library only guesses the length from the size
// and the first frame; the channel counts the frames.
TEST(CanalSemInfoTest, LengthIsTheDecodedLengthAndTheLastSecondsAreTheLast)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    const QString arquivo =
        fx.write({.start = QDateTime({2016, 3, 1}, {10, 0}), .seconds = 8, .infoTag = false});
    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    EXPECT_EQ(std::int64_t(canal->GetLength() / 4), Mp3Fixture::decodedLength(arquivo));
    // Counts back from the end, so an error in the length shows in the audio: if it were told too
    // long, the seek would land late and fewer than 88200 frames would remain; if too short,
    // reading to the real end would give more.
    ASSERT_TRUE(canal->SetPosition(canal->GetLength() - canal->Seconds2Bytes(2)));
    EXPECT_EQ(lerAteParar(*canal).size() / 2, std::size_t(2 * 44100));
}
