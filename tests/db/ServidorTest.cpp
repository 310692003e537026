// Run through com_servidor.sh, which starts a Firebird server on 127.0.0.1.
#include "db/Consultas.h"
#include "db/ScriptSql.h"
#include "db/TDMBanco.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// Account used both to create the database and to log in, so the tests connect as its creator.
const QString kUsuario = QStringLiteral("SYSDBA");
const QString kSenha = QStringLiteral("plumtrees");

// Tests that reach the database through a running server instead of opening a file directly. The
// database is made once for the suite and its path kept in a static, while banco is new for each
// test. Rows one test commits therefore stay for the tests after it, so counts should be compared
// with an earlier count and not with a fixed number.
class ServidorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString servidor = qEnvironmentVariable("ZELTA_FB_SERVIDOR");
        // Leaving s_database empty here is the signal that makes SetUp skip each test.
        if (servidor.isEmpty())
            return;
        // "host/port:path", the form the README gives for the station's server.
        s_database = servidor + u':' + qEnvironmentVariable("ZELTA_FB_PASTA") +
                     QStringLiteral("/ZELTADB.FDB");
        fb::criarBanco(s_database, {DbFixture::schemaSql(), DbFixture::seedSql()}, kUsuario,
                       kSenha);
    }

    void SetUp() override
    {
        if (s_database.isEmpty())
            GTEST_SKIP() << "no server: run this program through tests/db/com_servidor.sh";
        banco.setDatabaseName(s_database);
    }

    static QString s_database;
    TDMBanco banco;
};

QString ServidorTest::s_database;

TEST_F(ServidorTest, ConnectsThroughTheServerWithTheAccountOfTheSettings)
{
    banco.setAccount(kUsuario, kSenha);
    TQuery q(banco);
    q.setSQL(QStringLiteral("SELECT E.EMP_NOME FROM TB_EMPRESA E WHERE E.EMP_CODIGO = 1;"));
    q.open();
    EXPECT_TRUE(banco.connected());
    EXPECT_EQ(q.field(QStringLiteral("EMP_NOME")).toString(), QStringLiteral("Rádio Zelta FM"));

    // WIN1252 and the accent-blind collation work across the wire too.
    banco.Q_Clientes.setInstrucao(
        consultas::clientes(QStringLiteral("joao"), consultas::TodosClientes, {}));
    banco.Q_Clientes.open();
    ASSERT_EQ(banco.Q_Clientes.recordCount(), 1);
    EXPECT_EQ(banco.Q_Clientes.field(QStringLiteral("CLI_NOME")).toString(),
              QStringLiteral("João Calçados"));

    // What the playout system commits shows in the next query.
    const QString contar = QStringLiteral("select count(*) as N from TB_HORARIOS");
    q.setSQL(contar);
    q.open();
    // The count is taken first and compared as a difference, so the test holds whatever number of
    // rows the seed script puts in the table.
    const int antes = q.field(QStringLiteral("N")).toInt();
    fb::executarScript(
        s_database,
        QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_STATUS) "
                       "values (900, 10, 'T')"),
        kUsuario, kSenha);
    // Opening again without a close runs the same statement anew. The row was committed by
    // executarScript outside banco, so a result or snapshot kept from the first open would still
    // give the old count.
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("N")).toInt(), antes + 1);
}

TEST_F(ServidorTest, WrongPasswordIsRefusedWithoutShowingIt)
{
    // An unusual word, so that finding it in the message could only mean the password itself was
    // copied there.
    const QString errada = QStringLiteral("senha-errada");
    banco.setAccount(kUsuario, errada);
    try {
        banco.connect();
        FAIL() << "connected with a wrong password";
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.what();
        EXPECT_FALSE(e.mensagem().contains(errada)) << e.what();
    }
    EXPECT_FALSE(banco.connected());
}

} // namespace
