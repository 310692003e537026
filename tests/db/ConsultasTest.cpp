/*
 * Checks the listings of clients, contracts and materials by running the instructions that
 * Consultas builds and comparing the codes that come back. Each test has its own TDMBanco, pointed
 * in SetUp at the one database the suite shares, so a test that wrote to it would disturb the
 * others. A builder turns a search text, a filter and an order into an instruction, codigos runs
 * it on a query and collects one field, and ordenados sorts the codes where their order is not the
 * point.
 */
#include "db/Consultas.h"
#include "db/TDMBanco.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace consultas;

// One database for the whole suite: these tests only read.
class ConsultasTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<DbFixture>(); }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override { banco.setDatabaseName(s_db->path()); }

    // The codes in the result's order.
    QList<int> codigos(TQuery &q, const TQuery::Instrucao &i, const char *campo)
    {
        // The same query serves case after case, so it is closed before it takes the next
        // instruction.
        q.close();
        q.setInstrucao(i);
        q.open();
        QList<int> r;
        // The rows are walked to the end and the query stays open, so a caller can go back and
        // read other fields.
        for (q.first(); !q.eof(); q.next())
            r << q.field(QLatin1String(campo)).toInt();
        return r;
    }
    QList<int> ordenados(QList<int> l)
    {
        // Sorting keeps repeated codes, so a row listed twice still fails the comparison.
        std::sort(l.begin(), l.end());
        return l;
    }

    static std::unique_ptr<DbFixture> s_db;
    TDMBanco banco;
    // Taken once per test and passed to the contract and material builders, whose filters depend
    // on the date.
    const QDate hoje = QDate::currentDate();
};

std::unique_ptr<DbFixture> ConsultasTest::s_db;

TEST_F(ConsultasTest, ClientFilterAndSearch)
{
    struct Caso
    {
        const char *pesquisa;
        int filtro;
        QList<int> esperado;
    };
    // The search and the filter both have to hold: client 5 answers to "SAO JOSE" among all
    // clients but not among those with the status Cliente. The first four filters split the eight
    // clients with no overlap.
    const Caso casos[] = {
        {"", Cliente, {1, 2, 3, 7, 8}},
        {"", ExCliente, {4}},
        {"", NaoCliente, {5}},
        {"", PossivelCliente, {6}},
        {"", TodosClientes, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"joao", TodosClientes, {1}}, // no accent, small letters
        {"CALCADOS", Cliente, {1}},
        {"SAO JOSE", TodosClientes, {5}},
        {"são josé", Cliente, {}}, // found only with its status
        {"D'OURO", Cliente, {3}},  // an apostrophe is plain text
        {"' OR '1'='1", TodosClientes, {}},
        {"100%", TodosClientes, {7}}, // "%" keeps its wildcard meaning
        {"L_JA", TodosClientes, {2}}, // and so does "_"
        {"A%Z", TodosClientes, {2, 8}},
        {"AUTO_", TodosClientes, {8}},
        {"\xE2\x98\x83", TodosClientes, {}}, // not in Windows-1252: nothing, no error
    };
    for (const Caso &c : casos) {
        const QString texto = QString::fromUtf8(c.pesquisa);
        EXPECT_EQ(ordenados(codigos(banco.Q_Clientes, clientes(texto, c.filtro, {}), "CLI_CODIGO")),
                  c.esperado)
            << c.pesquisa << " / " << c.filtro;
    }
}

TEST_F(ConsultasTest, ClientOrderByGridFieldsOnly)
{
    // Not sorted here, since the order of the codes is the result: they must follow the phone
    // numbers.
    EXPECT_EQ(codigos(banco.Q_Clientes, clientes({}, TodosClientes, QStringLiteral("CLI_FONE")),
                      "CLI_CODIGO"),
              (QList<int>{8, 2, 1, 5, 4, 6, 7, 3}));
    EXPECT_EQ(codigos(banco.Q_Clientes, clientes({}, Cliente, QStringLiteral("Cli_Codigo")),
                      "CLI_CODIGO"),
              (QList<int>{1, 2, 3, 7, 8}));
    // An order field becomes part of the instruction's text, so only known names are taken. A
    // column position such as "1" is refused like any other text, and clientes() throws while it
    // builds the instruction, before a query runs.
    for (const char *ruim : {"CLI_NOME; delete from TB_CLIENTES", "1", "CLI_STATUS"})
        EXPECT_THROW(clientes({}, Cliente, QLatin1String(ruim)), TErroBanco) << ruim;
}

TEST_F(ConsultasTest, ContractFilterAndSearchField)
{
    struct Caso
    {
        const char *pesquisa;
        int campo;
        int filtro;
        QList<int> esperado;
    };
    // Contract 8 comes under neither the current nor the ended ones and shows only when all are
    // asked for.
    const Caso casos[] = {
        // 'P' ending tomorrow and today, 'I' and 'S' below their count; the
        // contract of a missing client never shows.
        {"", ContratoCliente, ContratoVigentes, {1, 2, 4, 6}},
        {"", ContratoCliente, ContratoEncerrados, {3, 5, 7}},
        {"", ContratoCliente, ContratoTodos, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"joão", ContratoCliente, ContratoTodos, {2, 3, 8}},
        {"2", ContratoNumero, ContratoTodos, {1, 2}},
        {"7", ContratoPI, ContratoTodos, {4, 5, 6}},
        // An empty PI matches an empty text; a null PI matches nothing.
        {"", ContratoPI, ContratoTodos, {1, 2, 4, 5, 6, 7, 8}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            ordenados(codigos(banco.Q_Contrato,
                              contratos(QString::fromUtf8(c.pesquisa), c.campo, c.filtro, {}, hoje),
                              "CON_CODIGO")),
            c.esperado)
            << c.pesquisa << " / " << c.campo << " / " << c.filtro;
    EXPECT_EQ(
        codigos(banco.Q_Contrato,
                contratos({}, ContratoCliente, ContratoTodos, QStringLiteral("CON_NUMERO"), hoje),
                "CON_CODIGO"),
        (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ConsultasTest, MaterialFilterTable)
{
    struct Caso
    {
        int filtro;
        int status;
        QList<int> esperado;
    };
    // With MaterialVigentes, a status other than StatusTodos replaces the filter's own conditions
    // instead of narrowing them: 3 is blocked, 5 and 6 have ended, and yet 3 is listed as on air
    // and the other two as off air. With MaterialEncerrados the status has no effect, so
    // StatusNoAr still gives 5 and 6.
    const Caso casos[] = {
        // Blocked 3, ended 5 and 6, and the vignette 9 are out.
        {MaterialVigentes, StatusTodos, {1, 2, 4, 7, 8, 10, 11}},
        // Blocked but scheduled until today; 7 has two entries, listed once;
        // 11 is scheduled only as another kind.
        {MaterialVigentes, StatusNoAr, {1, 3, 7}},
        // Despite a schedule row without a device; 11 has an entry (of
        // another kind) running, so it is not off air either.
        {MaterialVigentes, StatusForaDoAr, {2, 4, 5, 6, 8, 10}},
        {MaterialEncerrados, StatusNoAr, {5, 6}}, // the status no longer counts
        {MaterialBloqueados, StatusTodos, {3}},
        {MaterialRodizios, StatusForaDoAr, {4}},
        {MaterialTodos, StatusTodos, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ordenados(codigos(banco.Q_Materiais,
                                    materiais({}, MaterialNome, c.filtro, c.status, {}, hoje),
                                    "MAT_CODIGO")),
                  c.esperado)
            << c.filtro << " / " << c.status;
}

TEST_F(ConsultasTest, MaterialSearchFields)
{
    struct Caso
    {
        const char *pesquisa;
        int campo;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {"calcados", MaterialNome, {1, 5, 8, 10}},
        {"joao", MaterialCliente, {1, 5, 8, 10}}, // the material's own client
        {"loja", MaterialCliente, {2, 3, 7, 11}}, // not 10, whose contract is Loja Azul's
        {"123", MaterialContrato, {2, 3, 10, 11}},
        {"45", MaterialPI, {2, 3, 10, 11}},
        {"PAO", MaterialArquivo, {4, 6}},
        {"servicos", MaterialAtividade, {10}},
        {"servicos", 42, {10}}, // any other position searches the activity
    };
    // The widest filter and status leave the text and the field alone to decide.
    for (const Caso &c : casos)
        EXPECT_EQ(ordenados(codigos(banco.Q_Materiais,
                                    materiais(QString::fromUtf8(c.pesquisa), c.campo, MaterialTodos,
                                              StatusTodos, {}, hoje),
                                    "MAT_CODIGO")),
                  c.esperado)
            << c.pesquisa << " / " << c.campo;
}

TEST_F(ConsultasTest, MaterialContractTextAndOrder)
{
    TQuery &q = banco.Q_Materiais;
    const QList<int> porNome = codigos(
        q,
        materiais({}, MaterialNome, MaterialTodos, StatusTodos, QStringLiteral("MAT_NOME"), hoje),
        "MAT_CODIGO");
    EXPECT_EQ(porNome.first(), 3); // "Azul Bloqueado"
    QMap<int, QString> textos;
    // The query was left past its last row by codigos, so first() goes back to the start.
    for (q.first(); !q.eof(); q.next())
        textos[q.field(QStringLiteral("MAT_CODIGO")).toInt()] =
            q.field(QStringLiteral("DSCONTRATO")).toString();
    EXPECT_EQ(textos[1], QStringLiteral("Nº: 200 - João Calçados")); // empty PI
    EXPECT_EQ(textos[5], QStringLiteral("Nº: 300 - João Calçados")); // null PI
    EXPECT_EQ(textos[2], QStringLiteral("Nº: 123 - PI: 45 - Loja Azul"));
    EXPECT_EQ(textos[10], QStringLiteral("Nº: 123 - PI: 45 - Loja Azul"));
    EXPECT_EQ(textos[8], QString()); // no contract
    // The function must give the same text as the query's DSCONTRATO field, with the PI part left
    // out when there is none.
    EXPECT_EQ(
        textoContrato(QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("Loja Azul")),
        QStringLiteral("Nº: 123 - PI: 45 - Loja Azul"));
    EXPECT_EQ(textoContrato(QStringLiteral("123"), {}, QStringLiteral("Loja Azul")),
              QStringLiteral("Nº: 123 - Loja Azul"));
}

TEST_F(ConsultasTest, MaterialsWithoutAChosenOrderComeByCode)
{
    // Each status selects by other conditions, so each is tried. The result is compared with its
    // own sorted copy, which keeps the test independent of which materials come.
    for (const int status : {StatusTodos, StatusNoAr, StatusForaDoAr}) {
        const QList<int> r =
            codigos(banco.Q_Materiais,
                    materiais({}, MaterialNome, MaterialVigentes, status, {}, hoje), "MAT_CODIGO");
        EXPECT_EQ(r, ordenados(r)) << status;
    }
}

TEST_F(ConsultasTest, LongSearchTextFindsNothingWithoutError)
{
    // All clients and all materials are searched, so the empty result comes from the text alone;
    // an exception from open() would fail the test.
    const QString longo(300, QLatin1Char('A'));
    EXPECT_TRUE(
        codigos(banco.Q_Clientes, clientes(longo, TodosClientes, {}), "CLI_CODIGO").isEmpty());
    EXPECT_TRUE(codigos(banco.Q_Materiais,
                        materiais(longo, MaterialNome, MaterialTodos, StatusTodos, {}, hoje),
                        "MAT_CODIGO")
                    .isEmpty());
}

} // namespace
