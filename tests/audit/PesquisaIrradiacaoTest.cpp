// The airing search end to end without a window: a real database, a folder
// of real recordings, the query, the location and the headers.
#include "audit/PesquisaIrradiacao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"

#include "support/BasePesquisa.h"
#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace R = relirradiacao;

const QString kCliente = QStringLiteral("LOJA D'AZUL");

// What the search wrote into one row.
struct Linha
{
    QString certo, anterior, proximo, posicao, duracao, sampleRate, bitRate;
    bool operator==(const Linha &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Linha &l)
{
    return os << '{' << l.certo.toStdString() << ", " << l.anterior.toStdString() << ", "
              << l.proximo.toStdString() << ", pos " << l.posicao.toStdString() << ", dur "
              << l.duracao.toStdString() << ", " << l.sampleRate.toStdString() << ", "
              << l.bitRate.toStdString() << '}';
}

// A real recording's header values (the fixture's recordings last 5 s).
Linha gravada(const QString &certo, const QString &anterior, const QString &proximo, int posicao)
{
    return {certo, anterior, proximo, QString::number(posicao), "5", "44100", "128"};
}

const Linha kSemGravacao{R::SEM_GRAVACAO, "", "", "0", "0", "0", "0"};
const Linha kVazia{};

class PesquisaIrradiacaoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_modelo = std::make_unique<QTemporaryDir>();
        s_mp3 = Mp3Fixture(s_modelo->path())
                    .write({.start = QDateTime({2016, 3, 1}, {14, 0}),
                            .seconds = 5,
                            .name = "modelo.mp3"});
    }
    static void TearDownTestSuite() { s_modelo.reset(); }

    // Real recordings under these names (one encoded recording, copied).
    void gravacoes(const QStringList &nomes)
    {
        for (const QString &nome : nomes)
            ASSERT_TRUE(QFile::copy(s_mp3, pasta->filePath(nome))) << nome.toStdString();
    }
    // A file named like a recording that holds no MPEG audio.
    void texto(const QString &nome)
    {
        QFile f(pasta->filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nao e audio\n");
    }

    // Runs the search for the client over the airings inserted before.
    int pesquisa(const QString &insercoes, int fator, TEventosPesquisa eventos = {})
    {
        banco.reset();
        db =
            std::make_unique<DbFixture>(basepesquisa::cadastro() + insercoes, DbFixture::Seed::Sem);
        banco = std::make_unique<TDMBanco>();
        banco->setDatabaseName(db->path());
        TQuery consulta(*banco);
        TConfigPesquisa config{pasta->path(), fator, "S"};
        if (!eventos.logPesquisa)
            eventos.logPesquisa = [this](const QString &l) { log << l; };
        return PesquisaIrradiacao(consulta, {kCliente, {}, {}, {}, {}}, *tabela, config, eventos);
    }

    Linha linha(int i) const
    {
        return {tabela->texto(i, R::ARQUIVO_CERTO),   tabela->texto(i, R::ARQUIVO_ANTERIOR),
                tabela->texto(i, R::ARQUIVO_PROXIMO), tabela->texto(i, R::POSICAO_TOCADO),
                tabela->texto(i, R::DURACAO),         tabela->texto(i, R::SAMPLERATE),
                tabela->texto(i, R::BITRARE)};
    }

    static inline std::unique_ptr<QTemporaryDir> s_modelo;
    static inline QString s_mp3;

    std::unique_ptr<QTemporaryDir> pasta = std::make_unique<QTemporaryDir>();
    std::unique_ptr<DbFixture> db;
    std::unique_ptr<TDMBanco> banco; // declared after db: closed before it goes
    std::unique_ptr<TModeloIrradiacoes> tabela{R::novaTabela()};
    QStringList log;
};

using basepesquisa::insercao;

TEST_F(PesquisaIrradiacaoTest, AiringsWithAndWithoutACoveringRecording)
{
    gravacoes(
        {"0103161345a0103161400.mp3", "0103161400a0103161405.mp3", "0103161405a0103161415.mp3"});
    // 14:05:10 moved back by 10 s is 14:05:00: the end of the first recording
    // that covers it (both bounds count), not the start of the next.
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "14:05", "14:05:10", 4) +
                           insercao(2, "01-MAR-2016", "20:00", "20:00:00", 4),
                       10),
              2);
    // Spot of 20 s: the start moves to 14:00:20; 14:05:00 lies 280 s after it.
    EXPECT_EQ(linha(0), gravada("0103161400a0103161405.mp3", "0103161345a0103161400.mp3",
                                "0103161405a0103161415.mp3", 280));
    EXPECT_EQ(linha(1), kSemGravacao);
    EXPECT_TRUE(log.contains("Filtro = 010316*a010316*.mp3"));
    EXPECT_TRUE(log.filter("CERTA = 14:05:00").size() > 0) << log.join('\n').toStdString();
    EXPECT_EQ(tabela->atual(), 0);
}

// The search makes typed airings: the query's numbers and date as such, the
// spot's length and played time read once, the covering recording with its
// times as read from its name while it was located; the grid shows each
// value as the text the table always had, the typed value behind it.
TEST_F(PesquisaIrradiacaoTest, TheAiringsAreTypedAndShownAsBefore)
{
    gravacoes(
        {"0103161345a0103161400.mp3", "0103161400a0103161405.mp3", "0103161405a0103161415.mp3"});
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "14:05", "14:05:10", 4), 10), 1);
    const TIrradiacao &i = tabela->irradiacao(0);
    EXPECT_EQ(i.horCodigo, 1);
    EXPECT_EQ(i.horData.date(), QDate(2016, 3, 1));
    EXPECT_EQ(i.segundosComercial(), 20);
    EXPECT_EQ(i.horaTocado(), QTime(14, 5, 10));
    ASSERT_TRUE(i.temGravacao());
    EXPECT_EQ(i.gravacao->arquivo, "0103161400a0103161405.mp3");
    ASSERT_TRUE(i.gravacao->horario);
    EXPECT_EQ(i.gravacao->horario->inicio.time(), QTime(14, 0));
    EXPECT_EQ(i.gravacao->horario->fim.time(), QTime(14, 5));
    EXPECT_EQ(i.gravacao->posicao, 280);

    using C = TModeloIrradiacoes;
    const struct
    {
        int coluna;
        QVariant tipado;
    } casos[] = {
        {C::HorCodigo, 1},
        {C::ComTempo, 20},
        {C::HorHortocado, QTime(14, 5, 10)},
        {C::SampleRate, i.gravacao->sampleRate},
        {C::PosicaoTocado, qint64(280)},
    };
    for (const auto &c : casos) {
        const QModelIndex indice = tabela->index(0, c.coluna);
        EXPECT_EQ(indice.data(C::RoleValor), c.tipado) << c.coluna;
    }
    EXPECT_EQ(tabela->texto(0, R::COM_TEMPO), i.comTempo);
    EXPECT_EQ(tabela->texto(0, R::SAMPLERATE), QString::number(i.gravacao->sampleRate));
    EXPECT_EQ(tabela->valor(0, R::HOR_CODIGO).metaType().id(), QMetaType::Int);
    EXPECT_EQ(tabela->valor(0, R::HOR_DATA).toDateTime(), i.horData);
}

TEST_F(PesquisaIrradiacaoTest, APlayedTimeBeforeTheFactorWrapsToTheEndOfTheSameDay)
{
    gravacoes({"010316000000a010316001000.mp3", "010316235000a010316235959.mp3",
               "020316235000a020316235959.mp3", "290216235000a290216235959.mp3"});
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "00:00", "00:00:05", 4), 10), 1);
    // 23:59:55 of 1 March; a 29-character name in the standard audit does not move its start.
    // The midnight recording listed before it does not end where it starts: no previous one.
    EXPECT_EQ(linha(0), gravada("010316235000a010316235959.mp3", "", "", 595));
}

TEST_F(PesquisaIrradiacaoTest, ARecordingWhoseHeaderCannotBeReadKeepsItsNameAndPosition)
{
    gravacoes({"0103161445a0103161500.mp3"});
    texto("0103161500a0103161515.mp3");
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "15:05", "15:05:00", 4), 0), 1);
    EXPECT_EQ(linha(0), (Linha{"0103161500a0103161515.mp3", "0103161445a0103161500.mp3", "", "280",
                               "0", "0", "0"}));
}

TEST_F(PesquisaIrradiacaoTest, EachRecordingsHeaderIsReadOncePerSearch)
{
    gravacoes({"0103161000a0103161015.mp3"});
    TEventosPesquisa eventos;
    eventos.linhaPronta = [this](const TLinhaPesquisada &l) {
        if (l.linha == 0)
            texto("0103161000a0103161015.mp3"); // the recording changes under the search
    };
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "10:01", "10:01:00", 4) +
                           insercao(2, "01-MAR-2016", "10:02", "10:02:00", 4),
                       0, eventos),
              2);
    EXPECT_EQ(linha(1).sampleRate, "44100");
}

// A bad value ends the search at its row: the rows before keep what they got,
// that row and the later ones keep empty file fields, and the error names the value.
TEST_F(PesquisaIrradiacaoTest, ABadValueStopsTheSearchAtItsRow)
{
    struct Caso
    {
        const char *nome;
        QString meio;         // the second airing (break 11:00)
        QString gravacaoRuim; // an extra file in the folder
        QString valor;        // named by the error
    };
    const Caso casos[] = {
        {"spot length", insercao(2, "01-MAR-2016", "11:00", "11:05:00", 6), {}, "abc"},
        {"played time", insercao(2, "01-MAR-2016", "11:00", "25:00:00", 4), {}, "25:00:00"},
        {"recording name", insercao(2, "01-MAR-2016", "11:00", "11:05:00", 4),
         "0103161199a0103161115.mp3", "0103161199a0103161115.mp3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        pasta = std::make_unique<QTemporaryDir>();
        gravacoes({"0103161000a0103161015.mp3", "0103161100a0103161115.mp3"});
        if (!c.gravacaoRuim.isEmpty())
            gravacoes({c.gravacaoRuim});
        try {
            pesquisa(insercao(1, "01-MAR-2016", "10:00", "10:05:00", 4) + c.meio +
                         insercao(3, "01-MAR-2016", "12:00", "12:05:00", 4),
                     0);
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.valor)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QString::fromUtf8("Irradiação 2 de 01/03/2016 às ")))
                << e.what();
        }
        ASSERT_EQ(tabela->count(), 3);
        EXPECT_EQ(linha(0).certo, "0103161000a0103161015.mp3");
        EXPECT_EQ(linha(0).posicao, "280");
        EXPECT_EQ(linha(1), kVazia);
        EXPECT_EQ(linha(2), kVazia);
    }
}

TEST_F(PesquisaIrradiacaoTest, NoAiringLeavesAnEmptyTable)
{
    gravacoes({"0103161000a0103161015.mp3"});
    int linhas = 0;
    TEventosPesquisa eventos;
    eventos.linhaPronta = [&linhas](const TLinhaPesquisada &) { ++linhas; };
    EXPECT_EQ(pesquisa({}, 0, eventos), 0);
    EXPECT_TRUE(tabela->isEmpty());
    EXPECT_EQ(linhas, 0);
}

TEST_F(PesquisaIrradiacaoTest, ProgressIsReportedAfterEveryRow)
{
    gravacoes({"0103161000a0103161015.mp3"});
    QList<int> vistas;
    TEventosPesquisa eventos;
    eventos.linhaPronta = [&](const TLinhaPesquisada &l) {
        vistas << l.linha;
        EXPECT_EQ(l.total, 3);
        EXPECT_EQ(l.localizacao.ArquivoCerto, l.linha == 2 ? "" : "0103161000a0103161015.mp3");
        // The row is written before it is reported.
        EXPECT_FALSE(tabela->texto(l.linha, R::ARQUIVO_CERTO).isEmpty());
    };
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "10:01", "10:01:00", 4) +
                           insercao(2, "01-MAR-2016", "10:02", "10:02:00", 4) +
                           insercao(3, "01-MAR-2016", "10:30", "10:30:00", 4),
                       0, eventos),
              3);
    EXPECT_EQ(vistas, QList<int>({0, 1, 2}));
}

void escreverVazio(const QString &caminho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A row without HOR_DATA belongs to no day: no recording, whatever the
// folder holds at its played time.
TEST(PesquisaSemData, AnAiringWithoutADateHasNoRecording)
{
    QTemporaryDir dir;
    Mp3Fixture(dir.path())
        .write({.start = QDateTime(QDate(2016, 3, 1), QTime(10, 0)), .seconds = 8});
    std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    const int l = tabela->append();
    tabela->setValor(l, relirradiacao::HOR_CODIGO, 7);
    tabela->setValor(l, relirradiacao::COM_TEMPO, QStringLiteral("00:01"));
    tabela->setValor(l, relirradiacao::HOR_HORTOCADO, QStringLiteral("10:00:04"));
    PreencheArquivosIrradiacao(*tabela, {dir.path(), 0, QStringLiteral("S")});
    EXPECT_EQ(tabela->texto(l, relirradiacao::ARQUIVO_CERTO), relirradiacao::SEM_GRAVACAO);
    EXPECT_EQ(tabela->texto(l, relirradiacao::POSICAO_TOCADO), QStringLiteral("0"));
}

struct CasoVizinhas
{
    const char *nome;
    QList<std::pair<QTime, int>>
        gravacoes; // start on 01/03/2016 (+1 day when before 06:00), minutes
    QTime tocado;
    QDate dia;
    const char *certo;    // start stamp of the covering recording; empty: none
    const char *anterior; // start stamp of the previous one; empty: none
};

class PesquisaVizinhas : public ::testing::TestWithParam<CasoVizinhas>
{
};

// The previous recording ends where the covering one starts, also across
// midnight, and a day's last recording (ending on the next day) is found.
TEST_P(PesquisaVizinhas, PreviousIsContiguousAndTheDaysLastRecordingCounts)
{
    const CasoVizinhas &c = GetParam();
    QTemporaryDir dir;
    const QDate dia(2016, 3, 1);
    for (const auto &[inicio, minutos] : c.gravacoes) {
        const QDateTime comeco(inicio.hour() < 6 ? dia.addDays(1) : dia, inicio);
        escreverVazio(QDir(dir.path())
                          .filePath(Mp3Fixture::recordingName(comeco, minutos * 60,
                                                              Mp3Fixture::Layout::Seconds29)));
    }
    std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    const int l = tabela->append();
    tabela->setValor(l, relirradiacao::HOR_DATA, QDateTime(c.dia, QTime(0, 0), Qt::UTC));
    tabela->setValor(l, relirradiacao::COM_TEMPO, QStringLiteral("00:30"));
    tabela->setValor(l, relirradiacao::HOR_HORTOCADO,
                     c.tocado.toString(QStringLiteral("HH:mm:ss")));
    PreencheArquivosIrradiacao(*tabela, {dir.path(), 0, QStringLiteral("S")});
    // Empty files have no header: the row keeps the names only when found.
    const auto comeca = [](const QString &nome, const char *carimbo) {
        return QString(carimbo).isEmpty() ? nome.isEmpty() : nome.startsWith(QString(carimbo));
    };
    const QString certo = tabela->texto(l, relirradiacao::ARQUIVO_CERTO);
    EXPECT_TRUE(QString(c.certo).isEmpty() ? certo == relirradiacao::SEM_GRAVACAO
                                           : comeca(certo, c.certo))
        << certo.toStdString();
    EXPECT_TRUE(comeca(tabela->texto(l, relirradiacao::ARQUIVO_ANTERIOR), c.anterior))
        << tabela->texto(l, relirradiacao::ARQUIVO_ANTERIOR).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, PesquisaVizinhas,
                         ::testing::Values(CasoVizinhas{"Contiguous",
                                                        {{QTime(7, 50), 10}, {QTime(8, 0), 10}},
                                                        QTime(8, 0, 27),
                                                        QDate(2016, 3, 1),
                                                        "010316080000",
                                                        "010316075000"},
                                           CasoVizinhas{"GapBeforeTheCoveringRecording",
                                                        {{QTime(7, 40), 10}, {QTime(8, 0), 10}},
                                                        QTime(8, 0, 27),
                                                        QDate(2016, 3, 1),
                                                        "010316080000",
                                                        ""},
                                           CasoVizinhas{"LastRecordingOfTheDay",
                                                        {{QTime(23, 40), 10}, {QTime(23, 50), 10}},
                                                        QTime(23, 55),
                                                        QDate(2016, 3, 1),
                                                        "010316235000",
                                                        "010316234000"},
                                           CasoVizinhas{"PreviousFromThePreviousDay",
                                                        {{QTime(23, 50), 10}, {QTime(0, 0), 10}},
                                                        QTime(0, 5),
                                                        QDate(2016, 3, 2),
                                                        "020316000000",
                                                        "010316235000"}),
                         [](const auto &info) { return std::string(info.param.nome); });

} // namespace

namespace {

// COBERTURA: the archive's finding at each airing's moment.
TEST_F(PesquisaIrradiacaoTest, EachAiringIsMarkedWithTheArchivesFindingAtItsMoment)
{
    // 09:00:00-09:00:10 whole; 10:00-10:15 holds 5 s of audio; 11:00-11:15 is not audio.
    Mp3Fixture(pasta->path()).write({.start = QDateTime({2016, 3, 1}, {9, 0}), .seconds = 10});
    gravacoes({"0103161000a0103161015.mp3"});
    texto("0103161100a0103161115.mp3");
    ASSERT_EQ(pesquisa(insercao(1, "01-MAR-2016", "09:00", "09:00:05", 4) +
                           insercao(2, "01-MAR-2016", "10:00", "10:00:03", 4) +
                           insercao(3, "01-MAR-2016", "10:05", "10:05:00", 4) +
                           insercao(4, "01-MAR-2016", "11:05", "11:05:00", 4) +
                           insercao(5, "01-MAR-2016", "12:00", "12:00:00", 4),
                       0),
              5);
    QStringList marcas;
    for (int i = 0; i < tabela->count(); ++i)
        marcas << tabela->texto(i, R::COBERTURA);
    EXPECT_EQ(marcas, QStringList({"", "", "gravação curta", "ilegível", "lacuna"}));
}

} // namespace
