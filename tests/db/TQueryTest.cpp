/*
 * Exercises TQuery and TDMBanco against a database file made by DbFixture. A query takes a
 * statement and parameter values, connects through its TDMBanco when opened, and then offers the
 * rows by cursor or by row index. The tests cover value types, parameters, errors, reading in
 * portions and the visibility of rows committed elsewhere. Changes to the data go through
 * DbFixture, because a statement that writes is refused by TQuery. The last tests use no fixture
 * class, as they need databases that cannot be opened or a module in its initial state.
 */
#include "db/TDMBanco.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TQueryTest : public ::testing::Test
{
protected:
    void SetUp() override { banco.setDatabaseName(db.path()); }

    // Runs a statement that must give exactly one row and returns its first column, whatever the
    // engine named it, which suits an unnamed count(*). Each call uses a new TQuery, so nothing
    // read earlier can be returned again.
    QVariant unico(const QString &sql)
    {
        TQuery q(banco);
        q.setSQL(sql);
        q.open();
        EXPECT_EQ(q.recordCount(), 1) << sql.toStdString();
        return q.field(q.campos().value(0));
    }

    // Declared before banco so that it is destroyed after it: the connection goes first, then the
    // fixture that owns the database.
    DbFixture db;
    TDMBanco banco;
};

TEST_F(TQueryTest, OpenConnectsFirstAndReadsRowsInOrder)
{
    EXPECT_FALSE(banco.connected());
    TQuery q(banco);
    q.setSQL(QStringLiteral("select CLI_CODIGO, CLI_NOME from TB_CLIENTES order by CLI_CODIGO"));
    q.open();
    EXPECT_TRUE(banco.connected());
    EXPECT_TRUE(q.isOpen());
    ASSERT_EQ(q.recordCount(), 8);
    QStringList nomes;
    // The loop leaves the cursor past the end. The field name is in lower case on purpose: names
    // are matched without regard to case.
    for (q.first(); !q.eof(); q.next())
        nomes << q.field(QStringLiteral("cli_nome")).toString();
    EXPECT_EQ(nomes.first(), QStringLiteral("João Calçados"));
    EXPECT_EQ(nomes.at(2), QStringLiteral("Padaria Pão D'Ouro"));
    // Row numbers start at 1, and at the end recNo stays on the last row, 8, instead of going to
    // 9.
    EXPECT_EQ(q.recNo(), 8);
    q.setRecNo(2);
    EXPECT_EQ(q.field(QStringLiteral("CLI_CODIGO")).toInt(), 2);
    q.close();
    EXPECT_FALSE(q.isOpen());
    // A closed query reports no rows, so callers can ask for the count without checking isOpen
    // first.
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(TQueryTest, ValuesKeepTheirTypes)
{
    TQuery q(banco);
    // The two tables are not joined, but each is held to one code, so the product is a single row.
    q.setSQL(QStringLiteral(
        "select c.CON_TERMINO, c.CON_PROPOSTO, c.CON_PI, c.CON_OBS, h.HOR_DATA "
        "from TB_CONTRATO c, TB_HORARIOS h where c.CON_CODIGO = :con and h.HOR_CODIGO = 1"));
    q.setParam(QStringLiteral("CON"), 8);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.field(QStringLiteral("CON_TERMINO")).isValid()); // NULL
    // The type is checked as well as the value, since a number delivered as text would still
    // convert with toInt.
    EXPECT_EQ(q.field(QStringLiteral("CON_PROPOSTO")).metaType().id(), QMetaType::Int);
    EXPECT_EQ(q.field(QStringLiteral("CON_PI")).toString(), QStringLiteral("81"));
    EXPECT_EQ(q.field(QStringLiteral("CON_OBS")).toString(), QStringLiteral("Tipo fora do padrão"));
    const QDateTime data = q.field(QStringLiteral("HOR_DATA")).toDateTime();
    EXPECT_EQ(data, QDateTime(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC));
    // Two QDateTime values are equal when they name the same instant, so the comparison above
    // would also accept another time zone. This line pins the zone itself.
    EXPECT_EQ(data.timeSpec(), Qt::UTC);
}

TEST_F(TQueryTest, DateTimeInADaylightSavingGapStaysValid)
{
    // 2:30 on the last Sunday of March does not exist in most of Europe.
    db.executar(QStringLiteral(
        "update TB_HORARIOS set HOR_DATA = '27-MAR-2016 02:30:15' where HOR_CODIGO = 1"));
    // Read as local time, 02:30:15 could be invalid or moved by an hour, depending on the zone of
    // the machine. The date and time must come back exactly as stored.
    const QDateTime lida =
        unico(QStringLiteral("select HOR_DATA from TB_HORARIOS where HOR_CODIGO = 1")).toDateTime();
    EXPECT_TRUE(lida.isValid());
    EXPECT_EQ(lida.date(), QDate(2016, 3, 27));
    EXPECT_EQ(lida.time(), QTime(2, 30, 15));
}

TEST_F(TQueryTest, ParametersTravelAsValues)
{
    // A parameter value and the number of clients whose name equals it.
    struct Caso
    {
        QVariant valor;
        int esperado;
    };
    // Each value is compared with CLI_NOME; a quote or a wildcard is just text here.
    const Caso casos[] = {
        {QStringLiteral("Padaria Pão D'Ouro"), 1},
        {QStringLiteral("x' or '1'='1"), 0},
        {QStringLiteral("Sorveteria 100% Natural"), 1},
        {QStringLiteral("Loja Azul\u2603"), 0}, // a snowman: not in Windows-1252
        {QVariant(), 0},                        // NULL matches nothing
    };
    for (const Caso &c : casos) {
        TQuery q(banco);
        q.setSQL(QStringLiteral("select CLI_CODIGO from TB_CLIENTES where CLI_NOME = :NOME"));
        q.setParam(QStringLiteral("nome"), c.valor);
        // A value the column's character set cannot hold must give an empty result, not an error.
        // The query still counts as open with no rows.
        ASSERT_NO_THROW(q.open()) << c.valor.toString().toStdString();
        EXPECT_EQ(q.recordCount(), c.esperado) << c.valor.toString().toStdString();
        EXPECT_TRUE(q.isOpen());
    }
}

TEST_F(TQueryTest, DateAndNumberParameters)
{
    TQuery q(banco);
    q.setSQL(QStringLiteral("select HOR_CODIGO from TB_HORARIOS where HOR_DATA >= :INICIO "
                            "and HOR_DATA <= :FIM and PRC_CODIGO = :PRC order by HOR_CODIGO"));
    // A plain date acts as midnight of that day. With the upper bound also at midnight of 1 March,
    // the range holds just the rows stored with that date and no time.
    q.setParam(QStringLiteral("INICIO"), QDate(2016, 3, 1));
    q.setParam(QStringLiteral("FIM"), QDateTime(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC));
    q.setParam(QStringLiteral("PRC"), QStringLiteral("10")); // text converted by the engine
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field(QStringLiteral("HOR_CODIGO")).toInt(), 1);
}

TEST_F(TQueryTest, ParameterValuesSurviveAChangeOfStatement)
{
    TQuery q(banco);
    q.setSQL(QStringLiteral("select CLI_CODIGO from TB_CLIENTES where CLI_CODIGO = :COD"));
    q.setParam(QStringLiteral("COD"), 3);
    // A copy of the statement together with its parameter values, taken while COD is 3.
    const TQuery::Instrucao salva = q.instrucao();
    q.setSQL(QStringLiteral("select CLI_NOME from TB_CLIENTES where CLI_CODIGO = :cod"));
    // No setParam was called after the new statement: the value 3 given for COD carries over to
    // :cod, as both have the same name once case is ignored.
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("CLI_NOME")).toString(), QStringLiteral("Padaria Pão D'Ouro"));
    // Puts back text and values in one step, so the query can be opened at once without setting
    // COD again.
    q.setInstrucao(salva);
    EXPECT_EQ(q.sql(), salva.sql);
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("CLI_CODIGO")).toInt(), 3);
}

TEST_F(TQueryTest, MissingFieldIsNamed)
{
    TQuery q(banco);
    // Required fields are checked against the columns of the result when the query opens. Here
    // CLI_STATUS is not selected, so open throws and names it.
    q.setCamposObrigatorios({QStringLiteral("CLI_CODIGO"), QStringLiteral("CLI_STATUS")});
    q.setSQL(QStringLiteral("select CLI_CODIGO, CLI_NOME from TB_CLIENTES"));
    try {
        q.open();
        FAIL() << "opened without CLI_STATUS";
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("CLI_STATUS"))) << e.what();
    }
    // A failed open must leave the query closed, or callers could read a result that lacks a
    // column they count on.
    EXPECT_FALSE(q.isOpen());

    // With the requirement lifted the same statement opens, and the missing column is noticed only
    // when it is read.
    q.setCamposObrigatorios({});
    q.open();
    try {
        q.field(QStringLiteral("CLI_FONE"));
        FAIL() << "read a field the result lacks";
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("CLI_FONE"))) << e.what();
    }
}

TEST_F(TQueryTest, ServerErrorCarriesTheEnginesText)
{
    TQuery q(banco);
    q.setSQL(QStringLiteral("select NAO_EXISTE from TB_CLIENTES"));
    try {
        q.open();
        FAIL();
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("NAO_EXISTE"))) << e.what();
    }
    // The connection is still usable.
    EXPECT_EQ(unico(QStringLiteral("select count(*) from TB_EMPRESA")).toInt(), 2);
}

TEST_F(TQueryTest, TheProgramNeverWrites)
{
    TQuery q(banco);
    q.setSQL(QStringLiteral("delete from TB_CLIENTES"));
    // The count afterwards shows that the refused statement removed nothing.
    EXPECT_THROW(q.open(), TErroBanco);
    EXPECT_EQ(unico(QStringLiteral("select count(*) from TB_CLIENTES")).toInt(), 8);
}

TEST_F(TQueryTest, CommitsOfThePlayoutSystemAreSeenByTheNextQuery)
{
    const QString contar =
        QStringLiteral("select count(*) from TB_HORARIOS where HOR_STATUS = 'T'");
    // The second count must not come from the snapshot of the first, although both queries share
    // one connection that stays open.
    EXPECT_EQ(unico(contar).toInt(), 3);
    db.executar(QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, "
                               "HOR_BREAK, HOR_HORTOCADO, HOR_STATUS) "
                               "values (100, 10, '03-MAR-2016', '08:00', '08:00:05', 'T')"));
    EXPECT_EQ(unico(contar).toInt(), 4);
}

TEST_F(TQueryTest, ReadInPortionsReadsTheFirstAtOnceAndTheRestAsNeeded)
{
    TQuery q(banco);
    // Portions of 3 over 8 clients arrive as 3, 3 and 2 rows.
    q.setLeituraGradual(3);
    int avisos = 0;
    QObject::connect(&q, &TQuery::linhasLidas, [&avisos] { ++avisos; });
    q.setSQL(QStringLiteral("select CLI_CODIGO from TB_CLIENTES order by CLI_CODIGO"));
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_FALSE(q.todasLidas());
    // The rows read by open itself raise no linhasLidas; the signal tells only of rows added
    // later.
    EXPECT_EQ(avisos, 0);

    q.lerMais();
    EXPECT_EQ(q.recordCount(), 6);
    EXPECT_EQ(avisos, 1);
    // Moving past the rows read reads on; the codes come once each, in order.
    q.setRecNo(7);
    // Six rows were in memory, so going to row 7 fetched the third portion, which holds rows 7 and
    // 8 and raised the second signal.
    EXPECT_EQ(q.field(QStringLiteral("CLI_CODIGO")).toInt(), 7);
    EXPECT_EQ(avisos, 2);
    // A portion of 2 where 3 were asked for shows that the result is finished, without another
    // read.
    EXPECT_TRUE(q.todasLidas()); // the last portion came short
    QList<int> codigos;
    for (q.first(); !q.eof(); q.next())
        codigos << q.field(QStringLiteral("CLI_CODIGO")).toInt();
    EXPECT_EQ(codigos, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    q.lerMais(); // nothing left: no row, no signal
    EXPECT_EQ(q.recordCount(), 8);
    EXPECT_EQ(avisos, 2);
}

TEST_F(TQueryTest, MemosOfAQueryReadInPortionsAreReadWhenAskedFor)
{
    TQuery q(banco);
    // A portion of 50 is larger than the table, so the 8 rows come at once and only the memos are
    // left to be read later.
    q.setLeituraGradual(50);
    q.setSQL(
        QStringLiteral("select CLI_CODIGO, CLI_OBSERVACAO from TB_CLIENTES order by CLI_CODIGO"));
    q.open();
    ASSERT_EQ(q.recordCount(), 8);
    // Opening fetches no memo text; memosLidos counts the texts fetched so far.
    EXPECT_EQ(q.memosLidos(), 0);
    EXPECT_EQ(q.valor(0, QStringLiteral("CLI_OBSERVACAO")).toString(),
              QStringLiteral("Cliente desde 1998; paga em dia."));
    EXPECT_EQ(q.memosLidos(), 1);
    EXPECT_EQ(q.valor(0, QStringLiteral("CLI_OBSERVACAO")).toString(),
              QStringLiteral("Cliente desde 1998; paga em dia."));        // read once
    EXPECT_FALSE(q.valor(1, QStringLiteral("CLI_OBSERVACAO")).isValid()); // NULL
    // The count stays at 1 after three requests: the second was answered from memory, and a NULL
    // has no text to fetch.
    EXPECT_EQ(q.memosLidos(), 1);
}

TEST_F(TQueryTest, DisconnectingClosesTheLookupQueriesReadInPortions)
{
    TQuery &q = banco.Q_Clientes;
    // A lote above zero means that the query reads in portions. Such a query may still have rows
    // to fetch, which it cannot do once the connection has gone.
    EXPECT_GT(q.lote(), 0);
    q.open();
    EXPECT_TRUE(q.isOpen());
    banco.disconnect();
    // The query is closed along with the connection, so it cannot go on offering a partly read
    // result.
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(banco.connected());
    q.open(); // connects again
    EXPECT_EQ(q.recordCount(), 8);
}

// Opens three paths that cannot work: a file in a folder that does not exist, a file of 20000
// letters, and a folder. The message must name the path, or say that the file is not a database.
TEST(TQueryFalhasDoBanco, BadDatabasesFailWithTheirOwnText)
{
    QTemporaryDir dir;
    const QString inexistente = dir.filePath(QStringLiteral("nao/existe/ZELTADB.FDB"));
    const QString lixo = dir.filePath(QStringLiteral("lixo.fdb"));
    {
        // The inner block closes the file, and so writes out its contents, before the engine tries
        // to open it.
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    struct Caso
    {
        QString caminho;
        QString trecho; // part of the expected message
    };
    const Caso casos[] = {
        {inexistente, inexistente},
        {lixo, QStringLiteral("not a valid database")},
        {dir.path(), dir.path()},
    };
    for (const Caso &c : casos) {
        TDMBanco banco;
        banco.setDatabaseName(c.caminho);
        try {
            banco.connect();
            // ADD_FAILURE records the failure and lets the loop go on to the other cases, where
            // FAIL would leave the test.
            ADD_FAILURE() << "connected to " << c.caminho.toStdString();
        } catch (const TErroBanco &e) {
            EXPECT_TRUE(e.mensagem().contains(c.trecho)) << e.what();
        }
        EXPECT_FALSE(banco.connected());
        // A query tries to connect again and fails the same way.
        EXPECT_THROW(banco.Q_Clientes.open(), TErroBanco);
    }
}

TEST(TQueryFalhasDoBanco, InitialLookupStatementsOpenOnTheSchema)
{
    DbFixture db;
    TDMBanco banco;
    banco.setDatabaseName(db.path());
    // The statements these queries have from the start must match the schema without any
    // setInstrucao call.
    for (TQuery *q : {&banco.Q_Clientes, &banco.Q_Contrato, &banco.Q_Materiais}) {
        ASSERT_NO_THROW(q->open()) << q->sql().toStdString();
        EXPECT_GT(q->recordCount(), 0);
    }
    // Steps to material 1 by hand, since the order of the rows is not assumed. If it were absent
    // the loop would stop at the end of the rows, and the texts below would not match.
    banco.Q_Materiais.first();
    while (!banco.Q_Materiais.eof() &&
           banco.Q_Materiais.field(QStringLiteral("MAT_CODIGO")).toInt() != 1)
        banco.Q_Materiais.next();
    EXPECT_EQ(banco.Q_Materiais.field(QStringLiteral("DSCONTRATO")).toString(),
              QStringLiteral("No.: 200 - João Calçados"));
    EXPECT_EQ(banco.Q_Materiais.field(QStringLiteral("CHAMADA")).toString(),
              QStringLiteral("Chamada Padrão"));
}

} // namespace
