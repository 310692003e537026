#include "SinalTeste.h"

#include "audio/Motor.h"
#include "audio/TCanal.h"

#include "archive/CacheDuracoes.h"
#include "support/Mp3Fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using audio::TCanal;

namespace {

struct Formato
{
    int taxa;
    int canais;
};

constexpr double kSegundos = 7.0;
// Decoding from a seek point may round a sample differently from a decode
// from the start (mono synthesis); a shift of one sample differs by thousands.
constexpr int kTolerancia = 2;

// Reads the channel until it stops; returns the samples.
std::vector<std::int16_t> lerAteParar(TCanal &canal)
{
    std::vector<std::int16_t> lido;
    std::vector<std::int16_t> bloco(20001 * 2);
    while (canal.IsActive()) {
        const std::int64_t n = canal.GetData(bloco.data(), 80004);
        if (n < 0)
            break;
        lido.insert(lido.end(), bloco.begin(), bloco.begin() + n / 2);
    }
    return lido;
}

class TCanalFormatoTest : public ::testing::TestWithParam<Formato>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        arquivo = dir.filePath(QStringLiteral("sinal.mp3"));
        sinalteste::gerarMp3(arquivo, kSegundos, GetParam().taxa, GetParam().canais);
        completo = sinalteste::decodificar(arquivo);
    }
    std::size_t amostra(double segundos) const
    {
        return static_cast<std::size_t>(segundos * GetParam().taxa) * 2;
    }

    QTemporaryDir dir;
    QString arquivo;
    std::vector<std::int16_t> completo;
};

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
    if (GetParam().canais == 1) {
        for (std::size_t i = 0; i < completo.size(); i += 2)
            ASSERT_EQ(completo[i], completo[i + 1]) << "sample " << i / 2;
    }
}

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

TEST_P(TCanalFormatoTest, SyncStopsAtItsSampleAndTheNextStretchJoinsWithoutGapOrRepeat)
{
    auto primeiro = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(primeiro);
    ASSERT_TRUE(primeiro->SetPosition(primeiro->Seconds2Bytes(2)));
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
                             return QStringLiteral("Hz%1_ch%2")
                                 .arg(info.param.taxa)
                                 .arg(info.param.canais)
                                 .toStdString();
                         });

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
    for (const auto &c : casos) {
        EXPECT_EQ(TCanal::StreamCreateFile(c.caminho), nullptr) << c.caminho.toStdString();
        EXPECT_EQ(audio::ErrorGetCode(), c.erro) << c.caminho.toStdString();
    }
}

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
    EXPECT_EQ(canal->GetData(bloco.data(), 80004), -1);
    EXPECT_FALSE(canal->IsActive());
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_ENDED);
}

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

// A recording without an Info frame is counted once by whoever reads it
// first (the search's header reader or a clip's channel), then taken from
// the program's length cache.
TEST(TCanalTest, LengthWithoutAnInfoFrameComesFromTheProgramsCache)
{
    QTemporaryDir dir;
    const QString arquivo =
        Mp3Fixture(dir.path())
            .write({.start = QDateTime({2016, 3, 1}, {14, 0}), .seconds = 4, .infoTag = false});
    TCacheDuracoes::UsarArquivoDoPrograma(dir.filePath(QStringLiteral("duracoes")));
    TCacheDuracoes &cache = *TCacheDuracoes::DoPrograma();
    {
        auto canal = TCanal::StreamCreateFile(arquivo);
        ASSERT_TRUE(canal);
        EXPECT_NEAR(canal->Bytes2Seconds(canal->GetLength()), 4, 0.06);
        EXPECT_EQ(cache.amostras(QFileInfo(arquivo)), std::int64_t(canal->GetLength() / 4));
    }
    cache.guardar(QFileInfo(arquivo), 2 * 44100); // a length only the cache knows
    {
        auto canal = TCanal::StreamCreateFile(arquivo);
        ASSERT_TRUE(canal);
        EXPECT_EQ(canal->GetLength(), canal->Seconds2Bytes(2));
        ASSERT_TRUE(canal->SetPosition(canal->Seconds2Bytes(1)));
        EXPECT_EQ(canal->GetPosition(), canal->Seconds2Bytes(1));
    }
    TCacheDuracoes::UsarArquivoDoPrograma(QString());
    EXPECT_EQ(TCacheDuracoes::DoPrograma(), nullptr);
}

} // namespace

namespace {

// Overwrites `bytes` bytes at `inicio` with bytes that hold no frame sync.
void danificar(const QString &arquivo, qint64 inicio, qint64 bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(inicio));
    ASSERT_EQ(f.write(QByteArray(bytes, '\x5a')), bytes);
}

} // namespace

// 4 KB of damage in the middle: decoding goes on after it (the library's
// default gives up after 1 KB and ends the recording there) and the skipped
// stretch is reported with its place and length.
TEST(CanalDanificadoTest, ResyncsThroughDamageAndReportsWhatWasSkipped)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("sinal.mp3"));
    sinalteste::gerarMp3(arquivo, kSegundos, 44100, 2);
    const qint64 meio = QFileInfo(arquivo).size() / 2;
    danificar(arquivo, meio, 4096);

    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    const auto lido = lerAteParar(*canal);
    const double segundos = double(lido.size() / 2) / 44100;
    // 4 KB at 128 kbit/s is 0.26 s of audio (plus the frames it cut into).
    EXPECT_GT(segundos, kSegundos - 0.5);
    EXPECT_LT(segundos, kSegundos - 0.2);
    ASSERT_EQ(canal->Pulos().size(), 1);
    const TPuloDecodificacao pulo = canal->Pulos().first();
    EXPECT_NEAR(pulo.segundos, 0.26, 0.06);
    EXPECT_NEAR(double(pulo.amostra) / 44100, kSegundos / 2, 0.6);
}

TEST(CanalDanificadoTest, AnUndamagedRecordingReportsNoSkip)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("sinal.mp3"));
    sinalteste::gerarMp3(arquivo, kSegundos, 44100, 1);
    auto canal = TCanal::StreamCreateFile(arquivo);
    ASSERT_TRUE(canal);
    lerAteParar(*canal);
    EXPECT_TRUE(canal->Pulos().isEmpty());
}

#include "support/Mp3Fixture.h"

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
    ASSERT_TRUE(canal->SetPosition(canal->GetLength() - canal->Seconds2Bytes(2)));
    EXPECT_EQ(lerAteParar(*canal).size() / 2, std::size_t(2 * 44100));
}
