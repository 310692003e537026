/*
 * Exercises the client, contract and material lookup dialogs on a real test database, from typing
 * or filtering to the chosen record. A dialog runs its search through a query owned by TDMBanco,
 * its grid shows that query's rows, and moving in the grid moves the query; tests therefore check
 * the choice on banco after the dialog closes. The first fixture uses the small base data, the
 * second adds 300 clients to show that rows and memos are read as they are needed. A database is
 * built once per suite and shared, while the TDMBanco and the scripted dialogs are new for each
 * test.
 */
#include "db/Consultas.h"
#include "db/TDMBanco.h"
#include "db/TQueryModel.h"
#include "gui/TFrmConsCliente.h"
#include "gui/TFrmConsContrato.h"
#include "gui/TFrmConsMaterial.h"
#include "support/DbFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

#include <memory>

namespace {

// The database outlives the single test, so tests must leave its data as they found it; a row
// added by one would change the lists expected by those after it.
class TFrmConsultaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<DbFixture>(); }
    static void TearDownTestSuite() { s_db.reset(); }
    // banco is a new object in each test and has to be pointed at the shared database before a
    // dialog uses it.
    void SetUp() override { banco.setDatabaseName(s_db->path()); }

    static QStringList itens(const QComboBox *c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Reads one column over the rows the query holds, in result order, so it checks both which
    // rows came and how they are sorted. recordCount covers just the rows read so far, which is
    // enough for the small base data.
    static QList<int> codigos(TQuery &q, const char *campo)
    {
        QList<int> r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.valor(i, QLatin1String(campo)).toInt();
        return r;
    }
    // Takes the texts from the grid's model, so it sees what the user sees rather than the raw
    // field.
    static QStringList textosDaGrade(const QTableView *grid, int coluna)
    {
        QStringList r;
        for (int i = 0; i < grid->model()->rowCount(); ++i)
            r << grid->model()->index(i, coluna).data().toString();
        return r;
    }

    // Types text the way a keyboard does, accented letters included.
    static void digitar(QWidget *w, const QString &texto)
    {
        // Sends the character as the event's text with no real key code, since QTest::keyClicks
        // works from plain Latin keys. A line edit inserts the text it is given, so "ã" arrives
        // whole.
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void clicarTitulo(QTableView *grid, int coluna)
    {
        // A header receives its mouse events on its viewport. The point is five pixels inside the
        // section's left edge and halfway down, and sectionViewportPosition already allows for
        // sideways scrolling.
        QHeaderView *titulos = grid->horizontalHeader();
        QTest::mouseClick(
            titulos->viewport(), Qt::LeftButton, {},
            QPoint(titulos->sectionViewportPosition(coluna) + 5, titulos->height() / 2));
    }

    static std::unique_ptr<DbFixture> s_db;
    TDMBanco banco;
    ScriptedDialogs dialogs;
};

std::unique_ptr<DbFixture> TFrmConsultaTest::s_db;

TEST_F(TFrmConsultaTest, ClientDialogLooksAsDesigned)
{
    TFrmConsCliente d(banco, dialogs);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Clientes"));
    EXPECT_EQ(d.size(), QSize(605, 333));
    EXPECT_EQ(itens(d.CBFiltro),
              (QStringList{"Cliente", "Ex-cliente", "Não cliente", "Possível cliente", "Todos"}));
    EXPECT_EQ(d.CBFiltro->currentIndex(), 0);
    EXPECT_EQ(d.Grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(d.Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fone"));
    EXPECT_EQ(d.Grid->columnWidth(0), 465);
    EXPECT_EQ(d.SBConfirmar->text(), QStringLiteral("Confirmar"));
    // findChild looks by objectName, so the field must carry that name besides being a member.
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("EdPesquisa")), d.EdPesquisa);
}

TEST_F(TFrmConsultaTest, ContractAndMaterialDialogsLookAsDesigned)
{
    TFrmConsContrato c(banco, dialogs);
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Contrato"));
    EXPECT_EQ(c.size(), QSize(624, 333));
    EXPECT_EQ(itens(c.CBCampoPesquisa), (QStringList{"Cliente", "Número", "PI"}));
    EXPECT_EQ(itens(c.CBFiltro), (QStringList{"Vigentes", "Encerrados", "Todos"}));

    TFrmConsMaterial m(banco, dialogs);
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Material"));
    EXPECT_EQ(m.size(), QSize(770, 333));
    EXPECT_EQ(itens(m.CBCampoPesquisa),
              (QStringList{"Nome", "Cliente", "N° Contrato", "PI", "Arquivo", "Atividade"}));
    EXPECT_EQ(itens(m.CBFiltro),
              (QStringList{"Vigentes", "Encerrados", "Bloqueados", "Rodízios", "Todos"}));
    EXPECT_EQ(itens(m.CBStatus), (QStringList{"Todos", "No Ar", "Fora do Ar"}));
    EXPECT_EQ(m.Grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Duração do Material"));
}

TEST_F(TFrmConsultaTest, TypingSearchesInCapitalsWithoutAccents)
{
    TFrmConsCliente d(banco, dialogs);
    d.show();
    // No Enter is sent: the typing alone has to run the search. The field shows the letters in
    // capitals with the accent kept, and the row found still has its stored spelling.
    digitar(d.EdPesquisa, QStringLiteral("joão"));
    EXPECT_EQ(d.EdPesquisa->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(codigos(banco.Q_Clientes, "CLI_CODIGO"), (QList<int>{1}));
    EXPECT_EQ(textosDaGrade(d.Grid, 0), (QStringList{"João Calçados"}));
    EXPECT_EQ(textosDaGrade(d.Grid, 1), (QStringList{"(11)33334444"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(TFrmConsultaTest, InitialTextRunsTheSearchAndLeavesTheCaretAfterIt)
{
    TFrmConsCliente d(banco, dialogs);
    // Called before show(), so the search has to run without a visible window. The text is turned
    // into capitals and wrapped as %S%, which finds it anywhere in the searched text.
    d.setPesquisaInicial(QStringLiteral("s"));
    EXPECT_EQ(d.EdPesquisa->text(), QStringLiteral("S"));
    EXPECT_TRUE(banco.Q_Clientes.isOpen());
    EXPECT_EQ(banco.Q_Clientes.param(QStringLiteral("PESQUISA")).toString(), QStringLiteral("%S%"));
    d.show();
    EXPECT_EQ(d.focusWidget(), d.EdPesquisa);
    EXPECT_EQ(d.EdPesquisa->cursorPosition(), 1);
    // A selection here would be replaced by the next key, giving "O" instead of the "SO" expected
    // below.
    EXPECT_FALSE(d.EdPesquisa->hasSelectedText());
    // The next character goes after the first one.
    QTest::keyClick(d.EdPesquisa, Qt::Key_O);
    EXPECT_EQ(d.EdPesquisa->text(), QStringLiteral("SO"));
}

TEST_F(TFrmConsultaTest, EnterInTheSearchConfirmsTheFirstRowOfTheNewResult)
{
    TFrmConsCliente d(banco, dialogs);
    d.show();
    d.CBFiltro->setCurrentIndex(4); // Todos
    // Model rows count from 0 and records from 1, so row 3 is record 4. Starting away from the
    // first row shows that the new search does not keep the old position.
    d.Grid->setCurrentIndex(d.Grid->model()->index(3, 0));
    EXPECT_EQ(banco.Q_Clientes.recNo(), 4); // the grid moves the query
    QTest::keyClicks(d.EdPesquisa, QStringLiteral("loja"));
    // Enter is pressed in the search field, not in the grid, and accepts the first row of the
    // result for "LOJA".
    QTest::keyClick(d.EdPesquisa, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(banco.Q_Clientes.field(QStringLiteral("CLI_NOME")).toString(),
              QStringLiteral("Loja Azul"));
}

TEST_F(TFrmConsultaTest, TheGridsAreReachedAndUsedWithTheKeyboard)
{
    TFrmConsCliente cliente(banco, dialogs);
    TFrmConsContrato contrato(banco, dialogs);
    TFrmConsMaterial material(banco, dialogs);
    for (const TFrmConsulta *d :
         std::initializer_list<const TFrmConsulta *>{&cliente, &contrato, &material}) {
        EXPECT_TRUE(d->Grid->focusPolicy() & Qt::TabFocus) << d->windowTitle().toStdString();
    }

    material.show();
    material.CBFiltro->setCurrentIndex(4); // Todos
    // Down needs a second row to move to; with a single row the record number below would prove
    // nothing.
    ASSERT_GT(material.Grid->model()->rowCount(), 1);
    material.Grid->setFocus();
    QTest::keyClick(material.Grid, Qt::Key_Down);
    QTest::keyClick(material.Grid, Qt::Key_Return);
    EXPECT_EQ(material.result(), QDialog::Accepted);
    EXPECT_EQ(banco.Q_Materiais.recNo(), 2);
}

// The client lookup by keyboard alone, as the contract and material ones:
// with "a" typed (four clients), any row can be chosen, from the search
// field (Down), from the grid (reached by Tab) or on "Confirmar" (Enter).
TEST_F(TFrmConsultaTest, AnyClientRowIsChosenByKeyboard)
{
    // The three routes to the same third row: arrows sent from the search field, focus moved into
    // the grid, and the confirm button reached by Tab.
    enum class Caminho { SetaNaPesquisa, TabAteAGrade, EnterEmConfirmar };
    const struct
    {
        const char *nome;
        Caminho caminho;
    } casos[] = {{"Down in the search", Caminho::SetaNaPesquisa},
                 {"Tab to the grid", Caminho::TabAteAGrade},
                 {"Enter on Confirmar", Caminho::EnterEmConfirmar}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each round is a new dialog over the same banco. Two Downs end on record 3 only if the
        // search starts from the first row, whatever record the round before had chosen.
        TFrmConsCliente d(banco, dialogs);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.EdPesquisa, QStringLiteral("a"));
        ASSERT_GE(d.Grid->model()->rowCount(), 3);
        ASSERT_EQ(d.focusWidget(), d.EdPesquisa);
        // Remembers the third name before any key moves the grid, to compare with the record
        // chosen at the end.
        const QString terceiro = d.Grid->model()->index(2, 0).data().toString();
        switch (c.caminho) {
        case Caminho::SetaNaPesquisa:
            QTest::keyClick(d.EdPesquisa, Qt::Key_Down);
            QTest::keyClick(d.EdPesquisa, Qt::Key_Down);
            // The arrows move the grid's row while the focus stays in the search field, so the
            // user can go on typing.
            EXPECT_EQ(d.focusWidget(), d.EdPesquisa);
            QTest::keyClick(d.EdPesquisa, Qt::Key_Return);
            break;
        case Caminho::TabAteAGrade:
            QTest::keyClick(d.EdPesquisa, Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), d.Grid);
            QTest::keyClick(d.Grid, Qt::Key_Down);
            QTest::keyClick(d.Grid, Qt::Key_Down);
            QTest::keyClick(d.Grid, Qt::Key_Return);
            break;
        case Caminho::EnterEmConfirmar:
            QTest::keyClick(d.EdPesquisa, Qt::Key_Down);
            QTest::keyClick(d.EdPesquisa, Qt::Key_Down);
            // The first Tab goes from the search to the grid and the second to the button; the row
            // chosen with the arrows must survive both moves.
            QTest::keyClick(d.EdPesquisa, Qt::Key_Tab);
            QTest::keyClick(d.Grid, Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), d.SBConfirmar);
            QTest::keyClick(d.SBConfirmar, Qt::Key_Return);
            break;
        }
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Row index 2 is record 3, and the name is checked too, so the query and the grid have to
        // agree on the row.
        EXPECT_EQ(banco.Q_Clientes.recNo(), 3);
        EXPECT_EQ(banco.Q_Clientes.field(QStringLiteral("CLI_NOME")).toString(), terceiro);
    }
}

TEST_F(TFrmConsultaTest, TitlesAndValuesFitTheirColumnsAndTheDialogsMayGrow)
{
    TFrmConsCliente cliente(banco, dialogs);
    TFrmConsContrato contrato(banco, dialogs);
    TFrmConsMaterial material(banco, dialogs);
    for (TFrmConsulta *d : std::initializer_list<TFrmConsulta *>{&cliente, &contrato, &material}) {
        d->show();
        // Runs the search directly, as nothing is typed here, so that the columns are measured
        // with rows in them.
        d->EdPesquisaChange();
        const QHeaderView *titulos = d->Grid->horizontalHeader();
        for (int i = 0; i < d->Grid->model()->columnCount(); ++i) {
            EXPECT_GE(d->Grid->columnWidth(i), titulos->sectionSizeHint(i))
                << d->windowTitle().toStdString() << " " << i;
            // The first column is checked for its title alone; its values may be wider than the
            // column.
            if (i > 0) {
                // The cast is needed because QTableView makes sizeHintForColumn protected, while
                // it is public in QAbstractItemView.
                EXPECT_GE(d->Grid->columnWidth(i),
                          static_cast<const QAbstractItemView *>(d->Grid)->sizeHintForColumn(i))
                    << d->windowTitle().toStdString() << " " << i;
            }
        }
        EXPECT_LT(d->minimumWidth(), d->maximumWidth()) << d->windowTitle().toStdString();
    }
}

TEST_F(TFrmConsultaTest, EscapeCancelsFromAnyControl)
{
    TFrmConsMaterial d(banco, dialogs);
    const QList<QWidget *> controles{d.EdPesquisa, d.Grid,     d.CBCampoPesquisa,
                                     d.CBFiltro,   d.CBStatus, d.SBConfirmar};
    for (QWidget *controle : controles) {
        // Rejected is 0, the same as a new dialog's result and as what the previous round left.
        // Setting -1 first makes sure that this Escape is what sets it.
        d.setResult(-1);
        // The Escape of the round before hid the dialog, so it is shown again for each control.
        d.show();
        QTest::keyClick(controle, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected) << controle->metaObject()->className();
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(TFrmConsultaTest, TitleClickOrdersForTheDialogsLife)
{
    {
        TFrmConsCliente d(banco, dialogs);
        d.show();
        d.CBFiltro->setCurrentIndex(4);
        clicarTitulo(d.Grid, 1); // "Fone"
        EXPECT_EQ(d.sCampoOrdem, QStringLiteral("CLI_FONE"));
        // All eight clients ordered by phone. With filter 0 below, codes 5, 4 and 6 drop out and
        // the others keep their places: 8, 2, 1, 7, 3.
        EXPECT_EQ(codigos(banco.Q_Clientes, "CLI_CODIGO"), (QList<int>{8, 2, 1, 5, 4, 6, 7, 3}));
        d.CBFiltro->setCurrentIndex(0); // a later change keeps the order
        EXPECT_EQ(codigos(banco.Q_Clientes, "CLI_CODIGO"), (QList<int>{8, 2, 1, 7, 3}));
    }
    // Uses the same banco as the closed dialog, which shows that the chosen order belonged to the
    // dialog and not to the query.
    TFrmConsCliente nova(banco, dialogs);
    EXPECT_TRUE(nova.sCampoOrdem.isEmpty());

    TFrmConsContrato c(banco, dialogs);
    c.show();
    c.CBFiltro->setCurrentIndex(2);
    clicarTitulo(c.Grid, 2);                                       // "Cliente"
    EXPECT_EQ(codigos(banco.Q_Contrato, "CLI_CODIGO").first(), 1); // João first
}

TEST_F(TFrmConsultaTest, MaterialStatusOnlyForCurrentMaterials)
{
    TFrmConsMaterial d(banco, dialogs);
    d.CBStatus->setCurrentIndex(1); // No Ar
    // The status filter takes effect at once, without a search text and without showing the
    // dialog.
    EXPECT_EQ(codigos(banco.Q_Materiais, "MAT_CODIGO"), (QList<int>{1, 3, 7}));
    d.CBFiltro->setCurrentIndex(1); // Encerrados
    EXPECT_FALSE(d.CBStatus->isEnabled());
    // The status box is disabled but keeps its choice of 1, which applies again when the filter
    // returns to current materials and the same number of rows comes back.
    EXPECT_EQ(d.CBStatus->currentIndex(), 1);
    QList<int> encerrados = codigos(banco.Q_Materiais, "MAT_CODIGO");
    // Sorted here because the test is about which materials are listed, not their order.
    std::sort(encerrados.begin(), encerrados.end());
    EXPECT_EQ(encerrados, (QList<int>{5, 6}));
    d.CBFiltro->setCurrentIndex(0);
    EXPECT_TRUE(d.CBStatus->isEnabled());
    EXPECT_EQ(d.CBStatus->currentIndex(), 1);
    EXPECT_EQ(codigos(banco.Q_Materiais, "MAT_CODIGO").size(), 3);
}

TEST_F(TFrmConsultaTest, DatabaseErrorIsShownAndTheDialogStaysOpen)
{
    TDMBanco semBanco;
    // The folder exists but the file does not, so opening the query fails.
    semBanco.setDatabaseName(s_db->folder() + QStringLiteral("/nao-existe.fdb"));
    TFrmConsContrato d(semBanco, dialogs);
    d.show();
    // One character means one search, and so exactly one error to count.
    QTest::keyClicks(d.EdPesquisa, QStringLiteral("1"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("nao-existe.fdb")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Grid->model()->rowCount(), 0);
    // Confirming an empty result still ends with OK.
    d.SBConfirmar->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// A station with more clients than a screenful, each with an observation.
class TFrmConsultaMuitosClientesTest : public ::testing::Test
{
protected:
    static constexpr int kExtras = 300;
    // The 8 are the base data's own clients, codes 1 to 8, which makes 308 in all.
    static constexpr int kTotal = 8 + kExtras;

    static void SetUpTestSuite()
    {
        QString sql;
        // Codes run from 101 to 400, clear of the base data. A single arg() is enough, because it
        // replaces each %1 in the text.
        for (int c = 101; c < 101 + kExtras; ++c)
            sql += QStringLiteral("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS, "
                                  "CLI_OBSERVACAO) values (%1, 'Cliente %1', 'C', 'Obs %1');\n")
                       .arg(c);
        s_db = std::make_unique<DbFixture>(sql);
    }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override { banco.setDatabaseName(s_db->path()); }

    static std::unique_ptr<DbFixture> s_db;
    TDMBanco banco;
    ScriptedDialogs dialogs;
};

std::unique_ptr<DbFixture> TFrmConsultaMuitosClientesTest::s_db;

TEST_F(TFrmConsultaMuitosClientesTest, RowsBeyondTheFirstScreenfulArriveOnScrollingAndCanBeChosen)
{
    TFrmConsCliente d(banco, dialogs);
    d.show();
    d.CBFiltro->setCurrentIndex(consultas::TodosClientes);
    // No column title stands at -1; the list then comes in code order, which makes client 400 the
    // last row.
    d.GridTitleClick(-1); // by code
    QApplication::processEvents();
    const QAbstractItemModel *modelo = d.Grid->model();
    // The rows loaded before any scrolling. They have to reach past the row at the bottom edge of
    // the view and still be fewer than 308.
    const int primeiras = modelo->rowCount();
    EXPECT_GT(primeiras, d.Grid->rowAt(d.Grid->viewport()->height() - 1)); // a screenful
    EXPECT_LT(primeiras, kTotal);
    EXPECT_EQ(banco.Q_Clientes.recordCount(), primeiras); // nothing more was read

    // End, again and again, as a user looking for the last client would.
    d.Grid->setFocus();
    // Ctrl+End goes to the last row loaded so far, and getting there brings in more. The limit of
    // kTotal rounds ends the loop if no more rows arrive, leaving the check below to fail instead
    // of the test hanging.
    for (int i = 0; i < kTotal && modelo->rowCount() < kTotal; ++i) {
        QTest::keyClick(d.Grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(modelo->rowCount(), kTotal);
    // A set drops repeated codes, so its size reaches 308 only if no client was read twice in
    // place of another.
    QSet<int> codigos;
    for (int i = 0; i < banco.Q_Clientes.recordCount(); ++i)
        codigos.insert(banco.Q_Clientes.valor(i, QStringLiteral("CLI_CODIGO")).toInt());
    EXPECT_EQ(codigos.size(), kTotal); // each once

    // Once more, because the last End of the loop may have stopped on a row that was last only
    // until more rows arrived.
    QTest::keyClick(d.Grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(d.Grid, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(banco.Q_Clientes.field(QStringLiteral("CLI_NOME")).toString(),
              QStringLiteral("Cliente %1").arg(100 + kExtras));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(TFrmConsultaMuitosClientesTest, AMemoIsReadWhenItsRowIsShown)
{
    TQuery &q = banco.Q_Clientes;
    // Uses the query without a dialog. The search text matches the added clients, which are named
    // "Cliente 101" onwards, and the order by code puts 101 first.
    q.setInstrucao(consultas::clientes(QStringLiteral("CLIENTE"), consultas::TodosClientes,
                                       QStringLiteral("CLI_CODIGO")));
    q.open();
    TQueryModel modelo(q, {{QStringLiteral("CLI_NOME"), QStringLiteral("Nome"), 150},
                           {QStringLiteral("CLI_OBSERVACAO"), QStringLiteral("Observação"), 150}});
    QTableView grade;
    grade.setModel(&modelo);
    grade.resize(400, 200);
    // Opening the query and attaching the view must not read a single memo; that waits until a row
    // is painted.
    EXPECT_EQ(q.memosLidos(), 0);

    grade.show();
    QApplication::processEvents();
    grade.viewport()->repaint();
    // rowAt gives the index of the row at the bottom edge, so adding 1 gives the number of rows in
    // view.
    const int vistas = grade.rowAt(grade.viewport()->height() - 1) + 1;
    ASSERT_GT(vistas, 1);
    // Only the rows in view, not every row read.
    EXPECT_EQ(q.memosLidos(), vistas);
    EXPECT_GT(modelo.rowCount(), vistas);
    EXPECT_EQ(modelo.index(0, 1).data().toString(), QStringLiteral("Obs 101"));

    // The chosen row's memo, also far from the rows shown.
    const int antes = q.memosLidos();
    // Record 1 is client 101, so record 200 is client 300. Jumping there may cost one memo read,
    // not one for each row passed over.
    q.setRecNo(200);
    EXPECT_EQ(q.field(QStringLiteral("CLI_OBSERVACAO")).toString(), QStringLiteral("Obs 300"));
    EXPECT_EQ(q.memosLidos(), antes + 1);
}

} // namespace
