/*
 * Drives the main window's client, material and contract lookups, and its connection and station
 * name at start-up, against test databases. A typed key or a button opens a lookup through
 * ExecutarModal, which the fixture replaces with a script that fills the search, picks a row or
 * cancels. The tests then compare the page's fields, CodCliente and the state of the shared
 * queries. SelecaoConexao tests build their own windows, since they need a connection that fails
 * or comes from a settings file.
 */
#include "db/Consultas.h"
#include "db/TDMBanco.h"
#include "gui/TFrmConsContrato.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAuditoria.h"
#include "support/DbFixture.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QKeyEvent>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The main window on a seeded database; the lookups are answered by `roteiro`
// instead of a person.
class SelecaoTest : public ::testing::Test
{
protected:
    // One database serves the whole suite, so a test that needs other rows makes its own
    // DbFixture, as StationName does.
    static void SetUpTestSuite() { s_db = std::make_unique<DbFixture>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        // Built anew for each test, so no field text or query statement passes from one to the
        // next.
        w = std::make_unique<TFrmPrincipal>(banco, dialogs, dir.path() + u'/');
        w->FDatabase = s_db->path();
        w->ConectaBanco();
        // Counts the opening and notes the search text before the script can change it. With no
        // script set, the lookup counts as cancelled.
        w->ExecutarModal = [this](QDialog &d) {
            ++abertas;
            auto &consulta = dynamic_cast<TFrmConsulta &>(d);
            pesquisaInicial = consulta.EdPesquisa->text();
            return roteiro ? roteiro(consulta) : int(QDialog::Rejected);
        };
    }

    // Accepts the lookup with the given row current. The search must be set before this call,
    // because the row number refers to the filtered rows.
    static int confirmarLinha(TFrmConsulta &d, int linha)
    {
        d.Grid->setCurrentIndex(d.Grid->model()->index(linha, 0));
        return QDialog::Accepted;
    }

    static std::unique_ptr<DbFixture> s_db;
    QTemporaryDir dir;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    // Declared after banco, dialogs and dir, which it uses, so it is destroyed before them.
    std::unique_ptr<TFrmPrincipal> w;
    std::function<int(TFrmConsulta &)> roteiro;
    int abertas = 0;
    QString pesquisaInicial;
};

std::unique_ptr<DbFixture> SelecaoTest::s_db;

TEST_F(SelecaoTest, TypedLetterOpensTheClientLookupWithThatSearch)
{
    // Taken before the lookup, which runs a statement of its own on this same query.
    const TQuery::Instrucao antes = banco.Q_Clientes.instrucao();
    // A text already there, to show that choosing a client overwrites it.
    w->tabZevevurez->edtDescricaoArquivo->setText(QStringLiteral("digitado antes"));
    roteiro = [](TFrmConsulta &d) {
        d.EdPesquisa->setText(QStringLiteral("SORV"));
        return confirmarLinha(d, 0);
    };
    QTest::keyClick(w->tabZevevurez->EdCliente, Qt::Key_S); // through the window's key handling
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(pesquisaInicial, QStringLiteral("S"));
    EXPECT_EQ(w->tabZevevurez->EdCliente->text(), QStringLiteral("Sorveteria 100% Natural"));
    EXPECT_EQ(w->tabZevevurez->edtDescricaoArquivo->text(), w->tabZevevurez->EdCliente->text());
    EXPECT_EQ(banco.CodCliente, 7);
    // The statement the query had before is back, and open.
    EXPECT_EQ(banco.Q_Clientes.sql(), antes.sql);
    EXPECT_TRUE(banco.Q_Clientes.isOpen());
    // Eight rows mean the earlier list is loaded again, not just the result for SORV.
    EXPECT_EQ(banco.Q_Clientes.recordCount(), 8);

    // Clearing empties only the client's name: the file description and the client code keep the
    // last choice.
    w->tabZevevurez->BLimparClienteClick();
    EXPECT_TRUE(w->tabZevevurez->EdCliente->text().isEmpty());
    EXPECT_EQ(w->tabZevevurez->edtDescricaoArquivo->text(),
              QStringLiteral("Sorveteria 100% Natural"));
    EXPECT_EQ(banco.CodCliente, 7);
}

// Keys typed while the first search runs were queued for the main window,
// which the lookup blocks once shown.
TEST_F(SelecaoTest, KeysTypedWhileTheLookupOpensReachItsSearchInOrder)
{
    // The three keys wait in the event queue while the A below is delivered directly and opens the
    // lookup. The search must then read A first and the queued U, T, O after it. The queue owns
    // the posted events.
    for (const Qt::Key tecla : {Qt::Key_U, Qt::Key_T, Qt::Key_O}) {
        const QString texto = QKeySequence(tecla).toString().toLower();
        QCoreApplication::postEvent(w->tabZevevurez->EdCliente,
                                    new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
    }
    QTest::keyClick(w->tabZevevurez->EdCliente, Qt::Key_A);
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(pesquisaInicial, QStringLiteral("AUTO"));
}

TEST_F(SelecaoTest, CharactersThatOpenNoLookup)
{
    // Accented letters, the quote, the backslash and control characters must not start a search in
    // any of the three fields.
    for (QChar c :
         {QChar(u'ç'), QChar(u'á'), QChar(u'\''), QChar(u'\\'), QChar(u'\b'), QChar(u'\r')}) {
        w->tabZevevurez->EdClienteKeyPress(c);
        w->tabZevevurez->EdMaterialKeyPress(c);
        w->tabZevevurez->EdContratoKeyPress(c);
    }
    // Once more through real key delivery, as the calls above go straight to the handlers.
    QTest::keyClick(w->tabZevevurez->EdMaterial, Qt::Key_Backspace);
    EXPECT_EQ(abertas, 0);
    EXPECT_TRUE(w->tabZevevurez->EdCliente->text().isEmpty());
}

TEST_F(SelecaoTest, SpaceOpensTheMaterialLookupEmptyAndTheStatementAlwaysComesBack)
{
    const QString antes = banco.Q_Materiais.sql();
    roteiro = [](TFrmConsulta &d) {
        d.EdPesquisa->setText(QStringLiteral("AZUL"));
        return int(QDialog::Rejected);
    };
    // A space opens the lookup but is not carried into its search, unlike a letter.
    w->tabZevevurez->EdMaterialKeyPress(QChar(u' '));
    EXPECT_EQ(abertas, 1);
    EXPECT_TRUE(pesquisaInicial.isEmpty());
    EXPECT_TRUE(w->tabZevevurez->EdMaterial->text().isEmpty());
    EXPECT_EQ(banco.Q_Materiais.sql(), antes); // put back although cancelled
    EXPECT_TRUE(banco.Q_Materiais.isOpen());

    // The unaccented "PAO Q" must find "Pão Quentinho", and the earlier statement must return
    // after an accepted lookup too.
    roteiro = [](TFrmConsulta &d) {
        d.EdPesquisa->setText(QStringLiteral("PAO Q"));
        return confirmarLinha(d, 0);
    };
    w->tabZevevurez->EdMaterialKeyPress(QChar(u'p'));
    EXPECT_EQ(w->tabZevevurez->EdMaterial->text(), QStringLiteral("Pão Quentinho"));
    EXPECT_EQ(banco.Q_Materiais.sql(), antes);
}

// The client lookup differs from the material one: after a cancelled search its statement stays in
// the query, filter included. The client button then opens on those filtered rows.
TEST_F(SelecaoTest, CancelledTypedClientSearchStaysForTheButton)
{
    roteiro = [](TFrmConsulta &d) {
        d.EdPesquisa->setText(QStringLiteral("LOJA"));
        return int(QDialog::Rejected);
    };
    w->tabZevevurez->EdClienteKeyPress(QChar(u'l'));
    EXPECT_TRUE(w->tabZevevurez->EdCliente->text().isEmpty());
    EXPECT_EQ(banco.Q_Clientes.param(QStringLiteral("PESQUISA")).toString(),
              QStringLiteral("%LOJA%"));

    // The button shows the rows of that statement first.
    int linhasVistas = -1;
    // Captures the local count by reference, which works because the script runs inside the click
    // below. Its initial -1 would show that the script never ran.
    roteiro = [&](TFrmConsulta &d) {
        linhasVistas = d.Grid->model()->rowCount();
        return confirmarLinha(d, 0);
    };
    w->tabZevevurez->BPesquisaClienteClick();
    EXPECT_EQ(linhasVistas, 1);
    // The search box starts empty even though the query is still filtered by LOJA.
    EXPECT_TRUE(pesquisaInicial.isEmpty());
    EXPECT_EQ(w->tabZevevurez->EdCliente->text(), QStringLiteral("Loja Azul"));
    EXPECT_EQ(banco.CodCliente, 2);
    // The button path never puts a statement back.
    EXPECT_EQ(banco.Q_Clientes.param(QStringLiteral("PESQUISA")).toString(),
              QStringLiteral("%LOJA%"));
}

// The contract field shows number, PI and client, and leaves out the whole PI part when it is
// empty. The contract's code goes to a separate field that has to stay in step with the text.
TEST_F(SelecaoTest, ContractDisplayTextWithAndWithoutPI)
{
    struct Caso
    {
        const char *numero;
        const char *esperado;
        const char *codigo;
    };
    const Caso casos[] = {
        {"123", "Nº: 123 - PI: 45 - Loja Azul", "1"},
        {"200", "Nº: 200 - João Calçados", "2"}, // empty PI
    };
    for (const Caso &c : casos) {
        roteiro = [&](TFrmConsulta &d) {
            // The search field is switched to the contract number before the text is set, so 123
            // is looked up as a number. The cast to a reference throws if another lookup was
            // opened.
            dynamic_cast<TFrmConsContrato &>(d).CBCampoPesquisa->setCurrentIndex(
                consultas::ContratoNumero);
            d.EdPesquisa->setText(QString::fromLatin1(c.numero));
            return confirmarLinha(d, 0);
        };
        w->tabZevevurez->EdContratoKeyPress(QChar(u'1'));
        EXPECT_EQ(w->tabZevevurez->EdContrato->text(), QString::fromUtf8(c.esperado));
        EXPECT_EQ(w->tabZevevurez->EdCodContrato->text(), QLatin1String(c.codigo));
    }
    // Emptying the text empties the hidden code too.
    w->tabZevevurez->EdContrato->clear();
    EXPECT_TRUE(w->tabZevevurez->EdCodContrato->text().isEmpty());
}

TEST_F(SelecaoTest, ContractButtonResetsTheClientCodeTypingDoesNot)
{
    roteiro = [](TFrmConsulta &d) { return confirmarLinha(d, 0); };
    // Any value other than zero would do: it must survive typing and be reset by the button.
    banco.CodCliente = 5;
    w->tabZevevurez->EdContratoKeyPress(QChar(u'a'));
    EXPECT_EQ(banco.CodCliente, 5);
    EXPECT_FALSE(w->tabZevevurez->EdCodContrato->text().isEmpty());

    // The same row is chosen in both runs, so the only difference is the way the lookup was
    // opened.
    w->tabZevevurez->BPesquisaContraroClick();
    EXPECT_EQ(banco.CodCliente, 0);

    w->tabZevevurez->BLimparContratoClick();
    EXPECT_TRUE(w->tabZevevurez->EdContrato->text().isEmpty());
    EXPECT_TRUE(w->tabZevevurez->EdCodContrato->text().isEmpty());
}

TEST_F(SelecaoTest, ButtonsOfThePanelOpenTheirLookups)
{
    QStringList titulos;
    roteiro = [&](TFrmConsulta &d) {
        titulos << d.windowTitle();
        return int(QDialog::Rejected);
    };
    for (QToolButton *b : {w->tabZevevurez->BPesquisaCliente, w->tabZevevurez->BPesquisaMaterial,
                           w->tabZevevurez->BPesquisaContraro})
        b->click();
    // The titles come in click order, which proves that each button reaches its own lookup.
    EXPECT_EQ(titulos, (QStringList{"Clientes", "Material", "Contrato"}));
    EXPECT_TRUE(w->tabZevevurez->EdCliente->text().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(SelecaoTest, StationName)
{
    w->LerNomeRadio();
    EXPECT_EQ(w->FNomeRadio, QStringLiteral("Rádio Zelta FM"));

    // The statement removes the row the station name is read from, in a separate database so the
    // shared one keeps it.
    DbFixture semEmissora(QStringLiteral("delete from TB_EMPRESA where EMP_CODIGO = 1"));
    TDMBanco outro;
    ScriptedDialogs outros;
    TFrmPrincipal janela(outro, outros, dir.path() + u'/');
    janela.FDatabase = semEmissora.path();
    janela.ConectaBanco();
    // An old name must be replaced by an empty one when the row is gone, and without any dialog.
    janela.FNomeRadio = QStringLiteral("antigo");
    janela.LerNomeRadio();
    EXPECT_TRUE(janela.FNomeRadio.isEmpty());
    EXPECT_TRUE(outros.shown().isEmpty());
}

TEST(SelecaoConexao, FailedConnectionShowsItsMessageAndTheStationQueryFails)
{
    QTemporaryDir dir;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    TFrmPrincipal w(banco, dialogs, dir.path() + u'/');
    // The folder "sem" is never created, so the connection cannot succeed.
    w.FDatabase = dir.filePath(QStringLiteral("sem/banco.fdb"));
    w.FUsuario = QStringLiteral("SYSDBA");
    w.FSenha = QStringLiteral("segredo-que-nao-aparece");
    w.ConectaBanco();
    // ConectaBanco reports the failure in a dialog and does not throw. The count is asserted first
    // because first() needs an entry.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.shown().first().text,
              QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!"));
    EXPECT_FALSE(banco.connected());
    // Unlike the connection, the station query lets its error out to the caller. The text must
    // name the database path but must not contain the password.
    try {
        w.LerNomeRadio();
        FAIL() << "the station query opened without a database";
    } catch (const TErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(w.FDatabase)) << e.what();
        EXPECT_FALSE(e.mensagem().contains(w.FSenha));
    }
}

// FormCreate runs the full start: it reads the path from the settings file, connects and reads the
// station name. A failure there ends up in dialogs, so the test inspects their texts and order.
TEST(SelecaoConexao, StartUpReadsTheStationFromTheConfiguredDatabase)
{
    DbFixture db;
    const QString conexao =
        QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!");
    struct Caso
    {
        QString caminho;
        QString nomeRadio;
        bool falha;
    };
    const Caso casos[] = {
        // Blanks around the path in the settings file do not matter.
        {QStringLiteral("  ") + db.path() + QStringLiteral("  "), QStringLiteral("Rádio Zelta FM"),
         false},
        {db.folder() + QStringLiteral("/outro.fdb"), QString(), true},
    };
    for (const Caso &c : casos) {
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("ZeltaVedirudZevevurez.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[BANCO]\r\nCaminho=" + c.caminho.toUtf8() + "\r\n");
        // Closed before FormCreate so that the buffered text is in the file when it is read.
        ini.close();
        TDMBanco banco;
        ScriptedDialogs dialogs;
        TFrmPrincipal w(banco, dialogs, dir.path() + u'/');
        w.FormCreate();
        EXPECT_EQ(w.FNomeRadio, c.nomeRadio);
        const QStringList textos = dialogs.texts();
        // Searches for the message instead of expecting it first, as other dialogs may come before
        // it. indexOf gives -1 when it is absent, which is what the good path must produce.
        const qsizetype mensagem = textos.indexOf(conexao);
        EXPECT_EQ(mensagem >= 0, c.falha) << textos.join(u'|').toStdString();
        if (c.falha) {
            // Then the station query's own error, naming the database.
            ASSERT_GT(textos.size(), mensagem + 1);
            EXPECT_TRUE(textos.at(mensagem + 1).contains(QStringLiteral("outro.fdb")));
            // Uses the index found in texts(), so the two lists must be in the same order.
            EXPECT_EQ(dialogs.shown().at(mensagem + 1).kind, QStringLiteral("error"));
        }
    }
}

} // namespace
