#include "audit/GeracaoClipes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"

#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

namespace R = RelIrradiacao;

constexpr int kDuracao = 8; // seconds of each recording
const QDate kDia(2016, 3, 1);
const QTime kInicioAnterior(10, 0, 0);

QString encoder() { return QStringLiteral(ZELTA_ENCODER_LINK); }

// Three consecutive recordings (previous, covering, next) and a results table.
class GeracaoClipesTest : public ::testing::Test
{
protected:
    void gravar(int taxa = 44100, int canais = 2)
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
        for (const QString &caminho : fx.writeSeries(r, 3))
            gravacoes << QFileInfo(caminho).fileName();
        this->taxa = taxa;
        config.pastaOrigem = dir.filePath("origem");
        config.pastaDestino = dir.filePath("destino");
        config.lamePath = encoder();
        config.macro = QStringLiteral("#DataIniAudio-#IntervaloGravacao–executado#HorarioInsercaoSpot.mp3");
        config.titulo = QStringLiteral("Rádio São João");
        config.qtdArquivosAnalisar = 3;
    }

    // A row of an airing P seconds into the covering recording.
    int linha(int P, const QString &posicao = {})
    {
        const int l = tabela->append();
        const QTime tocado = kInicioAnterior.addSecs(kDuracao + P);
        tabela->setValor(l, R::HOR_DATA, QDateTime(kDia, QTime(0, 0), Qt::UTC));
        tabela->setValor(l, R::HOR_HORTOCADO, tocado.toString("HH:mm:ss"));
        tabela->setValor(l, R::ARQUIVO_ANTERIOR, gravacoes[0]);
        tabela->setValor(l, R::ARQUIVO_CERTO, gravacoes[1]);
        tabela->setValor(l, R::ARQUIVO_PROXIMO, gravacoes[2]);
        tabela->setValor(l, R::POSICAO_TOCADO, posicao.isNull() ? QString::number(P) : posicao);
        tabela->setValor(l, R::DURACAO, QString::number(kDuracao));
        tabela->setValor(l, R::SAMPLERATE, QString::number(taxa));
        tabela->setValor(l, R::BITRARE, "128");
        return l;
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
    std::unique_ptr<TMemTable> tabela{R::novaTabela()};
    clipes::TConfig config;
    QStringList log;
    int bombeadas = 0;
};

struct Janela
{
    const char *nome;
    int qtd, P, A, D;
    int segundos;    // the clip's length
    int inicio;      // its start, seconds from the covering recording's start
};

struct Formato
{
    int taxa, canais;
};

class ClipeExatoTest : public GeracaoClipesTest,
                       public ::testing::WithParamInterface<std::tuple<Formato, Janela>>
{
};

// The clip's length is the window to the sample, its first sample is the
// airing's moment minus the before-time, and every second along it carries
// the time code it should: no gap and no repeat at the joins.
TEST_P(ClipeExatoTest, ClipIsTheWindowExactlyAndContinuous)
{
    const auto [formato, janela] = GetParam();
    gravar(formato.taxa, formato.canais);
    config.tempoAntes = janela.A;
    config.tempoDepois = janela.D;
    config.qtdArquivosAnalisar = janela.qtd;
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
    const double inicio = Mp3Fixture::secondsOfDay(QDateTime(kDia, kInicioAnterior)) + kDuracao + janela.inicio;
    for (int s = 0; s < janela.segundos; ++s) {
        const auto t = Mp3Fixture::timeCodeAt(pcm, std::int64_t(s) * formato.taxa);
        ASSERT_TRUE(t) << "no time code at " << s << " s";
        EXPECT_NEAR(*t, inicio + s, 0.001) << "at " << s << " s of the clip";
    }
    EXPECT_GT(bombeadas, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, ClipeExatoTest,
    ::testing::Combine(::testing::Values(Formato{44100, 2}, Formato{48000, 2}, Formato{44100, 1}),
                       ::testing::Values(Janela{"DentroDaCobertura", 3, 4, 2, 2, 4, 2},
                                         Janela{"AnteriorECobertura", 3, 2, 4, 2, 6, -2},
                                         Janela{"CoberturaEProxima", 2, 6, 2, 4, 6, 4},
                                         Janela{"AsTres", 3, 4, 6, 6, 12, -2},
                                         Janela{"AnteriorMaisCurtaQueSuaParte", 3, 2, 12, 2, 12,
                                                -8},
                                         Janela{"SoACoberturaCortada", 1, 4, 6, 6, 8, 0})),
    [](const auto &info) {
        const Formato f = std::get<0>(info.param);
        return std::string(std::get<1>(info.param).nome) + "_" + std::to_string(f.taxa)
               + (f.canais == 1 ? "_mono" : "_estereo");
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
        {"previous recording not named", [&] { tabela->setValor(0, R::ARQUIVO_ANTERIOR, QString()); },
         QStringLiteral("não há gravação anterior")},
        {"previous recording missing",
         [&] { QFile::remove(QDir(config.pastaOrigem).filePath(gravacoes[0])); },
         QStringLiteral("gravação inexistente ou ilegível")},
        {"encoder missing", [&] { config.lamePath = dir.filePath("Encoders/lame"); },
         QStringLiteral("o codificador não pôde ser iniciado")},
        {"destination missing", [&] { config.pastaDestino = dir.filePath("nao-existe"); },
         QStringLiteral("pasta de destino inexistente")},
        {"no destination", [&] { config.pastaDestino.clear(); }, QStringLiteral("pasta de destino inexistente")},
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

TEST_F(GeracaoClipesTest, AMissingNextRecordingLeavesThePartAndSaysTheClipIsIncomplete)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 2;
    linha(7);
    QFile::remove(QDir(config.pastaOrigem).filePath(gravacoes[2]));
    EXPECT_EQ(gerar().falhas, 1);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].contains(gravacoes[2])) << log[1].toStdString();
    ASSERT_EQ(clipesGerados().size(), 1);
    EXPECT_EQ(Mp3Fixture::decodedLength(QDir(config.pastaDestino).filePath(clipesGerados()[0])),
              std::int64_t(3) * 44100); // 5 s to 8 s of the covering recording
}

TEST_F(GeracaoClipesTest, AConversionErrorEndsTheRunOnItsRow)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 1;
    linha(4);
    linha(4, QStringLiteral("4,5"));
    linha(4);
    try {
        gerar();
        FAIL() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("'4,5'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(log.size(), 1); // the first clip only; no clip was under way at the error
    EXPECT_EQ(clipesGerados().size(), 1);
    EXPECT_EQ(tabela->atual(), 1);
}

TEST_F(GeracaoClipesTest, ASampleRateErrorClosesTheClipUnderWayFirst)
{
    gravar();
    config.tempoAntes = config.tempoDepois = 1;
    tabela->setValor(linha(4), R::SAMPLERATE, QStringLiteral("44,1"));
    EXPECT_THROW(gerar(), std::invalid_argument);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("  >> "));
    EXPECT_TRUE(clipesGerados().isEmpty());
}

} // namespace
