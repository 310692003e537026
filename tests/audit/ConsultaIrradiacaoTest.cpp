// The airing query and the results table, on a real database.
#include "audit/ConsultaIrradiacao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"

#include "support/BasePesquisa.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace R = relirradiacao;

// Pins the column layout: position i in campos() must also be column i of the model and carry the
// field's name as its header, so a reordered or inserted field fails here.
TEST(ConsultaIrradiacaoTabela, FieldsInOrderWithTheTypesShown)
{
    struct Esperado
    {
        const char *nome;
        QMetaType::Type tipo;
        int tamanho;
    };
    const Esperado esperados[] = {
        {"HOR_CODIGO", QMetaType::Int, 0},
        {"HOR_BREAK", QMetaType::QString, 5},
        {"PRC_CODIGO", QMetaType::Int, 0},
        {"HOR_DATA", QMetaType::QDateTime, 0},
        {"COM_TEMPO", QMetaType::QString, 5},
        {"HOR_HORTOCADO", QMetaType::QString, 8},
        {"CLI_NOME", QMetaType::QString, 120},
        {"ARQUIVO_CERTO", QMetaType::QString, 40},
        {"SAMPLERATE", QMetaType::QString, 10},
        {"BITRARE", QMetaType::QString, 10},
        {"DURACAO", QMetaType::QString, 10},
        {"POSICAO_TOCADO", QMetaType::QString, 10},
        {"ARQUIVO_ANTERIOR", QMetaType::QString, 40},
        {"ARQUIVO_PROXIMO", QMetaType::QString, 40},
        {"AUDIO_SITUACAO", QMetaType::QString, 25},
        {"AUDIO_INICIO", QMetaType::QString, 12},
        {"AUDIO_DESVIO_MS", QMetaType::QString, 10},
        {"AUDIO_SEMELHANCA", QMetaType::QString, 4},
        {"AUDIO_DURACAO_OUVIDA", QMetaType::QString, 6},
        {"AUDIO_ANDAMENTO", QMetaType::QString, 4},
        {"COBERTURA", QMetaType::QString, 20},
    };
    const QList<QString> campos = R::campos();
    // Fatal on purpose: the loop below runs to campos.size() and indexes esperados with the same
    // i.
    ASSERT_EQ(campos.size(), std::size(esperados));
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    EXPECT_EQ(tabela->columnCount(), 21);
    EXPECT_TRUE(tabela->isEmpty());
    // The sizes are those of the design's table; the model shows whole texts.
    const int linha = tabela->append();
    for (int i = 0; i < campos.size(); ++i) {
        SCOPED_TRACE(esperados[i].nome);
        EXPECT_EQ(campos[i], QString::fromLatin1(esperados[i].nome));
        EXPECT_EQ(tabela->headerData(i, Qt::Horizontal).toString(), campos[i]);
        // The row was only appended, never filled, so even blank cells must carry their column's
        // type; an invalid QVariant would give the id of no type at all.
        EXPECT_EQ(tabela->index(linha, i).data().metaType().id(), int(esperados[i].tipo));
    }
}

// The check's verdict as the outputs show it and read it back: what a
// partial hearing heard, with a decimal comma, and the tempo.
TEST(ConsultaIrradiacaoTabela, APartialHearingShowsWhatWasHeardAndReadsBack)
{
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    const int linha = tabela->append();
    // The numbers are chosen to need rounding: 10.04 seconds shows as 10,0 with one decimal, and a
    // tempo of 1.0249 as 1,02 with two.
    tabela->alterar(linha, [](TIrradiacao &i) {
        i.audio.situacao = TSituacaoAudio::Parcial;
        i.audio.segundosOuvidos = 10.04;
        i.audio.segundosMaterial = 20.0;
        i.audio.andamento = 1.0249;
        i.audio.semelhanca = 0.41;
    });
    EXPECT_EQ(tabela->texto(linha, R::AUDIO_SITUACAO), "Parcial: 10,0 de 20,0 s");
    EXPECT_EQ(tabela->texto(linha, R::AUDIO_DURACAO_OUVIDA), "10,0");
    EXPECT_EQ(tabela->texto(linha, R::AUDIO_ANDAMENTO), "1,02");

    // Round trip: each verdict field is written into a second row from the text of the first and
    // must show the same text again. Texts are compared, not numbers, because the 10.04 behind
    // 10,0 cannot be recovered from what is shown. The last check makes sure that "Parcial: 10,0
    // de 20,0 s" was also turned back into the Parcial state.
    const int copia = tabela->append();
    for (const QString &campo : R::camposConferencia())
        tabela->setValor(copia, campo, tabela->texto(linha, campo));
    for (const QString &campo : R::camposConferencia())
        EXPECT_EQ(tabela->texto(copia, campo), tabela->texto(linha, campo)) << campo.toStdString();
    EXPECT_EQ(tabela->irradiacao(copia).audio.situacao, TSituacaoAudio::Parcial);
}

class ConsultaIrradiacao : public ::testing::Test
{
protected:
    ConsultaIrradiacao() : db(basepesquisa::sql(), DbFixture::Seed::Sem)
    {
        banco.setDatabaseName(db.path());
        tabela.reset(R::novaTabela());
    }

    // Loads the selection into the shared table through a new query and returns the airing codes
    // in row order. Since the table is reused, each load has to replace the rows of the one
    // before.
    QList<int> codigos(const TFiltroIrradiacao &filtro)
    {
        TQuery consulta(banco);
        CarregarIrradiacoes(consulta, filtro, *tabela);
        // The rows now live in the table, so the load must not leave the query open behind it.
        EXPECT_FALSE(consulta.isOpen());
        QList<int> lista;
        for (int i = 0; i < tabela->count(); ++i)
            lista.append(tabela->valor(i, R::HOR_CODIGO).toInt());
        return lista;
    }

    // Order matters: members are destroyed in reverse, so the table and the connection go before
    // the database whose path the connection was given.
    DbFixture db;
    TDMBanco banco;
    std::unique_ptr<TModeloIrradiacoes> tabela;
};

// Which airings a selection returns, in order: client, day, break.
TEST_F(ConsultaIrradiacao, SelectionsAndOrder)
{
    struct Caso
    {
        const char *nome;
        // Filled by position in the cases below: client, material, contract, start date, end date.
        TFiltroIrradiacao filtro;
        QList<int> esperados;
    };
    const QDate dia1(2016, 3, 1), dia2(2016, 3, 2);
    // The full answer {5, 2, 1, 3, 7} is not in code order, so it shows that the sort is real. The
    // date cases cut it in two: from dia2 on gives {3, 7}, up to dia1 gives {5, 2, 1}. The end
    // date therefore takes in its whole day, even when given as that day at 00:00.
    const Caso casos[] = {
        // Both dates empty: no limit on the period. The two spellings of the
        // client are one client; only played insertions ('T'); ordered by day
        // even where HOR_DATA carries a time of day (airing 3).
        {"both dates empty", {"João Calçados", {}, {}, {}, {}}, {5, 2, 1, 3, 7}},
        {"case and accents differ", {"joao calcados", {}, {}, {}, {}}, {5, 2, 1, 3, 7}},
        {"upper case without accents", {"JOAO CALCADOS", {}, {}, {}, {}}, {5, 2, 1, 3, 7}},
        {"another client", {"Loja d'Azul", {}, {}, {}, {}}, {6}},
        {"start date", {"João Calçados", {}, {}, dia2, {}}, {3, 7}},
        {"end date at 00:00 of the day", {"João Calçados", {}, {}, {}, dia1}, {5, 2, 1}},
        {"contract: materials of no contract drop out",
         {"João Calçados", {}, "10", {}, {}},
         {1, 3}},
        {"material, upper-cased", {"João Calçados", "calçados verão", {}, {}, {}}, {1, 3}},
        {"material and contract", {"João Calçados", "Calçados Sem Contrato", "10", {}, {}}, {}},
        {"unknown client", {"Ninguém", {}, {}, {}, {}}, {}},
        {"text outside Windows-1252", {"João ☃", {}, {}, {}, {}}, {}},
    };
    // All cases share one table, so those expecting no rows also prove that the rows of an earlier
    // case were cleared.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(codigos(c.filtro), c.esperados);
    }
}

// Six of the seven fields are read below; the seventh, HOR_CODIGO, is what codigos() returns. That
// helper reads rows by index, so a current row of 0 comes from the load itself.
TEST_F(ConsultaIrradiacao, CopiesTheSevenQueryFieldsAndLeavesTheCursorOnTheFirstRow)
{
    ASSERT_EQ(codigos({"Loja d'Azul", {}, {}, {}, {}}), QList<int>{6});
    EXPECT_EQ(tabela->atual(), 0);
    EXPECT_EQ(tabela->texto(0, R::HOR_BREAK), "11:00");
    EXPECT_EQ(tabela->valor(0, R::PRC_CODIGO).toInt(), 4);
    // QDateTime compares instants, so the field has to be midnight in UTC; midnight local time
    // would fail on a machine in another zone.
    EXPECT_EQ(tabela->valor(0, R::HOR_DATA).toDateTime(),
              QDateTime(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(tabela->texto(0, R::COM_TEMPO), "00:20");
    EXPECT_EQ(tabela->texto(0, R::HOR_HORTOCADO), "11:00:30");
    EXPECT_EQ(tabela->texto(0, R::CLI_NOME), "Loja d'Azul");
    // These fields are not among the seven the query supplies, so the load must leave them blank.
    for (const QString &campo : {R::ARQUIVO_CERTO, R::SAMPLERATE, R::BITRARE, R::DURACAO,
                                 R::POSICAO_TOCADO, R::ARQUIVO_ANTERIOR, R::ARQUIVO_PROXIMO})
        EXPECT_TRUE(tabela->texto(0, campo).isEmpty()) << campo.toStdString();
}

// Needs no query run: it inspects the built statement and its parameter list. The searches are
// plain substring checks, so a "10" anywhere in the SQL, even inside a longer number, fails the
// test. The names are compared in order, with the contract ahead of the material although the
// filter holds them the other way round.
TEST_F(ConsultaIrradiacao, SelectionValuesAreBoundNeverPastedIntoTheStatement)
{
    const TConsultaIrradiacao c = MontarConsultaIrradiacao(
        {"O'Brien", "Spot'; --", "10", QDate(2016, 3, 1), QDate(2016, 3, 2)});
    EXPECT_FALSE(c.sql.contains("O'Brien"));
    EXPECT_FALSE(c.sql.contains("Spot"));
    EXPECT_FALSE(c.sql.contains("2016"));
    EXPECT_FALSE(c.sql.contains("10"));
    QStringList nomes;
    for (const auto &p : c.parametros)
        nomes << p.first;
    EXPECT_EQ(nomes, QStringList({"CLIENTE", "DATAINICIAL", "DATAFINAL", "CONTRATO", "MATERIAL"}));
}

TEST_F(ConsultaIrradiacao, AQueryThatFailsEmptiesTheTableClosesTheQueryAndRethrows)
{
    // Puts a row in the table first; otherwise finding it empty at the end would prove nothing.
    ASSERT_EQ(codigos({"Loja d'Azul", {}, {}, {}, {}}).size(), 1);
    // A second connection aimed at a file that is not there, which leaves the fixture's own
    // untouched. Both lines stand outside the try, so the error is expected from the load and not
    // from naming the database.
    TDMBanco semBanco;
    semBanco.setDatabaseName(db.folder() + "/nao-existe.fdb");
    TQuery consulta(semBanco);
    try {
        CarregarIrradiacoes(consulta, {"Loja d'Azul", {}, {}, {}, {}}, *tabela);
        FAIL() << "no error";
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("nao-existe.fdb")) << e.what();
    }
    EXPECT_TRUE(tabela->isEmpty());
    EXPECT_FALSE(consulta.isOpen());
}

TEST_F(ConsultaIrradiacao, SeesWhatThePlayoutSystemCommitsLater)
{
    ASSERT_EQ(codigos({"Loja d'Azul", {}, {}, {}, {}}), QList<int>{6});
    // The new row goes in through db, not through the connection that reads. If that connection
    // still held a snapshot from the first load, the second would again give only {6}. Airing 60
    // comes after 6 although 07:00 is earlier than 11:00, because the day sorts before the break.
    db.executar(
        "insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, "
        "HOR_HORTOCADO, HOR_STATUS) values (60, 4, '03-MAR-2016', '07:00', '07:00:01', 'T')");
    EXPECT_EQ(codigos({"Loja d'Azul", {}, {}, {}, {}}), QList<int>({6, 60}));
}

} // namespace
