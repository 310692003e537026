// The archive's scan on generated air and a playout database: every sounding
// of the chosen materials, matched to the log's airings, one sounding to one
// airing, at any tempo, across a recording's end, logged or not.
#include "escuta/Varredura.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "conferencia/ConferenciaTabela.h"
#include "db/TDMBanco.h"
#include "escuta/LocalizadorIndice.h"
#include "support/ArProcessado.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace escuta;
namespace R = relirradiacao;

const QDate Dia(2026, 3, 1);
const QDateTime InicioAr(Dia, QTime(12, 0), Qt::UTC);

// Padaria's spot: at 12:01:00.25 (logged), slowed 3 % at 12:03:20.5 (logged,
// and logged again 40 s later), compressed 3 % across the recordings' end at
// 12:09:55 (logged), at 12:18:30 (not logged, more than the tolerance and the
// index's margin from every line of its material), and logged at 12:15:00 but
// not aired, no sounding of it near. Loja Azul's spot at 12:06:40 (logged). Farmácia's spot at
// 12:11:40 (logged), cut after 5 s at 12:14:10 (logged), and at 12:17:30, logged 90 s later.
QString cadastro()
{
    QString sql = QStringLiteral(R"(
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (1, 'Padaria Pão Dourado', 'C');
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (2, 'Loja Azul Modas', 'C');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, MAT_ARQUIVO) values (1, 'Pão Quentinho', '00:12', 'C', 1, 'C:\Comerciais\PADARIA.MP3');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, MAT_ARQUIVO) values (2, 'Azul Verão', '00:08', 'C', 2, 'C:\Comerciais\AZUL.MP3');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (1, 1, 'C', '31-DEC-2026');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (2, 2, 'C', '31-DEC-2026');
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (3, 'Farmácia Vida', 'C');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, MAT_ARQUIVO) values (3, 'Vida Saudável', '00:09', 'C', 3, 'C:\Comerciais\FARMACIA.MP3');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (3, 3, 'C', '31-DEC-2026');
)");
    const auto horario = [](int codigo, int prc, const char *tocado) {
        return QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, "
                              "HOR_BREAK, HOR_HORTOCADO, HOR_STATUS) values (%1, %2, "
                              "'01-MAR-2026', '12:00', '%3', 'T');\n")
            .arg(codigo)
            .arg(prc)
            .arg(QLatin1String(tocado));
    };
    return sql + horario(1, 1, "12:01:00") + horario(2, 1, "12:03:20") + horario(3, 1, "12:04:00") +
           horario(4, 1, "12:09:55") + horario(5, 1, "12:15:00") + horario(6, 2, "12:06:40") +
           horario(7, 3, "12:11:40") + horario(8, 3, "12:14:10") + horario(9, 3, "12:19:00");
}

class Estacao
{
public:
    Estacao() : db(cadastro(), DbFixture::Seed::Sem)
    {
        ArProcessado ar(dir.path());
        const auto padaria = ar.spot("Padaria Pão Dourado, o pão quentinho da sua manhã, "
                                     "com bolos e roscas fresquinhos.",
                                     660);
        const auto azul = ar.spot("Loja Azul Modas, vista-se bem pagando pouco.", 880);
        const auto farmacia =
            ar.spot("Farmácia Vida, remédios com desconto e entrega grátis no seu bairro.", 740);
        ar.gravaMaterialMp3(padaria, "Materiais/PADARIA.MP3");
        ar.gravaMaterialMp3(azul, "Materiais/AZUL.MP3");
        ar.gravaMaterialMp3(farmacia, "Materiais/FARMACIA.MP3");
        ar.gravaAr(InicioAr, 20, 10,
                   {{padaria, 60.25, 0.5},
                    {ar.comAndamento(padaria, 0.97, true), 200.5, 0.5},
                    {azul, 400.0, 0.5},
                    {ar.comAndamento(padaria, 1.03, true), 595.0, 0.5},
                    {farmacia, 700.0, 0.5},
                    {padaria, 1110.0, 0.5},
                    {ar.transforma(farmacia, {"trim", "0", "5"}), 850.0, 0.5},
                    {farmacia, 1050.0, 0.5}});
        config.pastaOrigem = ar.pastaGravacoes();
        config.pastaMateriais = QDir(dir.path()).filePath("Materiais");
        config.pastaIndice = QDir(dir.path()).filePath("Indice");
        banco.setDatabaseName(db.path());
    }

    QTemporaryDir dir;
    DbFixture db;
    TDMBanco banco;
    TConfigVarredura config;
};

std::unique_ptr<Estacao> estacao;

class Varredura : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { estacao = std::make_unique<Estacao>(); }
    static void TearDownTestSuite() { estacao.reset(); }

    static TResultadoVarredura varrer(const TSelecaoVarredura &selecao, QStringList *avisos)
    {
        TEventosVarredura eventos;
        eventos.aviso = [avisos](const QString &l) { *avisos << l; };
        return Varrer(estacao->banco, selecao, estacao->config, eventos);
    }
};

struct Linha
{
    TSituacaoVarredura situacao;
    std::optional<int> horCodigo;
    QTime inicio;
    std::optional<double> andamento;
};

TEST_F(Varredura, EveryAiringOfTheClientHeardOrNotLoggedOrNot)
{
    QStringList avisos;
    const TResultadoVarredura r =
        varrer({QStringLiteral("padaria pão dourado"), {}, Dia, Dia}, &avisos);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();
    using S = TSituacaoVarredura;
    const Linha esperadas[] = {
        {S::RegistradoOuvido, 1, QTime(12, 1, 0, 250), 1.0},
        {S::RegistradoOuvido, 2, QTime(12, 3, 20, 500), 0.97},
        // Logged again 40 s later: the one sounding served the nearer line.
        {S::RegistradoNaoOuvido, 3, QTime(12, 4, 0), std::nullopt},
        {S::RegistradoOuvido, 4, QTime(12, 9, 55), 1.03},
        {S::RegistradoNaoOuvido, 5, QTime(12, 15, 0), std::nullopt},
        {S::OuvidoNaoRegistrado, std::nullopt, QTime(12, 18, 30), 1.0},
    };
    ASSERT_EQ(r.achados.size(), qsizetype(std::size(esperadas)));
    for (std::size_t i = 0; i < std::size(esperadas); ++i) {
        const TAchadoVarredura &a = r.achados[qsizetype(i)];
        const Linha &e = esperadas[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.situacao, e.situacao);
        EXPECT_EQ(a.horCodigo, e.horCodigo);
        EXPECT_EQ(a.material, QStringLiteral("Pão Quentinho"));
        EXPECT_LE(std::abs(QDateTime(Dia, e.inicio, Qt::UTC).msecsTo(a.inicio)), 25)
            << TextoInicio(a.inicio).toStdString();
        EXPECT_EQ(a.andamento.has_value(), e.andamento.has_value());
        if (a.andamento && e.andamento) {
            EXPECT_NEAR(*a.andamento, *e.andamento, 0.01);
            // Most of the spot: its closing tone, steady, makes few marks of its own.
            EXPECT_GT(*a.ouvidos, 4.0);
        }
    }
    EXPECT_FALSE(r.tudoCerto());
}

TEST_F(Varredura, AMaterialHeardWhereLoggedIsAllWell)
{
    QStringList avisos;
    const TResultadoVarredura r = varrer({{}, {QStringLiteral("AZUL VERÃO")}, Dia, Dia}, &avisos);
    ASSERT_EQ(r.achados.size(), 1);
    EXPECT_EQ(r.achados[0].situacao, TSituacaoVarredura::RegistradoOuvido);
    EXPECT_EQ(r.achados[0].horCodigo, 6);
    EXPECT_TRUE(r.tudoCerto());

    const std::unique_ptr<TMemTable> tabela(TabelaVarredura(r.achados));
    EXPECT_EQ(tabela->texto(0, "SITUACAO"), "Registrado e ouvido");
    // The measured start in the field's form, within 25 ms of 12:06:40 (the
    // generated air's noise moves it by a few ms, either side of the second).
    const QString inicio = tabela->texto(0, "INICIO");
    QDateTime lido = QDateTime::fromString(inicio, QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
    ASSERT_TRUE(lido.isValid()) << inicio.toStdString();
    lido.setTimeZone(QTimeZone::utc());
    EXPECT_LE(std::abs(QDateTime(Dia, QTime(12, 6, 40), Qt::UTC).msecsTo(lido)), 25)
        << inicio.toStdString();
    EXPECT_NEAR(tabela->texto(0, "ANDAMENTO").replace(',', '.').toDouble(), 1.0, 0.015)
        << tabela->texto(0, "ANDAMENTO").toStdString();
}

TEST_F(Varredura, AMaterialWithoutAudioIsSaidAndTheScanIsNotWell)
{
    TConfigVarredura config = estacao->config;
    config.pastaMateriais = QDir(estacao->dir.path()).filePath("NaoHa");
    QStringList avisos;
    TEventosVarredura eventos;
    eventos.aviso = [&](const QString &l) { avisos << l; };
    const TResultadoVarredura r =
        Varrer(estacao->banco, {{}, {QStringLiteral("Azul Verão")}, Dia, Dia}, config, eventos);
    EXPECT_TRUE(r.achados.isEmpty());
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], "Sem áudio do material Azul Verão: arquivo AZUL.MP3 não encontrado");
    EXPECT_FALSE(r.tudoCerto());
}

// The logged airings the audio check is asked about, as the search gives them.
std::unique_ptr<TModeloIrradiacoes> Registradas(const QList<std::pair<int, const char *>> &linhas)
{
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    for (const auto &[horCodigo, tocado] : linhas) {
        const int l = tabela->append();
        tabela->setValor(l, R::HOR_CODIGO, horCodigo);
        tabela->setValor(l, R::PRC_CODIGO, horCodigo <= 5 ? 1 : 3);
        tabela->setValor(l, R::HOR_DATA, QDateTime(Dia, QTime(0, 0), Qt::UTC));
        tabela->setValor(l, R::HOR_HORTOCADO, QString::fromLatin1(tocado));
    }
    return tabela;
}

// The audio check of the rows, with the archive's index or without it.
void Conferir(TModeloIrradiacoes &tabela, bool comIndice)
{
    conferencia::TConfigConferencia config{estacao->config.pastaOrigem,
                                           estacao->config.pastaMateriais, 0, 60};
    TLocalizadorIndice localizador(estacao->config.pastaIndice);
    if (comIndice) {
        config.candidatos = localizador.funcao();
        config.indiceAr = localizador.indiceAr();
    }
    conferencia::ConferirTabela(tabela, config, [](int prc) {
        return prc == 1 ? QStringLiteral("PADARIA.MP3") : QStringLiteral("FARMACIA.MP3");
    });
}

// Each airing's case: where it was logged, what the check says of it, and
// what the scan says of its line.
struct CasoMedida
{
    int horCodigo;
    const char *tocado;
    const char *semIndice; // the check's verdict without the index
    const char *comIndice;
    TSituacaoVarredura varrida;
    std::optional<QTime> soou; // where it truly sounded
    double andamento = 1.0;
};

// `scan` and `--verify` measure a sounding alike (the same start, tempo,
// seconds heard and score) and pair soundings with lines by one rule: row by
// row, the scan's line and the check with the index say the same. The index
// finds an airing logged 90 s from where it sounded and changes no other
// verdict; an airing never aired, nothing near it, is not heard on either
// path; the unlogged airing is claimed by no row.
TEST(VarreduraResultado, OnlyLoggedAiringsHeardWholeAreAllWell)
{
    using S = TSituacaoVarredura;
    struct Caso
    {
        S situacao;
        bool inteiro;
        bool certo;
    };
    for (const Caso &c :
         {Caso{S::RegistradoOuvido, true, true},
          Caso{S::RegistradoOuvido, false, false}, // a cut spot, another version
          Caso{S::RegistradoNaoOuvido, false, false}, Caso{S::OuvidoNaoRegistrado, true, false}}) {
        TResultadoVarredura r;
        TAchadoVarredura inteiro;
        inteiro.inteiro = true;
        TAchadoVarredura achado;
        achado.situacao = c.situacao;
        achado.inteiro = c.inteiro;
        r.achados = {inteiro, achado};
        EXPECT_EQ(r.tudoCerto(), c.certo) << int(c.situacao) << ' ' << c.inteiro;
    }
}

TEST_F(Varredura, TheScanAndTheAudioCheckMeasureAndPairAlikeWithTheIndexOrWithout)
{
    using S = TSituacaoVarredura;
    const CasoMedida casos[] = {
        {1, "12:01:00", "Confirmado", "Confirmado", S::RegistradoOuvido, QTime(12, 1, 0, 250)},
        {2, "12:03:20", "Confirmado", "Confirmado", S::RegistradoOuvido, QTime(12, 3, 20, 500),
         0.97},
        // Logged again 40 s later: the one sounding serves the nearer line.
        {3, "12:04:00", "Não encontrado", "Não encontrado", S::RegistradoNaoOuvido, std::nullopt},
        {4, "12:09:55", "Confirmado", "Confirmado", S::RegistradoOuvido, QTime(12, 9, 55), 1.03},
        {7, "12:11:40", "Confirmado", "Confirmado", S::RegistradoOuvido, QTime(12, 11, 40)},
        {8, "12:14:10", "Parcial", "Parcial", S::RegistradoOuvido, QTime(12, 14, 10)},
        {9, "12:19:00", "Não encontrado", "Confirmado", S::RegistradoOuvido, QTime(12, 17, 30)},
        {5, "12:15:00", "Não encontrado", "Não encontrado", S::RegistradoNaoOuvido, std::nullopt},
    };
    QList<std::pair<int, const char *>> linhas;
    for (const CasoMedida &c : casos)
        linhas.append({c.horCodigo, c.tocado});
    // The scan builds the index of the recordings it reads.
    QStringList avisos;
    TResultadoVarredura varrido =
        varrer({{}, {QStringLiteral("Pão Quentinho"), QStringLiteral("Vida Saudável")}, Dia, Dia},
               &avisos);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();
    const auto semIndice = Registradas(linhas), comIndice = Registradas(linhas);
    Conferir(*semIndice, false);
    Conferir(*comIndice, true);

    for (int i = 0; i < qsizetype(std::size(casos)); ++i) {
        const CasoMedida &c = casos[i];
        SCOPED_TRACE(c.horCodigo);
        const TConferenciaDaIrradiacao sem = semIndice->irradiacao(i).audio;
        const TConferenciaDaIrradiacao com = comIndice->irradiacao(i).audio;
        EXPECT_EQ(TextoSituacao(*sem.situacao), QString::fromUtf8(c.semIndice));
        EXPECT_EQ(TextoSituacao(*com.situacao), QString::fromUtf8(c.comIndice));
        const auto achado =
            std::find_if(varrido.achados.cbegin(), varrido.achados.cend(),
                         [&](const TAchadoVarredura &a) { return a.horCodigo == c.horCodigo; });
        ASSERT_NE(achado, varrido.achados.cend());
        EXPECT_EQ(achado->situacao, c.varrida);
        // The line heard by the scan is heard by the check with the index.
        EXPECT_EQ(achado->situacao == S::RegistradoOuvido, com.inicio.has_value());
        if (!c.soou)
            continue;
        EXPECT_LE(std::abs(QDateTime(Dia, *c.soou, Qt::UTC).msecsTo(achado->inicio)), 25)
            << TextoInicio(achado->inicio).toStdString();
        EXPECT_NEAR(*achado->andamento, c.andamento, 0.006);
        EXPECT_EQ(achado->inteiro, QString::fromUtf8(c.comIndice) == "Confirmado");
        // Where both paths hear it, they say the same.
        for (const TConferenciaDaIrradiacao *audio : {&sem, &com}) {
            if (!audio->inicio)
                continue;
            EXPECT_LE(std::abs(audio->inicio->msecsTo(achado->inicio.time())), 25);
            EXPECT_NEAR(*audio->andamento, *achado->andamento, 0.002);
            EXPECT_NEAR(*audio->segundosOuvidos, *achado->ouvidos, 0.05);
            EXPECT_NEAR(*audio->semelhanca, *achado->semelhanca, 0.02);
        }
    }
    // The unlogged airing: heard by the scan, taken by no row of the check.
    const QDateTime foraDoRegistro(Dia, QTime(12, 18, 30), Qt::UTC);
    const auto naoRegistrados =
        std::count_if(varrido.achados.cbegin(), varrido.achados.cend(), [&](const auto &a) {
            return a.situacao == S::OuvidoNaoRegistrado &&
                   std::abs(foraDoRegistro.msecsTo(a.inicio)) <= 25;
        });
    EXPECT_EQ(naoRegistrados, 1);
    for (int i = 0; i < qsizetype(std::size(casos)); ++i)
        for (const TModeloIrradiacoes *t : {semIndice.get(), comIndice.get()})
            if (const auto inicio = t->irradiacao(i).audio.inicio) {
                EXPECT_GT(std::abs(inicio->msecsTo(foraDoRegistro.time())), 2000) << i;
            }
}

} // namespace
