/*
 * Builds a small demo station with real recordings, a database and settings, and then runs the
 * program's own search, clip and audio check on it. EstacaoDemoTest makes the station once in a
 * temporary folder, and its tests share the paths kept in estacao. The tests read the settings
 * file or those paths, query the database, and compare the results with the spots listed by
 * demo::Spots. Clips are judged by loudness and by the strength of single notes in the decoded
 * sound. The EstacaoDemoInsercoes tests need no audio: they check the plan of insertions that
 * demo::Insercoes makes for the default period.
 */
#include "demo/EstacaoDemo.h"
#include "demo/SinalDemo.h"

#include "archive/NomeGravacao.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/U_Funcoes.h"
#include "conferencia/ConferenciaTabela.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "support/Mp3Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

namespace R = relirradiacao;

// Four 2-minute recordings with a break every 2 minutes: three breaks.
demo::TPeriodo periodoPequeno()
{
    // The stretch runs from 08:00 to 08:08, with the first break at 08:02. UTC keeps the clock
    // times free of the machine's time zone.
    return {QDateTime(QDate(2016, 3, 1), QTime(8, 0), Qt::UTC), 4, 120, 120};
}

// Loudness between two times in seconds, as the root of the mean square. The end is cut to the
// length of the sound, and an empty window gives 0 instead of a division by zero.
double rms(const Mp3Fixture::Pcm &pcm, double de, double ate)
{
    const auto a = std::size_t(de * pcm.sampleRate);
    const auto b = std::min(pcm.mono.size(), std::size_t(ate * pcm.sampleRate));
    double soma = 0;
    for (std::size_t i = a; i < b; ++i)
        soma += double(pcm.mono[i]) * pcm.mono[i];
    return b > a ? std::sqrt(soma / double(b - a)) : 0;
}

// Power of one frequency over a stretch (Goertzel).
double potencia(const Mp3Fixture::Pcm &pcm, double de, double ate, double hz)
{
    // The angle by which the wanted frequency advances from one sample to the next.
    const double w = 2 * std::numbers::pi * hz / pcm.sampleRate;
    double s1 = 0, s2 = 0;
    // The end is not cut to the length of the sound here, so the window must lie inside it.
    for (auto i = std::size_t(de * pcm.sampleRate); i < std::size_t(ate * pcm.sampleRate); ++i) {
        const double s = pcm.mono[i] + 2 * std::cos(w) * s1 - s2;
        // Each step needs the two values before it, so s1 has to move to s2 before the new value
        // takes its place.
        s2 = s1;
        s1 = s;
    }
    // The power is not divided by the number of samples, so only results for windows of equal
    // length can be compared.
    return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

class EstacaoDemoTest : public ::testing::Test
{
protected:
    // Encoding the recordings is done once for all the tests of the class. They must leave the
    // station as they found it, apart from clips written to its destination folder.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        demo::TOpcoesDemo opcoes;
        opcoes.pasta = dir->filePath(QStringLiteral("demo"));
        opcoes.lamePath = QStringLiteral(ZELTA_ENCODER_LINK);
        opcoes.periodo = periodoPequeno();
        estacao = demo::CriarEstacaoDemo(opcoes);
    }
    // Destroying the QTemporaryDir removes the folder with everything in it. Holding it by pointer
    // lets that happen here and not when the program ends.
    static void TearDownTestSuite() { dir.reset(); }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline demo::TEstacaoDemo estacao;
};

TEST_F(EstacaoDemoTest, SettingsPointAtTheDatabaseAndTheRecordings)
{
    // True only when the call built the station; a reused one reports false, as a later test
    // shows.
    ASSERT_TRUE(estacao.criada);
    IniFile ini(estacao.configuracao);
    const configuracao::TValores v = configuracao::carregar(ini);
    EXPECT_EQ(v.database, estacao.banco);
    EXPECT_EQ(v.pastaOrigem, estacao.gravacoes);
    EXPECT_EQ(v.pastaDestino, estacao.destino);
    EXPECT_TRUE(QDir(v.pastaDestino).exists());
    // A name holds start and end as day, month, year and time: 010316080000a010316080200 covers 1
    // March 2016 from 08:00:00 to 08:02:00. The end of one recording is the start of the next, so
    // the four leave no hole.
    EXPECT_EQ(QDir(v.pastaOrigem).entryList({"*.mp3"}, QDir::Files),
              QStringList({"010316080000a010316080200.mp3", "010316080200a010316080400.mp3",
                           "010316080400a010316080600.mp3", "010316080600a010316080800.mp3"}));
}

TEST_F(EstacaoDemoTest, EveryPlayedInsertionLiesWholeInsideOneRecording)
{
    TDMBanco banco;
    banco.setDatabaseName(estacao.banco);
    TQuery q(banco);
    q.setSQL(QStringLiteral("select H.HOR_DATA, H.HOR_HORTOCADO, M.MAT_TEMPO from TB_HORARIOS H "
                            "join TB_PROGCOMERCIAL P on P.PRC_CODIGO = H.PRC_CODIGO "
                            "join TB_MATERIAIS M on M.MAT_CODIGO = P.PRC_CODIGODISPOSITIVO "
                            "where H.HOR_STATUS = 'T'"));
    q.open();
    // The checks are inside a loop over the rows, so an empty result would pass unnoticed without
    // this minimum.
    ASSERT_GE(q.recordCount(), 6);
    const QStringList nomes = QDir(estacao.gravacoes).entryList({"*.mp3"}, QDir::Files);
    for (q.first(); !q.eof(); q.next()) {
        EXPECT_EQ(q.field("HOR_DATA").toDate(), QDate(2016, 3, 1));
        const QTime inicio = QTime::fromString(q.field("HOR_HORTOCADO").toString(), "HH:mm:ss");
        ASSERT_TRUE(inicio.isValid()) << q.field("HOR_HORTOCADO").toString().toStdString();
        // The end comes from the material's length in the database, not from the audio.
        const QTime fim = inicio.addSecs(TempoEmSegundos(q.field("MAT_TEMPO").toString()));
        int dentro = 0;
        for (const QString &nome : nomes) {
            const auto h = HorarioDoNome(nome);
            ASSERT_TRUE(h) << nome.toStdString();
            // The comparison adds 0 or 1. Only times of day are compared, which is enough because
            // the whole period lies within one day.
            dentro += h->inicio.time() <= inicio && fim <= h->fim.time();
        }
        // A spot that ran across the border of two recordings would be counted 0 times, as neither
        // holds both its start and its end.
        EXPECT_EQ(dentro, 1) << inicio.toString().toStdString();
    }
}

// The search finds every airing of a demo client in the recordings, and the
// clip of its first airing (across two recordings) opens with its jingle.
TEST_F(EstacaoDemoTest, ClipOfADemoAiringHoldsItsSpot)
{
    const demo::TSpot &spot = demo::Spots()[1]; // first on air, ten seconds into the first break
    IniFile ini(estacao.configuracao);
    const configuracao::TValores v = configuracao::carregar(ini);
    TDMBanco banco;
    banco.setDatabaseName(v.database);
    TQuery consulta(banco);
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    TFiltroIrradiacao filtro;
    filtro.cliente = spot.cliente;
    // The search fills tabela and returns the number of airings found, here one row for each of
    // the client's two.
    ASSERT_EQ(PesquisaIrradiacao(consulta, filtro, *tabela,
                                 {v.pastaOrigem, v.fatorPrecisao, v.zevevurezPadrao}),
              2);
    for (int l = 0; l < tabela->count(); ++l)
        EXPECT_NE(tabela->texto(l, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
    // The rows come in time order, so row 0 is the airing whose clip is examined below.
    EXPECT_EQ(tabela->texto(0, R::HOR_HORTOCADO), "08:02:10");

    const int antes = 30;
    clipes::TConfig config;
    config.pastaOrigem = v.pastaOrigem;
    config.pastaDestino = v.pastaDestino;
    config.lamePath = QStringLiteral(ZELTA_ENCODER_LINK);
    config.macro = QStringLiteral("clipe#HorarioInsercaoSpot.mp3");
    // With 30 seconds before an airing at 08:02:10 the clip starts at 08:01:40, in the first
    // recording, and must be joined with the second.
    config.tempoAntes = antes;
    config.tempoDepois = 60;
    config.fatorPrecisao = v.fatorPrecisao;
    ASSERT_EQ(clipes::GerarClipes(*tabela, config, {[](const QString &) {}, [] {}, {}, {}}).gerados,
              2);

    // The macro's marker is replaced by the airing's time as hours and minutes, so 08:02:10 gives
    // clipe08h02.mp3.
    const Mp3Fixture::Pcm pcm = Mp3Fixture::decode(QDir(v.pastaDestino).filePath("clipe08h02.mp3"));
    // In the clip the spot starts at second 30. This window, from 26 to 29.5, ends half a second
    // earlier to keep the spot out of the background level.
    const double fundo = rms(pcm, antes - 4, antes - 0.5);
    EXPECT_GT(fundo, 0.005) << "the bed is heard before the spot";
    EXPECT_GT(rms(pcm, antes + 0.5, antes + spot.segundos - 1.5), 8 * fundo);
    // The window lies between 0.3 and 0.9 seconds after the spot's end. It must be at most half as
    // loud as the spot, which fails if the next one follows without a pause.
    EXPECT_LT(rms(pcm, antes + spot.segundos + 0.3, antes + spot.segundos + 0.9),
              0.5 * rms(pcm, antes + 1, antes + 3))
        << "the next spot follows after a gap";

    // Its own opening note, not another spot's.
    const double propria = potencia(pcm, antes + 0.02, antes + 0.28, spot.notas.first());
    for (const demo::TSpot &outro : demo::Spots()) {
        // The spot itself is left out, since its power could not be ten times its own.
        if (outro.codigo != spot.codigo) {
            // Both powers are taken over the same 0.26 seconds, which makes them comparable. The
            // window opens 0.02 seconds after the spot's start and covers its first note.
            EXPECT_GT(propria, 10 * potencia(pcm, antes + 0.02, antes + 0.28, outro.notas.first()))
                << outro.material.toStdString();
        }
    }
}

// A new user's first check in the audio shows its three outcomes: the
// spots heard at their second, one late, one logged but never aired.
TEST_F(EstacaoDemoTest, TheCheckInTheAudioShowsConfirmedLateAndNotFound)
{
    IniFile ini(estacao.configuracao);
    const configuracao::TValores v = configuracao::carregar(ini);
    EXPECT_EQ(v.pastaMateriais, estacao.materiais);
    TDMBanco banco;
    banco.setDatabaseName(v.database);
    TQuery consulta(banco);
    TQuery qryMaterial(banco);
    int confirmados = 0, atrasados = 0, naoEncontrados = 0;
    for (const demo::TSpot &spot : demo::Spots()) {
        // A new table for each client, so rows already counted do not come up again in the next
        // round.
        std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
        TFiltroIrradiacao filtro;
        filtro.cliente = spot.cliente;
        PesquisaIrradiacao(consulta, filtro, *tabela,
                           {v.pastaOrigem, v.fatorPrecisao, v.zevevurezPadrao});
        // Works on the rows the search has just put in the table and fills their audio columns, so
        // it must come after it. The function passed in finds the material's file for a PRC code,
        // through a query of its own so that consulta is left alone.
        conferencia::ConferirTabela(
            *tabela, {v.pastaOrigem, v.pastaMateriais, v.fatorPrecisao, v.toleranciaConferencia},
            [&](int prc) { return conferencia::LerArquivoDoMaterial(qryMaterial, prc); });
        for (int l = 0; l < tabela->count(); ++l) {
            const QString situacao = tabela->texto(l, R::AUDIO_SITUACAO);
            const qint64 desvio = tabela->texto(l, R::AUDIO_DESVIO_MS).toLongLong();
            SCOPED_TRACE(tabela->texto(l, R::HOR_HORTOCADO).toStdString());
            // With no match there is no deviation to judge, so the tolerances apply only to the
            // other rows.
            if (situacao == "Não encontrado") {
                ++naoEncontrados;
            } else {
                EXPECT_EQ(situacao, "Confirmado");
                // A late spot is still confirmed and counts in both totals. Its deviation must be
                // 4000 ms within 20, so 3990 is taken as late, while 3000 fails the test as
                // neither late nor on time.
                if (std::abs(desvio - 4000) <= 20)
                    ++atrasados;
                else
                    EXPECT_LE(std::abs(desvio), 20);
                ++confirmados;
            }
        }
    }
    EXPECT_EQ(atrasados, 1);
    EXPECT_EQ(naoEncontrados, 1);
    EXPECT_GE(confirmados, 5);
}

TEST_F(EstacaoDemoTest, AnExistingDemoIsReused)
{
    demo::TOpcoesDemo opcoes;
    opcoes.pasta = estacao.pasta;
    opcoes.lamePath = QStringLiteral("/nonexistent/lame"); // would fail if it encoded again
    opcoes.periodo = periodoPequeno();
    const demo::TEstacaoDemo de_novo = demo::CriarEstacaoDemo(opcoes);
    // The same folder as the fixture's station is given, so the call must return that one and not
    // build another.
    EXPECT_FALSE(de_novo.criada);
    EXPECT_EQ(de_novo.banco, estacao.banco);
}

TEST(EstacaoDemoInsercoes, BreaksFitTheRecordedStretchAndSpotsNeverOverlap)
{
    const demo::TPeriodo p = demo::PeriodoPadrao(QDate(2016, 3, 2));
    // The default period for a day starts at 07:00 on the day before it, so the demo's airings are
    // already in the past.
    EXPECT_EQ(p.inicio, QDateTime(QDate(2016, 3, 1), QTime(7, 0), Qt::UTC));
    // Widened before multiplying so that the product is worked out in 64 bits. It must reach 10800
    // seconds, three hours.
    EXPECT_GE(qint64(p.gravacoes) * p.segundosGravacao, 3 * 3600);
    const QList<demo::TInsercao> insercoes = demo::Insercoes(p);
    QDateTime fimAnterior;
    int tocadas = 0, naoTocadas = 0;
    for (const demo::TInsercao &i : insercoes) {
        // An invalid tocado marks an insertion that was never played. It has no place in time, so
        // it takes no part in the overlap check.
        if (!i.tocado.isValid()) {
            ++naoTocadas;
            continue;
        }
        ++tocadas;
        EXPECT_GE(i.tocado, i.breakHora);
        if (fimAnterior.isValid()) {
            // This relies on the list being in time order. The comparison is strict, so even a
            // spot starting at the very second the previous one ends fails.
            EXPECT_GT(i.tocado, fimAnterior);
        }
        fimAnterior = i.tocado.addSecs(demo::Spots()[i.spot].segundos);
        // The last spot must end inside the recorded stretch, or its sound would be cut off.
        EXPECT_LE(fimAnterior, p.fim());
    }
    EXPECT_GE(tocadas, 20);
    EXPECT_GE(naoTocadas, 1);
}

// The new verdicts show at the first try: one spot time-compressed by 3 %
// (Confirmado at 1,03), one cut off (Parcial), one aired without a
// log line (for the archive's scan), none of them the late or missing one.
TEST(EstacaoDemoInsercoes, OneSpotCompressedOneCutShortOneAiredWithoutALogLine)
{
    const QList<demo::TInsercao> insercoes =
        demo::Insercoes(demo::PeriodoPadrao(QDate(2016, 3, 2)));
    // Each special case must occur exactly once, so that a user can tell which row shows which
    // verdict.
    int comprimidos = 0, cortados = 0, foraDoLog = 0;
    for (const demo::TInsercao &i : insercoes) {
        if (i.andamento != 1.0) {
            EXPECT_DOUBLE_EQ(i.andamento, 1.03);
            ++comprimidos;
        }
        // Zero stands for a spot aired whole; a positive value is the number of seconds heard
        // before the cut, which must be less than the spot's length.
        if (i.segundosNoAr > 0) {
            EXPECT_LT(i.segundosNoAr, demo::Spots()[i.spot].segundos);
            ++cortados;
        }
        if (!i.logado) {
            EXPECT_TRUE(i.tocado.isValid());
            ++foraDoLog;
            // Truly unlogged: no line of its spot within the default tolerance
            // and the index's margin, where scan or the check would pair it.
            for (const demo::TInsercao &l : insercoes)
                if (l.logado && l.spot == i.spot && l.tocado.isValid()) {
                    // A logged line of the same spot closer than 60 seconds plus the margin could
                    // be paired with this airing, which would then not show up as unlogged.
                    EXPECT_GT(std::abs(l.tocado.secsTo(i.tocado)), 60 + conferencia::MargemIndice);
                }
        }
        // These three kinds must really sound and start on time, which keeps them apart from the
        // spot that never aired and the late one.
        if (i.andamento != 1.0 || i.segundosNoAr > 0 || !i.logado) {
            EXPECT_TRUE(i.noAr);
            EXPECT_EQ(i.atrasoAr, 0);
        }
    }
    EXPECT_EQ(comprimidos, 1);
    EXPECT_EQ(cortados, 1);
    EXPECT_EQ(foraDoLog, 1);
    const QString sql = demo::ScriptDados("Demo", insercoes, QDate(2016, 3, 2));
    // The airing without a log line gets no row in the script, hence one insert fewer than there
    // are insertions.
    EXPECT_EQ(sql.count("insert into TB_HORARIOS"), insercoes.size() - 1);
}

} // namespace
