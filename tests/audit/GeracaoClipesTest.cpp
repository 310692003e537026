#include "audit/GeracaoClipes.h"
#include "archive/CacheDuracoes.h"
#include "archive/QuadrosMpeg.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audio/TEncoder.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"

#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/NomeCaso.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace R = relirradiacao;

constexpr int kDuracao = 8; // seconds of each recording
const QDate kDia(2016, 3, 1);
const QTime kInicioAnterior(10, 0, 0);

QString encoder()
{
    return QStringLiteral(ZELTA_ENCODER_LINK);
}

constexpr int kDuracaoDemo = 600;
const QTime kInicioDemo(7, 0, 0);

// Three 10-minute recordings (and a variable-rate covering one), made once
// for the whole run: encoding them is most of the table's time.
QString pastaDemo()
{
    static QTemporaryDir pasta;
    static bool feita = false;
    if (!feita) {
        Mp3Fixture fx(pasta.path());
        Mp3Fixture::Recording r{.start = QDateTime(kDia, kInicioDemo), .seconds = kDuracaoDemo};
        fx.writeSeries(r, 3);
        QDir(pasta.path()).mkdir("vbr");
        r.start = r.start.addSecs(kDuracaoDemo);
        r.vbr = true;
        Mp3Fixture(pasta.filePath("vbr")).write(r);
        feita = true;
    }
    return pasta.path();
}

// Three consecutive recordings (previous, covering, next) and a results table.
class GeracaoClipesTest : public ::testing::Test
{
protected:
    void gravar(int taxa = 44100, int canais = 2, int quantas = 3)
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("origem");
        QDir(dir.path()).mkdir("destino");
        Mp3Fixture fx(dir.filePath("origem"));
        Mp3Fixture::Recording r;
        r.start = QDateTime(kDia, kInicioAnterior);
        r.seconds = kDuracao;
        r.sampleRate = taxa;
        r.channels = canais;
        gravacoes.clear();
        for (const QString &caminho : fx.writeSeries(r, quantas))
            gravacoes << QFileInfo(caminho).fileName();
        this->taxa = taxa;
        config.pastaOrigem = dir.filePath("origem");
        config.pastaDestino = dir.filePath("destino");
        config.lamePath = encoder();
        config.macro =
            QStringLiteral("#DataIniAudio-#IntervaloGravacao–executado#HorarioInsercaoSpot.mp3");
        config.titulo = QStringLiteral("Rádio São João");
    }

    // A row of an airing P seconds into the covering recording.
    int linha(int P, const QString &posicao = {})
    {
        return linhaEm(kInicioAnterior.addSecs(kDuracao + P),
                       posicao.isNull() ? QString::number(P) : posicao, kDuracao, taxa, 128);
    }

    // A row of an airing at `tocado` in the recordings of `gravacoes`, the
    // covering one of `duracao` seconds.
    int linhaEm(const QTime &tocado, const QString &posicao, qint64 duracao, int sampleRate,
                int bitRate)
    {
        const int l = tabela->append();
        tabela->setValor(l, R::HOR_DATA, QDateTime(kDia, QTime(0, 0), Qt::UTC));
        tabela->setValor(l, R::HOR_HORTOCADO, tocado.toString("HH:mm:ss"));
        tabela->setValor(l, R::COM_TEMPO, "00:00");
        tabela->setValor(l, R::ARQUIVO_ANTERIOR, gravacoes[0]);
        tabela->setValor(l, R::ARQUIVO_CERTO, gravacoes[1]);
        tabela->setValor(l, R::ARQUIVO_PROXIMO, gravacoes[2]);
        tabela->setValor(l, R::POSICAO_TOCADO, posicao);
        tabela->setValor(l, R::DURACAO, QString::number(duracao));
        tabela->setValor(l, R::SAMPLERATE, QString::number(sampleRate));
        tabela->setValor(l, R::BITRARE, QString::number(bitRate));
        return l;
    }

    // The demo station's layout (see Dano::demo).
    void gravarDemo()
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("origem");
        QDir(dir.path()).mkdir("destino");
        gravacoes.clear();
        for (const QString &nome :
             QDir(pastaDemo()).entryList({"*.mp3"}, QDir::Files, QDir::Name)) {
            ASSERT_TRUE(
                QFile::copy(QDir(pastaDemo()).filePath(nome), dir.filePath("origem/" + nome)));
            gravacoes << nome;
        }
        ASSERT_EQ(gravacoes.size(), 3);
        config.pastaOrigem = dir.filePath("origem");
        config.pastaDestino = dir.filePath("destino");
        config.lamePath = encoder();
        config.macro =
            QStringLiteral("#DataIniAudio-#IntervaloGravacao–executado#HorarioInsercaoSpot.mp3");
    }

    // The demo row of an airing P seconds into the covering recording, with
    // the figures the search's header reader gives.
    void linhaDemo(int P)
    {
        TMPEGaudio leitor;
        const TInfoArquivo info = LerInformacoesDoArquivo(leitor, config.pastaOrigem, gravacoes[1]);
        linhaEm(kInicioDemo.addSecs(kDuracaoDemo + P), QString::number(P), qint64(info.Duracao),
                info.SampleRate, info.BitRate);
    }

    clipes::TResumo gerar()
    {
        clipes::TEventos eventos;
        eventos.log = [this](const QString &l) { log << l; };
        eventos.pump = [this] { ++bombeadas; };
        return clipes::GerarClipes(*tabela, config, eventos);
    }

    QStringList clipesGerados() const
    {
        return QDir(config.pastaDestino).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QStringList gravacoes;
    int taxa = 44100;
    std::unique_ptr<TModeloIrradiacoes> tabela{R::novaTabela()};
    clipes::TConfig config;
    QStringList log;
    int bombeadas = 0;
};

struct Janela
{
    const char *nome;
    int P, A, D;
    int segundos; // the clip's length
    int inicio;   // its start, seconds from the covering recording's start
};

struct Formato
{
    int taxa, canais;
};

class GeracaoClipesExatoTest : public GeracaoClipesTest,
                               public ::testing::WithParamInterface<std::tuple<Formato, Janela>>
{
};

// The clip's length is the window to the sample, its first sample is the
// airing's moment minus the before-time, and every second along it carries
// the time code it should: no gap and no repeat at the joins.
TEST_P(GeracaoClipesExatoTest, ClipIsTheWindowExactlyAndContinuous)
{
    const auto [formato, janela] = GetParam();
    gravar(formato.taxa, formato.canais);
    config.tempoAntes = janela.A;
    config.tempoDepois = janela.D;
    linha(janela.P);

    const clipes::TResumo resumo = gerar();
    EXPECT_EQ(resumo.gerados, 1) << log.join('\n').toStdString();
    ASSERT_EQ(clipesGerados().size(), 1) << log.join('\n').toStdString();
    const QString clipe = QDir(config.pastaDestino).filePath(clipesGerados().first());
    ASSERT_EQ(resumo.linhas.size(), 1);
    EXPECT_EQ(resumo.linhas[0].arquivo, clipesGerados().first());
    EXPECT_NEAR(resumo.linhas[0].inicioNoEixo, janela.inicio, 0.001)
        << "the proof places the spot by it";

    EXPECT_EQ(Mp3Fixture::decodedLength(clipe), std::int64_t(janela.segundos) * formato.taxa);
    const Mp3Fixture::Pcm pcm = Mp3Fixture::decode(clipe);
    EXPECT_EQ(pcm.sampleRate, formato.taxa);
    const double inicio =
        Mp3Fixture::secondsOfDay(QDateTime(kDia, kInicioAnterior)) + kDuracao + janela.inicio;
    for (int s = 0; s < janela.segundos; ++s) {
        const auto t = Mp3Fixture::timeCodeAt(pcm, std::int64_t(s) * formato.taxa);
        ASSERT_TRUE(t) << "no time code at " << s << " s";
        EXPECT_NEAR(*t, inicio + s, 0.001) << "at " << s << " s of the clip";
    }
    EXPECT_GT(bombeadas, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, GeracaoClipesExatoTest,
    ::testing::Combine(::testing::Values(Formato{44100, 2}, Formato{48000, 2}, Formato{44100, 1}),
                       ::testing::Values(Janela{"DentroDaCobertura", 4, 2, 2, 4, 2},
                                         Janela{"AnteriorECobertura", 2, 4, 2, 6, -2},
                                         Janela{"CoberturaEProxima", 6, 2, 4, 6, 4},
                                         Janela{"AsTres", 4, 6, 6, 12, -2},
                                         Janela{"AnteriorMaisCurtaQueSuaParte", 2, 12, 2, 12, -8},
                                         Janela{"AlemDasTres", 4, 20, 20, 24, -8})),
    [](const auto &info) {
        const Formato f = std::get<0>(info.param);
        return std::string(std::get<1>(info.param).nome) + "_" + std::to_string(f.taxa) +
               (f.canais == 1 ? "_mono" : "_estereo");
    });

TEST_F(GeracaoClipesTest, NamesTheClipByTheMacroAndLogsOneLinePerClip)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 2;
    config.descricao = QStringLiteral("AC/DC ");
    linha(4);
    tabela->setValor(linha(5), R::ARQUIVO_CERTO, R::SEM_GRAVACAO);
    tabela->setAtual(1);

    const clipes::TResumo resumo = gerar();
    EXPECT_EQ(resumo.gerados, 1);
    EXPECT_EQ(resumo.falhas, 0);
    const QString nome = QStringLiteral("AC-DC 01-03-16-10h00-10h00–executado10h00.mp3");
    EXPECT_EQ(clipesGerados(), QStringList{nome});
    EXPECT_EQ(log, QStringList{QStringLiteral("  >> ") + nome + QStringLiteral("...")});
    EXPECT_EQ(tabela->atual(), 0);
    // One outcome per row, for the proof.
    using TSituacao = clipes::TResultadoLinha::Situacao;
    ASSERT_EQ(resumo.linhas.size(), 2);
    EXPECT_EQ(resumo.linhas[0].situacao, TSituacao::Gerado);
    EXPECT_EQ(resumo.linhas[0].arquivo, nome);
    EXPECT_EQ(resumo.linhas[1].situacao, TSituacao::SemGravacao);
}

TEST_F(GeracaoClipesTest, AClipThatCannotBeWrittenGetsASecondLineSayingWhy)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 4;
    const struct
    {
        const char *caso;
        std::function<void()> preparar;
        QString motivo;
    } casos[] = {
        {"covering recording missing",
         [&] { QFile::remove(QDir(config.pastaOrigem).filePath(gravacoes[1])); },
         QStringLiteral("não existe ou não pode ser lida")},
        {"encoder missing", [&] { config.lamePath = dir.filePath("Encoders/lame"); },
         QStringLiteral("o codificador não pôde ser iniciado")},
        {"destination missing", [&] { config.pastaDestino = dir.filePath("nao-existe"); },
         QStringLiteral("pasta de destino inexistente")},
        {"no destination", [&] { config.pastaDestino.clear(); },
         QStringLiteral("pasta de destino inexistente")},
        {"destination not writable", [&] { config.pastaDestino = "/proc"; },
         QStringLiteral("o codificador terminou com o código")},
    };
    for (const auto &c : casos) {
        gravar();
        config.tempoAntes = config.tempoDepois = 4;
        tabela->clear();
        log.clear();
        linha(2); // reaches 2 s into the previous recording
        c.preparar();
        const clipes::TResumo resumo = gerar();
        EXPECT_EQ(resumo.falhas, 1) << c.caso;
        ASSERT_EQ(log.size(), 2) << c.caso << ": " << log.join('\n').toStdString();
        EXPECT_TRUE(log[0].startsWith("  >> ")) << c.caso;
        EXPECT_TRUE(log[1].startsWith("  !! Falha ao gerar ")) << c.caso;
        EXPECT_TRUE(log[1].contains(c.motivo)) << c.caso << ": " << log[1].toStdString();
        EXPECT_TRUE(QDir(dir.filePath("destino")).entryList(QDir::Files).isEmpty()) << c.caso;
        ASSERT_EQ(resumo.linhas.size(), 1) << c.caso;
        EXPECT_EQ(resumo.linhas[0].situacao, clipes::TResultadoLinha::Situacao::Falhou) << c.caso;
        EXPECT_TRUE(c.motivo.isEmpty() || resumo.linhas[0].motivo.contains(c.motivo)) << c.caso;
    }
}

TEST_F(GeracaoClipesTest, AMissingNextRecordingFailsTheClipAndLeavesNoFile)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 2;
    tabela->setValor(linha(7), R::COM_TEMPO, "00:02"); // the spot runs into the next recording
    QFile::remove(QDir(config.pastaOrigem).filePath(gravacoes[2]));
    EXPECT_EQ(gerar().falhas, 1);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].contains(gravacoes[2])) << log[1].toStdString();
    EXPECT_TRUE(QDir(config.pastaDestino).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GeracaoClipesTest, AConversionErrorEndsTheRunOnItsRow)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 1;
    linha(4);
    tabela->setValor(linha(4), R::HOR_HORTOCADO, QStringLiteral("4,5"));
    linha(4);
    try {
        gerar();
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("'4,5'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(log.size(), 1); // the first clip only; no clip was under way at the error
    EXPECT_EQ(clipesGerados().size(), 1);
    EXPECT_EQ(tabela->atual(), 1);
}

TEST_F(GeracaoClipesTest, ASpotLengthErrorClosesTheClipUnderWayFirst)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 1;
    tabela->setValor(linha(4), R::COM_TEMPO, QStringLiteral("44,1"));
    EXPECT_THROW(gerar(), std::runtime_error);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("  >> "));
    EXPECT_TRUE(clipesGerados().isEmpty());
}

// A text of the database that cannot be read stops the run with a fault
// (a std::runtime_error) that names the airing, as the search names it.
TEST_F(GeracaoClipesTest, ADataErrorNamesItsAiring)
{
    const struct
    {
        const char *campo;
        const char *valor;
        const char *hora; // as the message names the airing
    } casos[] = {{"COM_TEMPO", "44,1", "10:00:12"}, {"HOR_HORTOCADO", "4,5", "4,5"}};
    gravar();
    for (const auto &c : casos) {
        tabela->clear();
        const int l = linha(4);
        tabela->setValor(l, R::HOR_CODIGO, 7);
        tabela->setValor(l, QString::fromLatin1(c.campo), QString::fromLatin1(c.valor));
        const QString esperado =
            QStringLiteral("Irradiação 7 de 01/03/2016 às %1: '%2' ")
                .arg(QString::fromLatin1(c.hora), QString::fromLatin1(c.valor));
        try {
            gerar();
            ADD_FAILURE() << c.campo << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(esperado)) << e.what();
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.campo << ": not a runtime_error: " << e.what();
        }
    }
}

// What a damaged archive or a failing encoder may do to one clip.
struct Cenario
{
    QString origem;        // the recordings' folder
    QStringList gravacoes; // previous, covering, next
    clipes::TConfig &config;
    QString pasta;              // a scratch folder for fake encoders
    TModeloIrradiacoes &tabela; // its one row
    int P = 2;                  // the airing, seconds into the covering recording
    double tolerancia = 0.03;
    QString caminho(int i) const { return QDir(origem).filePath(gravacoes[i]); }
};

void escrever(const QString &caminho, const QByteArray &dados)
{
    QFile::remove(caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// A fake encoder: a shell script given the encoder's arguments.
void encoderFalso(Cenario &c, const QByteArray &corpo)
{
    const QString script = QDir(c.pasta).filePath(QStringLiteral("lame-falso"));
    escrever(script, "#!/bin/sh\nfor a; do saida=$a; done\n" + corpo + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    c.config.lamePath = script;
}

// A recording rewritten under its own name.
void regravar(Cenario &c, int i, Mp3Fixture::Recording r)
{
    const auto horario = QDateTime(kDia, kInicioAnterior).addSecs(i * kDuracao);
    r.start = horario;
    r.name = c.gravacoes[i];
    QFile::remove(c.caminho(i));
    Mp3Fixture(c.origem).write(r);
}

struct Dano
{
    const char *nome;
    void (*preparar)(Cenario &);
    const char *falha = nullptr; // the failure line holds it; none: a right clip
    const char *aviso = nullptr; // a log line that must be there
    bool exato = true;           // a right clip is the window to the sample
    // As on the demo station: 10-minute recordings from 07:00, the airing
    // 310 s into the covering one, its row filled by the header reader as
    // the search fills it (after the damage).
    bool demo = false;
};

QByteArray bytesAleatorios(qsizetype n, std::uint32_t x)
{
    QByteArray dados(n, 0);
    for (char &b : dados)
        b = char((x = x * 1103515245u + 12345u) >> 24);
    return dados;
}

// Bytes of the covering demo recording around second `s` (128 kbit/s).
qint64 byteDoSegundo(double s)
{
    return qint64(s * 16000);
}

void sobrescrever(const QString &caminho, qint64 em, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(em));
    f.write(dados);
}

class ArquivoDanificadoTest : public GeracaoClipesTest, public ::testing::WithParamInterface<Dano>
{
};

// Each damage gives either the right clip or a loud failure, and after a
// failure no file stays in the destination, not even a temporary one.
TEST_P(ArquivoDanificadoTest, GivesTheRightClipOrFailsLoudly)
{
    const Dano &d = GetParam();
    if (d.demo)
        gravarDemo();
    else
        gravar();
    config.tempoAntes = config.tempoDepois = 4;
    audio::TEncoder::SetLimiteSemLeitura(500);
    if (!d.demo)
        linha(2); // the last 2 s of the previous recording, 6 s of the covering one: 8 s
    Cenario c{config.pastaOrigem, gravacoes, config, dir.path(), *tabela};
    if (d.demo) {
        c.P = 310;
        c.tolerancia = 0.001;
    }
    d.preparar(c);
    if (d.demo)
        linhaDemo(c.P);
    TCacheDuracoes::UsarArquivoDoPrograma(QString());

    const clipes::TResumo resumo = gerar();
    audio::TEncoder::SetLimiteSemLeitura(60000);
    const std::string texto = log.join('\n').toStdString();
    if (d.aviso) {
        EXPECT_EQ(log.filter(QString::fromUtf8(d.aviso)).size(), 1) << texto;
    }
    if (d.falha) {
        EXPECT_EQ(resumo.falhas, 1) << texto;
        ASSERT_EQ(log.filter("  !! Falha ao gerar ").size(), 1) << texto;
        EXPECT_TRUE(log.filter("  !! Falha ao gerar ").first().contains(QString::fromUtf8(d.falha)))
            << texto;
        EXPECT_TRUE(QDir(config.pastaDestino)
                        .entryList(QDir::Files | QDir::Hidden | QDir::System)
                        .isEmpty());
        return;
    }
    EXPECT_EQ(resumo.gerados, 1) << texto;
    ASSERT_EQ(QDir(config.pastaDestino).entryList(QDir::Files | QDir::Hidden).size(), 1) << texto;
    if (!d.exato)
        return;
    const QString clipe = QDir(config.pastaDestino).filePath(clipesGerados().first());
    const Mp3Fixture::Pcm pcm = Mp3Fixture::decode(clipe);
    // The encoder lowers the rate of a clip at a low (variable) bit rate.
    const int taxaClipe = pcm.sampleRate;
    if (!d.demo) {
        EXPECT_EQ(taxaClipe, 44100);
    }
    const int segundos = config.tempoAntes + config.tempoDepois;
    EXPECT_EQ(Mp3Fixture::decodedLength(clipe), std::int64_t(segundos) * taxaClipe);
    const double inicio =
        d.demo ? Mp3Fixture::secondsOfDay(QDateTime(kDia, kInicioDemo)) + kDuracaoDemo + c.P -
                     config.tempoAntes
               : Mp3Fixture::secondsOfDay(QDateTime(kDia, kInicioAnterior)) + kDuracao - 2;
    for (int s = 0; s < segundos; ++s) {
        const auto t = Mp3Fixture::timeCodeAt(pcm, std::int64_t(s) * taxaClipe);
        ASSERT_TRUE(t) << "no time code at " << s << " s";
        // A recording without an Info frame keeps its encoder delay (25 ms):
        // nothing tells the decoder about it.
        EXPECT_NEAR(*t, inicio + s, c.tolerancia) << "at " << s << " s of the clip";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Danos, ArquivoDanificadoTest,
    ::testing::Values(
        Dano{"CoberturaVazia", [](Cenario &c) { escrever(c.caminho(1), {}); }, "010316100008a"},
        Dano{"CoberturaComBytesAleatorios",
             [](Cenario &c) {
                 QByteArray dados(200000, 0);
                 std::uint32_t x = 12345;
                 for (char &b : dados)
                     b = char((x = x * 1103515245u + 12345u) >> 24);
                 escrever(c.caminho(1), dados);
             },
             "010316100008a"},
        Dano{"CoberturaDeTexto", [](Cenario &c) { escrever(c.caminho(1), QByteArray(5000, 'a')); },
             "010316100008a"},
        Dano{"CoberturaEhPasta",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 QDir().mkpath(c.caminho(1));
             },
             "010316100008a"},
        Dano{"CoberturaEhFifo",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 ASSERT_EQ(::mkfifo(QFile::encodeName(c.caminho(1)).constData(), 0600), 0);
             },
             "010316100008a"},
        Dano{"CoberturaEhWav",
             [](Cenario &c) {
                 QByteArray wav("RIFF\x24\x71\x02\x00WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0"
                                "\x10\xb1\x02\0\x04\0\x10\0data\0\x71\x02\0",
                                44);
                 wav.append(QByteArray(160000, '\x11'));
                 escrever(c.caminho(1), wav);
             },
             "010316100008a"},
        Dano{"CoberturaTerminaAntesDaIrradiacao",
             [](Cenario &c) { regravar(c, 1, {.seconds = 1}); }, "tem só 1,0 s"},
        // It still holds the airing: the clip stops where its audio does.
        Dano{"CoberturaCortadaDepoisDaIrradiacao",
             [](Cenario &c) { regravar(c, 1, {.seconds = 4}); }, nullptr, "contém só de", false},
        Dano{"DanoNoMeioDaCobertura",
             [](Cenario &c) {
                 QFile f(c.caminho(1));
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 f.seek(f.size() / 3);
                 f.write(QByteArray(4096, '\x5a'));
             },
             nullptr, "danificada", false},
        Dano{"AnteriorA48kHz",
             [](Cenario &c) { regravar(c, 0, {.seconds = kDuracao, .sampleRate = 48000}); },
             nullptr, "48000 Hz: convertida para 44100 Hz"},
        Dano{"GravacoesMono64kbps",
             [](Cenario &c) {
                 for (int i = 0; i < 3; ++i)
                     regravar(c, i, {.seconds = kDuracao, .channels = 1, .bitRate = 64});
                 c.tabela.setValor(0, R::BITRARE, QStringLiteral("64"));
             }},
        Dano{"AnteriorSemQuadroInfo",
             [](Cenario &c) { regravar(c, 0, {.seconds = kDuracao, .infoTag = false}); }},
        Dano{"EncoderSaiSemGravar", [](Cenario &c) { encoderFalso(c, "cat > /dev/null; exit 0"); },
             "sem gravar o arquivo"},
        Dano{"EncoderGravaArquivoVazio",
             [](Cenario &c) { encoderFalso(c, "cat > /dev/null; : > \"$saida\""); },
             "arquivo vazio"},
        Dano{"EncoderMorreNoMeio",
             [](Cenario &c) { encoderFalso(c, "head -c 1000 > \"$saida\"; exit 3"); },
             "o codificador"},
        Dano{"EncoderParaDeLer", [](Cenario &c) { encoderFalso(c, "exec sleep 30"); },
             "não recebeu áudio"},
        // The demo station's layout: each kind of unreadable covering recording.
        Dano{"DemoCoberturaVazia", [](Cenario &c) { escrever(c.caminho(1), {}); },
             "010316071000a", nullptr, true, true},
        Dano{"DemoCoberturaDeUmaLinhaDeTexto",
             [](Cenario &c) { escrever(c.caminho(1), "010316071000a010316072000\n"); },
             "010316071000a", nullptr, true, true},
        Dano{"DemoCoberturaEhPasta",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 QDir().mkpath(c.caminho(1));
             },
             "010316071000a", nullptr, true, true},
        Dano{"DemoCoberturaEhFifo",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 ASSERT_EQ(::mkfifo(QFile::encodeName(c.caminho(1)).constData(), 0600), 0);
             },
             "010316071000a", nullptr, true, true},
        Dano{"DemoCoberturaEhWav",
             [](Cenario &c) {
                 QByteArray wav("RIFF\x24\x71\x02\x00WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0"
                                "\x10\xb1\x02\0\x04\0\x10\0data\0\x71\x02\0",
                                44);
                 escrever(c.caminho(1), wav + bytesAleatorios(1200000, 5));
             },
             "010316071000a", nullptr, true, true},
        Dano{"DemoCoberturaComBytesAleatorios",
             [](Cenario &c) { escrever(c.caminho(1), bytesAleatorios(1200000, 12345)); },
             "010316071000a", nullptr, true, true},
        // Cut after encoding: its Info frame still says 600 s.
        Dano{"DemoCoberturaCortadaDepoisDeCodificada",
             [](Cenario &c) {
                 QFile f(c.caminho(1));
                 ASSERT_TRUE(f.resize(byteDoSegundo(150)));
                 c.P = 200;
                 c.config.tempoAntes = 60;
             },
             "s de áudio, menos que os", nullptr, true, true},
        Dano{"DemoZeros64KBAntesDaIrradiacao",
             [](Cenario &c) {
                 sobrescrever(c.caminho(1), byteDoSegundo(100), QByteArray(65536, '\0'));
             },
             nullptr, nullptr, true, true},
        Dano{"DemoZeros64KBSobreAIrradiacao",
             [](Cenario &c) {
                 sobrescrever(c.caminho(1), byteDoSegundo(308), QByteArray(65536, '\0'));
             },
             "danificada", nullptr, true, true},
        Dano{"DemoLixoInserido4KB",
             [](Cenario &c) {
                 QFile f(c.caminho(1));
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 QByteArray tudo = f.readAll();
                 tudo.insert(byteDoSegundo(100), bytesAleatorios(4096, 77));
                 f.seek(0);
                 f.write(tudo);
             },
             nullptr, nullptr, true, true},
        Dano{"DemoVbrComDano",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 ASSERT_TRUE(QFile::copy(QDir(pastaDemo()).filePath("vbr/" + c.gravacoes[1]),
                                         c.caminho(1)));
                 QFile f(c.caminho(1));
                 sobrescrever(c.caminho(1), f.size() / 6, bytesAleatorios(20480, 3));
             },
             nullptr, nullptr, true, true},
        Dano{"DemoVbrComDoisDanos",
             [](Cenario &c) {
                 QFile::remove(c.caminho(1));
                 ASSERT_TRUE(QFile::copy(QDir(pastaDemo()).filePath("vbr/" + c.gravacoes[1]),
                                         c.caminho(1)));
                 QFile f(c.caminho(1));
                 sobrescrever(c.caminho(1), f.size() / 6, QByteArray(8192, '\0'));
                 sobrescrever(c.caminho(1), f.size() / 3, QByteArray(8192, '\0'));
             },
             "o tempo depois disso não é exato", nullptr, true, true},
        // A length kept for a recording of the same name, size and time in
        // another folder (the covering one without its Info frame).
        Dano{"DemoCacheDeOutraPasta",
             [](Cenario &c) {
                 const auto inicio = mpeg::LerInicio(mpeg::CabecaDoArquivo(c.caminho(1)));
                 ASSERT_TRUE(inicio && inicio->info);
                 QFile f(c.caminho(1));
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 const QByteArray semInfo = f.readAll().mid(inicio->quadro.tamanho);
                 f.close();
                 escrever(c.caminho(1), semInfo);
                 const QDateTime hora = QFileInfo(c.caminho(1)).lastModified();
                 const QString outra = QDir(c.pasta).filePath("outra");
                 QDir().mkpath(outra);
                 const QString copia = QDir(outra).filePath(c.gravacoes[1]);
                 escrever(copia, semInfo);
                 QFile g(copia);
                 ASSERT_TRUE(g.open(QIODevice::ReadWrite));
                 ASSERT_TRUE(g.setFileTime(hora, QFileDevice::FileModificationTime));
                 g.close();
                 TCacheDuracoes::UsarArquivoDoPrograma(QDir(c.pasta).filePath("duracoes"));
                 TCacheDuracoes::DoPrograma()->guardar(copia, 100 * 44100);
                 c.tolerancia = 0.03; // without its Info frame, the encoder delay stays
             },
             nullptr, nullptr, true, true}),
    [](const auto &info) { return std::string(info.param.nome); });

// A rerun that fails leaves the earlier good clip as it was: the next
// recording gone under the spot's end, or the covering one become unreadable
// (the search then gives it a length of 0; it was dropped from the plan and
// the clip replaced by one without the airing).
TEST_F(GeracaoClipesTest, AFailingRerunKeepsTheEarlierClip)
{
    const struct
    {
        const char *caso;
        int gravacao; // the recording that breaks
        bool texto;   // made a line of text (else removed)
    } casos[] = {{"next removed", 2, false}, {"covering made text", 1, true}};
    for (const auto &c : casos) {
        gravar();
        config.tempoAntes = config.tempoDepois = 2;
        tabela->clear();
        tabela->setValor(linha(7), R::COM_TEMPO, "00:02");
        QDir(config.pastaDestino).removeRecursively();
        QDir().mkpath(config.pastaDestino);
        ASSERT_EQ(gerar().gerados, 1) << c.caso;
        const QString clipe = QDir(config.pastaDestino).filePath(clipesGerados().first());
        QFile f(clipe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();

        const QString quebrada = QDir(config.pastaOrigem).filePath(gravacoes[c.gravacao]);
        if (c.texto) {
            escrever(quebrada, "uma linha de texto\n");
            tabela->setValor(0, R::DURACAO, QStringLiteral("0"));
        } else {
            QFile::remove(quebrada);
        }
        log.clear();
        EXPECT_EQ(gerar().falhas, 1) << c.caso << ": " << log.join('\n').toStdString();
        ASSERT_EQ(log.filter("  !! Falha ao gerar ").size(), 1) << c.caso;
        EXPECT_TRUE(log.filter("  !! Falha ao gerar ").first().contains(gravacoes[c.gravacao]))
            << c.caso;
        EXPECT_TRUE(log.filter(" contém só de ").isEmpty()) << c.caso;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes) << c.caso;
        EXPECT_EQ(QDir(config.pastaDestino).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << c.caso;
    }
}

// Boxes at 12 and 11 minutes over recordings of 10 take four recordings; here
// 12 and 11 s over recordings of 8: the clip is the whole window, to the sample.
TEST_F(GeracaoClipesTest, AClipTakesAsManyRecordingsAsItsWindowNeeds)
{
    gravar(44100, 2, 5);
    config.tempoAntes = 12;
    config.tempoDepois = 11;
    const int l = linha(1);
    tabela->setValor(l, R::HOR_HORTOCADO,
                     kInicioAnterior.addSecs(2 * kDuracao + 1).toString("HH:mm:ss"));
    tabela->setValor(l, R::ARQUIVO_ANTERIOR, gravacoes[1]);
    tabela->setValor(l, R::ARQUIVO_CERTO, gravacoes[2]);
    tabela->setValor(l, R::ARQUIVO_PROXIMO, gravacoes[3]);

    const clipes::TResumo resumo = gerar();
    ASSERT_EQ(resumo.gerados, 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(resumo.linhas[0].parte.isEmpty()) << resumo.linhas[0].parte.toStdString();
    const QString clipe = QDir(config.pastaDestino).filePath(clipesGerados().first());
    EXPECT_EQ(Mp3Fixture::decodedLength(clipe), std::int64_t(23) * 44100);
    const Mp3Fixture::Pcm pcm = Mp3Fixture::decode(clipe);
    const double inicio = Mp3Fixture::secondsOfDay(QDateTime(kDia, kInicioAnterior)) + 5;
    for (int s = 0; s < 23; ++s) {
        const auto t = Mp3Fixture::timeCodeAt(pcm, std::int64_t(s) * 44100);
        ASSERT_TRUE(t) << "no time code at " << s << " s";
        EXPECT_NEAR(*t, inicio + s, 0.001) << "at " << s << " s of the clip";
    }
}

// The rule every clip meets: it holds the airing's span (from the logged time
// less the precision factor to the spot's end) from readable audio at its
// place, or it fails naming the recording; what it lacks outside the span
// only shortens it, and the result says which part it holds.
struct Regra
{
    const char *nome;
    void (*preparar)(Cenario &);
    int P;
    const char *spot;
    int fator;
    const char *falha = nullptr; // the failure line holds it; none: a clip is written
    bool parte = false;          // the clip holds less than its window
    int danos = 0;               // damage named on the clip's row
};

class RegraDoClipeTest : public GeracaoClipesTest, public ::testing::WithParamInterface<Regra>
{
};

// 4 KB of garbage a third into the covering recording: about 2.7 s in.
void danificarCobertura(Cenario &c)
{
    QFile f(c.caminho(1));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 3);
    f.write(QByteArray(4096, '\x5a'));
}

TEST_P(RegraDoClipeTest, HoldsTheAiringOrFailsLoudly)
{
    const Regra &r = GetParam();
    gravar();
    config.tempoAntes = 4;
    config.tempoDepois = 4;
    config.fatorPrecisao = r.fator;
    const int l = linha(r.P);
    tabela->setValor(l, R::COM_TEMPO, QString::fromLatin1(r.spot));
    Cenario c{config.pastaOrigem, gravacoes, config, dir.path(), *tabela};
    if (r.preparar)
        r.preparar(c);

    const clipes::TResumo resumo = gerar();
    const std::string texto = log.join('\n').toStdString();
    ASSERT_EQ(resumo.linhas.size(), 1);
    const clipes::TResultadoLinha &linha = resumo.linhas[0];
    if (r.falha) {
        EXPECT_EQ(resumo.falhas, 1) << texto;
        ASSERT_EQ(log.filter("  !! Falha ao gerar ").size(), 1) << texto;
        EXPECT_TRUE(log.filter("  !! Falha ao gerar ").first().contains(QString::fromUtf8(r.falha)))
            << texto;
        EXPECT_TRUE(linha.motivo.contains(QString::fromUtf8(r.falha))) << texto;
        EXPECT_TRUE(QDir(config.pastaDestino)
                        .entryList(QDir::Files | QDir::Hidden | QDir::System)
                        .isEmpty());
        return;
    }
    EXPECT_EQ(resumo.gerados, 1) << texto;
    EXPECT_EQ(clipesGerados().size(), 1) << texto;
    EXPECT_EQ(!linha.parte.isEmpty(), r.parte) << texto;
    EXPECT_EQ(log.filter(" contém só de ").size(), r.parte ? 1 : 0) << texto;
    if (r.parte) {
        EXPECT_TRUE(log.contains("  !! " + linha.arquivo + " " + linha.parte)) << texto;
    }
    EXPECT_EQ(linha.danos.size(), r.danos) << texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RegraDoClipeTest,
    ::testing::Values(
        Regra{"Inteiro", nullptr, 2, "00:01", 0},
        // The demo's case: an unreadable covering recording of length 0 was
        // dropped and the next one glued on at the airing's place.
        Regra{"CoberturaDeTextoComDuracaoZero",
              [](Cenario &c) {
                  escrever(c.caminho(1), "uma linha de texto\n");
                  c.tabela.setValor(0, R::DURACAO, QStringLiteral("0"));
              },
              5, "00:01", 0, "010316100008a010316100016.mp3"},
        Regra{"CoberturaAusenteComDuracaoZero",
              [](Cenario &c) {
                  QFile::remove(c.caminho(1));
                  c.tabela.setValor(0, R::DURACAO, QStringLiteral("0"));
              },
              5, "00:01", 0, "010316100008a010316100016.mp3 não existe"},
        // The spot ends past the covering recording's audio.
        Regra{"CoberturaCortadaNoSpot", [](Cenario &c) { regravar(c, 1, {.seconds = 3}); }, 2,
              "00:02", 0, "tem só 3,0 s"},
        Regra{"CoberturaCortadaDepoisDoSpot", [](Cenario &c) { regravar(c, 1, {.seconds = 5}); }, 2,
              "00:02", 0, nullptr, true},
        // The precision factor moves the span's start into the previous recording.
        Regra{"FatorNaAnteriorAusente", [](Cenario &c) { QFile::remove(c.caminho(0)); }, 1, "00:01",
              2, "010316100000a010316100008.mp3 não existe"},
        Regra{"AnteriorAusente", [](Cenario &c) { QFile::remove(c.caminho(0)); }, 2, "00:01", 0,
              nullptr, true},
        Regra{"ProximaIlegivel", [](Cenario &c) { escrever(c.caminho(2), QByteArray(3000, 'x')); },
              5, "00:01", 0, nullptr, true},
        Regra{"SpotNaProximaIlegivel",
              [](Cenario &c) { escrever(c.caminho(2), QByteArray(3000, 'x')); }, 7, "00:02", 0,
              "010316100016a010316100024.mp3"},
        Regra{"DanoSobreASpot", danificarCobertura, 2, "00:02", 0, "dentro da irradiação"},
        Regra{"DanoForaDoSpot", danificarCobertura, 5, "00:01", 0, nullptr, false, 1}),
    [](const ::testing::TestParamInfo<Regra> &i) {
        return NomeCaso(QString::fromUtf8(i.param.nome));
    });

// Two airings of one minute: two clips, the second numbered, each logged
// under the name it was written with.
TEST_F(GeracaoClipesTest, TwoAiringsOfOneMinuteKeepTwoClips)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 1;
    linha(3);
    linha(5);
    EXPECT_EQ(gerar().gerados, 2);
    const QString nome = QStringLiteral("01-03-16-10h00-10h00–executado10h00");
    EXPECT_EQ(clipesGerados(), (QStringList{nome + ".mp3", nome + "_02.mp3"}));
    EXPECT_EQ(log, (QStringList{"  >> " + nome + ".mp3...", "  >> " + nome + "_02.mp3..."}));
}

// "Clipe no Inicio Medido": P from the measured start when there is one.
struct CasoPosicao
{
    const char *nome;
    const char *arquivoCerto;
    const char *audioInicio;
    bool noInicioMedido;
    qint64 esperado;
};

class GeracaoClipesPosicao : public ::testing::TestWithParam<CasoPosicao>
{
};

TEST_P(GeracaoClipesPosicao, PlacesTheWindowOnTheMeasuredStartWhenAsked)
{
    const CasoPosicao &c = GetParam();
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    const int linha = tabela->append();
    tabela->setValor(linha, R::ARQUIVO_CERTO, QString::fromUtf8(c.arquivoCerto));
    tabela->setValor(linha, R::POSICAO_TOCADO, QStringLiteral("125"));
    tabela->setValor(linha, R::AUDIO_INICIO, QString::fromLatin1(c.audioInicio));
    EXPECT_EQ(clipes::CalcularPosicaoDoClipe(tabela->irradiacao(linha), c.noInicioMedido),
              c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GeracaoClipesPosicao,
    ::testing::Values(
        CasoPosicao{"OpcaoDesligada", "010316120000a010316121000.mp3", "12:03:07.600", false, 125},
        CasoPosicao{"Medido", "010316120000a010316121000.mp3", "12:03:07.600", true, 187},
        CasoPosicao{"NaoConfirmado", "010316120000a010316121000.mp3", "", true, 125},
        CasoPosicao{"NaGravacaoAnterior", "010316120000a010316121000.mp3", "11:59:58.500", true,
                    -2},
        CasoPosicao{"NomeDeMinutos", "0103161200a0103161210.mp3", "12:10:01.000", true, 601},
        CasoPosicao{"AtravessaMeiaNoite", "010316000000a010316001000.mp3", "23:59:50.000", true,
                    -10},
        CasoPosicao{"SemGravacao", "Não houve gravação de censura", "12:03:07.600", true, 125}),
    [](const ::testing::TestParamInfo<CasoPosicao> &i) {
        return NomeCaso(QString::fromUtf8(i.param.nome));
    });

} // namespace

namespace {

// What a run leaves: every file of the destination (hidden ones too) with its bytes.
QMap<QString, QByteArray> conteudo(const QString &pasta)
{
    QMap<QString, QByteArray> arquivos;
    for (const QString &nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(pasta).filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        arquivos[nome] = f.readAll();
    }
    return arquivos;
}

// Clips made side by side are the clips made one at a time, byte for byte,
// with the same log in the same order and the grid following in row order:
// clips of several lengths (so that they finish out of order), a failure, a
// row without a recording, two clips of one minute and one at another rate.
TEST_F(GeracaoClipesTest, SideBySideWritesWhatOneAtATimeWritesInTheSameOrder)
{
    gravar();
    Mp3Fixture fx(config.pastaOrigem);
    // The recording after the last one, at another rate.
    const QString outraTaxa =
        QFileInfo(fx.write({.start = QDateTime(kDia, kInicioAnterior.addSecs(3 * kDuracao)),
                            .seconds = kDuracao,
                            .sampleRate = 22050}))
            .fileName();
    config.tempoAntes = 6;
    config.tempoDepois = 6;
    linha(1);
    linha(4);
    tabela->setValor(linha(5), R::ARQUIVO_CERTO, R::SEM_GRAVACAO);
    const int semArquivo = linha(6); // fails: its covering recording is not there
    tabela->setValor(semArquivo, R::ARQUIVO_CERTO, QStringLiteral("010316120000a010316120008.mp3"));
    tabela->setValor(semArquivo, R::HOR_HORTOCADO, QStringLiteral("12:00:06"));
    linha(7);
    const int outra = linha(3); // 3 s into the last recording, 1 s into the next one
    tabela->setValor(outra, R::HOR_HORTOCADO,
                     kInicioAnterior.addSecs(2 * kDuracao + 3).toString("HH:mm:ss"));
    tabela->setValor(outra, R::ARQUIVO_ANTERIOR, gravacoes[1]);
    tabela->setValor(outra, R::ARQUIVO_CERTO, gravacoes[2]);
    tabela->setValor(outra, R::ARQUIVO_PROXIMO, outraTaxa);
    linha(2);

    struct TRodada
    {
        QMap<QString, QByteArray> arquivos;
        QStringList log;
        QList<int> linhasAtuais;
        QList<clipes::TResultadoLinha::Situacao> situacoes;
    };
    const auto rodar = [&](int processos) {
        QDir(config.pastaDestino).removeRecursively();
        QDir().mkpath(config.pastaDestino);
        log.clear();
        config.processos = processos;
        TRodada r;
        const auto c = QObject::connect(tabela.get(), &TModeloIrradiacoes::atualChanged,
                                        [&](int l) { r.linhasAtuais << l; });
        const clipes::TResumo resumo = gerar();
        QObject::disconnect(c);
        r.arquivos = conteudo(config.pastaDestino);
        r.log = log;
        for (const auto &l : resumo.linhas)
            r.situacoes << l.situacao;
        return r;
    };
    const TRodada um = rodar(1);
    ASSERT_EQ(um.arquivos.size(), 5) << um.log.join('\n').toStdString();
    EXPECT_EQ(um.log.filter("  !! Falha ao gerar ").size(), 1);
    EXPECT_EQ(um.log.filter("convertida para 44100 Hz").size(), 1);
    for (const int processos : {2, 4}) {
        SCOPED_TRACE(processos);
        const TRodada varios = rodar(processos);
        EXPECT_EQ(varios.log, um.log);
        EXPECT_EQ(varios.situacoes, um.situacoes);
        EXPECT_EQ(varios.arquivos.keys(), um.arquivos.keys());
        for (const QString &nome : um.arquivos.keys())
            EXPECT_TRUE(varios.arquivos[nome] == um.arquivos[nome]) << nome.toStdString();
        // Rows as they finish, in order, and back on the first at the end.
        EXPECT_TRUE(std::is_sorted(varios.linhasAtuais.begin(), varios.linhasAtuais.end() - 1));
        EXPECT_EQ(varios.linhasAtuais.last(), 0);
    }
}

// "Cancelar" after the first clip: the finished clips stay whole, nothing of
// the others (no hidden file, no encoder left running), and the log says how
// many were made.
TEST_F(GeracaoClipesTest, CancelKeepsTheFinishedClipsAndLeavesNothingOfTheOthers)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 6;
    for (int i = 0; i < 6; ++i)
        linha(i + 1);
    config.processos = 2;
    clipes::TEventos eventos;
    eventos.log = [this](const QString &l) { log << l; };
    eventos.pump = [] {};
    eventos.cancelado = [this] { return !log.filter("  >> ").isEmpty(); };
    const clipes::TResumo resumo = clipes::GerarClipes(*tabela, config, eventos);

    EXPECT_TRUE(resumo.cancelado);
    ASSERT_GE(resumo.gerados, 1);
    ASSERT_LT(resumo.gerados, 6);
    EXPECT_EQ(log.last(),
              QStringLiteral("  !! Geração cancelada: %1 de 6 clipes gerados").arg(resumo.gerados));
    const QStringList arquivos =
        QDir(config.pastaDestino).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(arquivos.size(), resumo.gerados) << arquivos.join('\n').toStdString();
    for (const QString &nome : arquivos) {
        EXPECT_TRUE(log.contains("  >> " + nome + "...")) << nome.toStdString();
        EXPECT_EQ(Mp3Fixture::decodedLength(QDir(config.pastaDestino).filePath(nome)), 12 * 44100);
    }
    ASSERT_EQ(resumo.linhas.size(), 6);
    EXPECT_EQ(resumo.linhas.last().situacao, clipes::TResultadoLinha::Situacao::Falhou);
    // Every encoder was reaped.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The recordings around do not reach the start of the window: the clip is
// cut there, and its line says which part it holds.
TEST_F(GeracaoClipesTest, AClipShorterThanItsWindowSaysWhichPartItHolds)
{
    gravar();
    config.tempoAntes = 14;
    config.tempoDepois = 2;
    linha(2);
    const clipes::TResumo resumo = gerar();
    EXPECT_EQ(resumo.gerados, 1);
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    const QString nome = clipesGerados().value(0);
    EXPECT_EQ(log[1], "  !! " + nome + " " + resumo.linhas[0].parte) << "the proof's row says it";
    EXPECT_EQ(log[1], "  !! " + nome +
                          " contém só de 10:00:00 a 10:00:12: as gravações não cobrem todo o "
                          "intervalo de 09:59:56 a 10:00:12");
}

} // namespace
