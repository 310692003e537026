// "Pesquisar" and "Limpar" of the audit page, driven through the window on a
// real database and a folder of real recordings.
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"

#include "support/BasePesquisa.h"
#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace R = relirradiacao;
using basepesquisa::insercao;

// Three airings of "Loja d'Azul" on 1 March 2016, two of them recorded.
const QString kAirings = insercao(1, "01-MAR-2016", "10:00", "10:05:10", 4) +
                         insercao(2, "01-MAR-2016", "10:10", "10:10:40", 4) +
                         insercao(3, "01-MAR-2016", "20:00", "20:00:00", 4);

// The check's line when no materials folder is set: no airing has a spot
// to listen for.
const QString kResumoSemMateriais =
    QStringLiteral("Conferência no áudio - Confirmado: 0; Parcial: 0; Não encontrado: 0; Sem "
                   "áudio do material: 3; Sem gravação: 0.");

// Fixture for tests that click the real window and then read its widgets, its table and the
// dialogs it tried to show. A test calls `iniciar` or `pesquisarLojaAzul` first, since until then
// `w` is null and the other helpers go through it. Two lists of widgets, `selecao` and
// `resultados`, say what has to be enabled or disabled at each stage.
class TFrmPrincipalPesquisa : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The recording is written here a single time
    // and each test copies it, so the MP3 need not be generated for every window started.
    static void SetUpTestSuite()
    {
        s_modelo = std::make_unique<QTemporaryDir>();
        s_mp3 = Mp3Fixture(s_modelo->path())
                    .write({.start = QDateTime({2016, 3, 1}, {10, 0}),
                            .seconds = 3,
                            .name = "modelo.mp3"});
    }
    // Destroying the QTemporaryDir deletes the model recording from disk, so this has to wait
    // until no test can copy it any more.
    static void TearDownTestSuite() { s_modelo.reset(); }

    // A window started in a fresh executable folder, with the settings
    // pointing at the recordings and the database.
    void iniciar(const QString &insercoes = kAirings, QString caminhoBanco = {})
    {
        // The database holds the fixture's registrations plus the airings passed in, so a test can
        // add a row of its own by appending one more `insercao`.
        db =
            std::make_unique<DbFixture>(basepesquisa::cadastro() + insercoes, DbFixture::Seed::Sem);
        // An empty path means the database just built. The test of a failing query passes the path
        // of a file that does not exist instead.
        if (caminhoBanco.isEmpty())
            caminhoBanco = db->path();
        // The same 3-second recording goes under two names that carry the interval covered: 1
        // March 2016 from 09:50 to 10:00, and from 10:00 to 10:15. No file covers 20:00.
        // QFile::copy refuses to overwrite, so a second `iniciar` in the same test would stop
        // here.
        for (const char *nome : {"0103160950a0103161000.mp3", "0103161000a0103161015.mp3"})
            ASSERT_TRUE(QFile::copy(s_mp3, gravacoes.filePath(nome)));
        // Written before the window is constructed, so the settings are already on disk when it
        // starts.
        basepesquisa::escreveConfiguracao(exe.path(), gravacoes.path(), caminhoBanco);

        w = std::make_unique<TFrmPrincipal>(banco, dialogs, exe.path() + '/');
        w->FormCreate();
        w->show();
        // Focus and mouse tests need a window that is on screen and active;
        // QApplication::focusWidget() gives null while no window of the application has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        // Drops whatever start-up may have recorded, so the tests can count dialogs from zero.
        dialogs.clear();
    }

    // Replaces both texts, so an empty string clears a field. The description has a default
    // because a search without one is refused, and most tests are not about that.
    void selecionar(const QString &cliente, const QString &descricao = QStringLiteral("Auditoria"))
    {
        w->tabZevevurez->EdCliente->setText(cliente);
        w->tabZevevurez->edtDescricaoArquivo->setText(descricao);
    }

    // Calls `durante` once, while the search is at its first row.
    void aoPrimeiroPasso(std::function<void()> durante)
    {
        // The signal is delivered directly, so `durante` runs inside the search, which goes on
        // only when it returns. Using the window as context object ends the connection with the
        // window.
        QObject::connect(w->tabZevevurez->Progressao, &QProgressBar::valueChanged, w.get(),
                         [durante = std::move(durante), feito = false](int valor) mutable {
                             // The bar may pass 1 again, as when the audio check restarts it after
                             // the search. `feito` keeps the callback to the first time.
                             if (valor == 1 && !feito) {
                                 feito = true;
                                 durante();
                             }
                         });
    }

    // The window started and "Loja d'Azul" searched: its three airings.
    TModeloIrradiacoes &pesquisarLojaAzul()
    {
        // It returns a reference, and googletest's ASSERT macros work only in functions returning
        // void, so callers assert the count of 3 themselves before they index rows.
        iniciar();
        selecionar("Loja d'Azul");
        QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
        return *w->tabZevevurez->cdsRelIrradiacao;
    }

    // The last `n` lines of the visible log, or the whole log when it is shorter: with 5 lines and
    // n = 2 it starts at line index 3, while with 1 line the negative start is raised to 0.
    QStringList ultimasDoLog(qsizetype n) const
    {
        const QStringList linhas = w->tabZevevurez->mLog->toPlainText().split('\n');
        return linhas.mid(std::max<qsizetype>(0, linhas.size() - n));
    }

    // The fields and buttons that make up the selection. They are disabled together while a search
    // runs and stay so once it has found rows; "Limpar" is left out because it must remain usable
    // to get out of that state.
    QList<QWidget *> selecao() const
    {
        return {w->tabZevevurez->EdCliente,         w->tabZevevurez->edtDescricaoArquivo,
                w->tabZevevurez->EdMaterial,        w->tabZevevurez->EdCodContrato,
                w->tabZevevurez->EdContrato,        w->tabZevevurez->edDataInicial,
                w->tabZevevurez->edDataFinal,       w->tabZevevurez->btnPesquisar,
                w->tabZevevurez->BPesquisaCliente,  w->tabZevevurez->BLimparCliente,
                w->tabZevevurez->BPesquisaMaterial, w->tabZevevurez->BLimparMaterial,
                w->tabZevevurez->BPesquisaContraro, w->tabZevevurez->BLimparContrato};
    }
    // The grid hears of the table's changes again once a search has ended.
    bool gradeOuveATabela() const
    {
        // Writes to the table and counts what arrives at the grid's own model: exactly one
        // dataChanged, neither lost nor doubled. It needs at least one row and leaves "x" in the
        // COBERTURA field of row 0, so call it after the row count has been asserted.
        QSignalSpy mudou(w->tabZevevurez->Grid->model(), &QAbstractItemModel::dataChanged);
        w->tabZevevurez->cdsRelIrradiacao->setValor(0, R::COBERTURA, QStringLiteral("x"));
        return mudou.count() == 1;
    }
    // What becomes usable once a search has brought rows: the grid, the two actions on the rows
    // with their time margins, and the progress bar.
    QList<QWidget *> resultados() const
    {
        return {w->tabZevevurez->pnGrid,
                w->tabZevevurez->btnGerar,
                w->tabZevevurez->btnCopiarArquivos,
                w->tabZevevurez->edTempoAntes,
                w->tabZevevurez->edTempoDepois,
                w->tabZevevurez->Progressao};
    }
    // Uses EXPECT, so one run reports every widget in the wrong state by its object name.
    // isEnabled() is also false when a parent is disabled, so a widget counts as enabled only if
    // its panels are too.
    static void esperaHabilitados(const QList<QWidget *> &widgets, bool habilitado)
    {
        for (QWidget *c : widgets)
            EXPECT_EQ(c->isEnabled(), habilitado) << c->objectName().toStdString();
    }

    // Shared by the whole suite and released by TearDownTestSuite; the path below is valid only as
    // long as this folder exists.
    static inline std::unique_ptr<QTemporaryDir> s_modelo;
    static inline QString s_mp3;

    // Members are destroyed in reverse order, so the window goes first, while the dialogs, the
    // database objects and the folders it was given still exist. Keep `w` last.
    QTemporaryDir exe;
    QTemporaryDir gravacoes;
    std::unique_ptr<DbFixture> db;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmPrincipal> w;
};

// Each refusal gives one warning, clears both logs, disables the result buttons and leaves the
// selection editable. The first three cases break one condition each; the last shows that the
// required fields are not trimmed, as blanks get past them and only the folder is complained
// about.
TEST_F(TFrmPrincipalPesquisa, TheThreeChecksWithTheirMessagesAndFocus)
{
    iniciar();
    struct Caso
    {
        const char *nome;
        QString cliente, descricao, pasta;
        QString mensagem;
    };
    // A name inside the temporary folder that is never created, so it is certain not to exist.
    const QString semPasta = gravacoes.filePath("nao-existe");
    const Caso casos[] = {
        {"no client", "", "Auditoria", gravacoes.path(), "O cliente é obrigatório!"},
        {"no description", "Loja d'Azul", "", gravacoes.path(),
         "A descrição do arquivo é obrigatória!"},
        {"no source folder", "Loja d'Azul", "Auditoria", semPasta,
         "Pasta de origem dos arquivos de censura inexistente!"},
        {"blanks count as filled", "  ", " ", semPasta,
         "Pasta de origem dos arquivos de censura inexistente!"},
    };
    for (const Caso &c : casos) {
        // Names the case in any failure below, since all four share the same assertions.
        SCOPED_TRACE(c.nome);
        dialogs.clear();
        // Both logs get a text first; otherwise finding them empty after the click would prove
        // nothing.
        w->tabZevevurez->mLog->setPlainText("antes");
        w->tabZevevurez->mLogPesquisa->acrescentar("antes");
        // Enabled by hand for the same reason: their disabled state afterwards has to come from
        // the refused search.
        for (QWidget *b : {static_cast<QWidget *>(w->tabZevevurez->btnGerar),
                           static_cast<QWidget *>(w->tabZevevurez->btnCopiarArquivos),
                           static_cast<QWidget *>(w->tabZevevurez->Progressao)})
            b->setEnabled(true);
        w->tabZevevurez->btnPesquisar->setFocus();
        selecionar(c.cliente, c.descricao);
        // Set directly on the window, in place of the recordings folder that came from the
        // settings.
        w->FPastaOrigem = c.pasta;

        QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);

        // ASSERT, because the lines below index the first dialog.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, "warning");
        EXPECT_EQ(dialogs.shown()[0].caption, "Atenção!");
        EXPECT_EQ(dialogs.shown()[0].text, c.mensagem);
        EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
        EXPECT_TRUE(w->tabZevevurez->mLogPesquisa->texto().isEmpty());
        EXPECT_FALSE(w->tabZevevurez->btnGerar->isEnabled());
        EXPECT_FALSE(w->tabZevevurez->btnCopiarArquivos->isEnabled());
        EXPECT_FALSE(w->tabZevevurez->Progressao->isEnabled());
        EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->isEmpty());
        esperaHabilitados({w->tabZevevurez->EdCliente, w->tabZevevurez->btnPesquisar}, true);
    }
    // The focus goes to the field that failed.
    selecionar("", "Auditoria");
    // `FPastaOrigem` still holds the missing folder of the last case, so the focus landing on the
    // client, and then on the description, also shows that these two are checked before the
    // folder.
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->tabZevevurez->EdCliente);
    selecionar("Loja d'Azul", "");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->tabZevevurez->edtDescricaoArquivo);
}

// Follows one search through three stages: the state captured while it runs, the state it leaves
// behind, and what "Limpar" restores.
TEST_F(TFrmPrincipalPesquisa, ASearchFillsTheGridAndLeavesTheSelectionDisabledUntilLimpar)
{
    iniciar();
    // Typed in lower case while the expected airings belong to "Loja d'Azul", so the search has to
    // ignore case and cope with the apostrophe.
    selecionar("loja d'azul");
    // The flags start at the opposite of what is expected, and the list starts empty. If the
    // callback never ran, the checks after the search would fail instead of passing unnoticed.
    struct Durante
    {
        bool ampulheta = false, agruparHabilitado = true;
        QString log, logPesquisa;
        QList<bool> selecao;
        bool grade = true;
    } durante;
    // Only takes samples; they are compared after the click, when the search is over.
    aoPrimeiroPasso([&] {
        durante.ampulheta = QApplication::overrideCursor() &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        durante.agruparHabilitado = w->tabAgrupar->isEnabled();
        durante.log = w->tabZevevurez->mLog->toPlainText();
        durante.logPesquisa = w->tabZevevurez->mLogPesquisa->texto();
        for (QWidget *c : selecao())
            durante.selecao << c->isEnabled();
        durante.grade = w->tabZevevurez->pnGrid->isEnabled();
    });

    // The click returns after the search has ended, so the final state can be read at once without
    // waiting.
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);

    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(durante.ampulheta);
    EXPECT_FALSE(durante.agruparHabilitado);
    EXPECT_EQ(durante.log, "# Aguarde... pesquisando dados da irradiação");
    // Both halves of the file pattern carry the day of the airings, 010316, with the hours left
    // open.
    EXPECT_TRUE(durante.logPesquisa.startsWith("Filtro = 010316*a010316*.mp3\n"))
        << durante.logPesquisa.toStdString();
    // One false for each widget of `selecao`, so the comparison also fails if the sample has a
    // different length.
    EXPECT_EQ(durante.selecao, QList<bool>(selecao().size(), false));
    EXPECT_FALSE(durante.grade);

    const TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    ASSERT_EQ(t.count(), 3);
    // 10:05:10 moved back by 10 s; a 20 s spot moves the start to 10:00:20.
    EXPECT_EQ(t.texto(0, R::ARQUIVO_CERTO), "0103161000a0103161015.mp3");
    // The recording that ends at 10:00, exactly where the right one begins.
    EXPECT_EQ(t.texto(0, R::ARQUIVO_ANTERIOR), "0103160950a0103161000.mp3");
    // The aired time 10:05:10 less 10 s is 10:05:00, which is 300 s after the file's start at
    // 10:00; less the 20 s of the spot, 280.
    EXPECT_EQ(t.texto(0, R::POSICAO_TOCADO), "280");
    // The real length of the copied recording, 3 s, and not the 15 minutes its name covers.
    EXPECT_EQ(t.texto(0, R::DURACAO), "3");
    // By the same steps, 10:10:40 becomes 10:10:30, 630 s into the file, and 630 - 20 = 610.
    EXPECT_EQ(t.texto(1, R::POSICAO_TOCADO), "610");
    // The airing at 20:00 falls in neither recording, so the field holds the marker instead of a
    // file name.
    EXPECT_EQ(t.texto(2, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
    // The search walks through the rows, and the current one has to be the first again when it is
    // done.
    EXPECT_EQ(t.atual(), 0);
    EXPECT_EQ(w->tabZevevurez->Grid->model()->rowCount(), 3);
    EXPECT_TRUE(gradeOuveATabela());

    EXPECT_EQ(w->tabZevevurez->Progressao->maximum(), 3);
    EXPECT_EQ(w->tabZevevurez->Progressao->value(), 3);
    // Null means that no override cursor is left at all: each one set during the search was also
    // restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The count, and no check in the audio was asked for.
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(), "3 irradiações encontradas.");
    // This log held the file pattern during the search, as sampled above, and is emptied by the
    // end.
    EXPECT_TRUE(w->tabZevevurez->mLogPesquisa->texto().isEmpty());
    EXPECT_TRUE(w->tabAgrupar->isEnabled());
    EXPECT_FALSE(w->FOcupado);
    EXPECT_FALSE(w->tabZevevurez->qryRelIrradiacao->isOpen());
    esperaHabilitados(resultados(), true);
    // Found rows keep the selection locked, so what it says still matches what the grid shows.
    // "Limpar" is the way back.
    esperaHabilitados(selecao(), false);
    EXPECT_TRUE(w->tabZevevurez->btnLimpar->isEnabled());

    // "Limpar": an empty grid, the selection empty and editable again;
    // nothing left to generate or copy.
    w->tabZevevurez->edDataInicial->setDate({2016, 3, 1});
    // The search used neither a date nor a material, so they are filled in now to give "Limpar"
    // something to clear. Setting a value from code works on disabled fields too.
    w->tabZevevurez->EdMaterial->setText("Azul Promo");
    w->tabZevevurez->mLog->setPlainText("linha");
    QTest::mouseClick(w->tabZevevurez->btnLimpar, Qt::LeftButton);
    EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->isEmpty());
    // The view's model is checked apart from the table, since the rows have to disappear from
    // both.
    EXPECT_EQ(w->tabZevevurez->Grid->model()->rowCount(), 0);
    EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
    for (QLineEdit *e :
         {w->tabZevevurez->EdCliente, w->tabZevevurez->edtDescricaoArquivo,
          w->tabZevevurez->EdMaterial, w->tabZevevurez->EdCodContrato, w->tabZevevurez->EdContrato})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(w->tabZevevurez->edDataInicial->vazia());
    EXPECT_TRUE(w->tabZevevurez->edDataFinal->vazia());
    esperaHabilitados(selecao(), true);
    esperaHabilitados({w->tabZevevurez->pnTopo, w->tabZevevurez->pnGrid,
                       w->tabZevevurez->edTempoAntes, w->tabZevevurez->edTempoDepois},
                      true);
    esperaHabilitados({w->tabZevevurez->btnGerar, w->tabZevevurez->btnCopiarArquivos}, false);
    // Ready for the next client to be typed.
    EXPECT_EQ(QApplication::focusWidget(), w->tabZevevurez->EdCliente);
}

// An empty result is no error: it is reported in the log without a dialog, and the selection stays
// open so it can be corrected without "Limpar".
TEST_F(TFrmPrincipalPesquisa, NoAiringLeavesAnEmptyTableAndTheSelectionEditable)
{
    iniciar();
    selecionar("Ninguém");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->isEmpty());
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(),
              "Nenhuma irradiação encontrada para a seleção.");
    esperaHabilitados({w->tabZevevurez->btnGerar, w->tabZevevurez->btnCopiarArquivos,
                       w->tabZevevurez->Progressao},
                      false);
    esperaHabilitados(selecao(), true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A half-typed or impossible date must not be taken for an empty one, which would widen the search
// without a word.
TEST_F(TFrmPrincipalPesquisa, ADateTypedWrongIsSaidNotSearchedAsNoLimit)
{
    iniciar();
    selecionar("Loja Azul Modas");
    // 31022016 is 31 February, complete but not on the calendar; 1203 stops after day and month.
    // One case goes to each field, to tell the two messages apart.
    const struct
    {
        TDateEdit *data;
        const char *digitado;
        const char *mensagem;
    } casos[] = {{w->tabZevevurez->edDataInicial, "31022016", "A data inicial é inválida!"},
                 {w->tabZevevurez->edDataFinal, "1203", "A data final é inválida!"}};
    for (const auto &c : casos) {
        // Both dates are emptied, or the wrong start date of the first case would be reported
        // again in the second.
        w->tabZevevurez->edDataInicial->setDate({});
        w->tabZevevurez->edDataFinal->setDate({});
        c.data->setFocus();
        // Typing begins at the cursor, so it is placed at the start of the field first.
        c.data->setCursorPosition(0);
        QTest::keyClicks(c.data, QString::fromLatin1(c.digitado));
        w->tabZevevurez->btnPesquisar->setFocus(); // leaving it keeps what was typed
        dialogs.clear();
        QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1) << c.digitado;
        EXPECT_EQ(dialogs.shown()[0].kind, "warning");
        EXPECT_EQ(dialogs.shown()[0].caption, "Atenção!");
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.mensagem));
        // The focus returns to the date at fault, although the click was on the button.
        EXPECT_EQ(QApplication::focusWidget(), c.data);
        EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->isEmpty());
    }
}

// The settings name a database file that does not exist, so the query cannot run. One error dialog
// names the file, and the window ends up idle with its selection editable.
TEST_F(TFrmPrincipalPesquisa, AQueryThatFailsShowsTheDatabaseErrorAndEmptiesTheTable)
{
    iniciar(kAirings, exe.filePath("sem-banco.fdb"));
    w->tabZevevurez->cdsRelIrradiacao->append(); // left by an earlier search
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains("sem-banco.fdb"))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->isEmpty());
    EXPECT_FALSE(w->tabZevevurez->qryRelIrradiacao->isOpen());
    esperaHabilitados(selecao(), true);
    EXPECT_FALSE(w->FOcupado);
}

// A row that cannot be read stops the search part of the way, yet the rows stay in the grid and
// the window becomes usable again.
TEST_F(TFrmPrincipalPesquisa, ABadValueIsShownAndTheControlsComeBack)
{
    // Inserted last, but its 10:20 places it before the airing at 20:00, so it is row 2 and that
    // one moves to row 3.
    iniciar(kAirings + insercao(4, "01-MAR-2016", "10:20", "10:2x:00", 4));
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains("10:2x:00"))
        << dialogs.shown()[0].text.toStdString();
    const TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    // All four rows are in the table although the third stopped the work, so loading them comes
    // before looking for their recordings.
    ASSERT_EQ(t.count(), 4);
    EXPECT_EQ(t.texto(1, R::ARQUIVO_CERTO), "0103161000a0103161015.mp3");
    // Empty on the bad row itself, and on the next one because it was never reached; a complete
    // search would have put the "no recording" marker there.
    EXPECT_TRUE(t.texto(2, R::ARQUIVO_CERTO).isEmpty());
    EXPECT_TRUE(t.texto(3, R::ARQUIVO_CERTO).isEmpty());
    EXPECT_TRUE(gradeOuveATabela()); // also after a row stopped the search
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The count of the rows the search read.
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(), "4 irradiações encontradas.");
    EXPECT_TRUE(w->tabZevevurez->mLogPesquisa->texto().isEmpty());
    // The results stay available even though only the first two rows were completed.
    esperaHabilitados(resultados(), true);
    EXPECT_TRUE(w->tabAgrupar->isEnabled());
    EXPECT_FALSE(w->FOcupado);
}

// What the window leaves enabled during a search cannot disturb it: "Limpar"
// does nothing, closing waits for its end and the context menu does not open.
TEST_F(TFrmPrincipalPesquisa, NothingLeftEnabledDisturbsASearch)
{
    iniciar();
    selecionar("Loja d'Azul");
    // Starts as true, the failing value, so the test cannot pass if the callback never runs.
    bool fechadaDurante = true;
    aoPrimeiroPasso([&] {
        QTest::mouseClick(w->tabZevevurez->btnLimpar,
                          Qt::LeftButton); // left enabled: must not empty the table
        QTest::mouseClick(w->tabZevevurez->BSair, Qt::LeftButton);
        // Built and sent by hand, so it reaches both the grid's viewport and the window whatever
        // the mouse is doing.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10));
        QApplication::sendEvent(w->tabZevevurez->Grid->viewport(), &menu);
        QApplication::sendEvent(w.get(), &menu);
        fechadaDurante = !w->isVisible();
        EXPECT_FALSE(w->PopConfig->isVisible());
    });
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    EXPECT_FALSE(fechadaDurante);
    ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->count(), 3);
    // The last row has its marker, so the search went on to its end after all these interruptions.
    EXPECT_EQ(w->tabZevevurez->cdsRelIrradiacao->texto(2, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The close asked for during the search comes after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
}

// While `FOcupado` is set, both buttons have to return before doing anything at all.
TEST_F(TFrmPrincipalPesquisa, DoesNotStartWhileAnotherLongOperationRuns)
{
    iniciar();
    // With no client a search that started would show its warning, so the absence of dialogs
    // proves that it stopped before the checks.
    selecionar("");
    w->FOcupado = true;
    // Either button would clear this text if it acted.
    w->tabZevevurez->mLog->setPlainText("geração em curso");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    QTest::mouseClick(w->tabZevevurez->btnLimpar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(), "geração em curso");
    // Put back so that the window is torn down as an idle one.
    w->FOcupado = false;
}

// The short view hides columns without dropping their data; the full view widens the window and
// shows them.
TEST_F(TFrmPrincipalPesquisa, TheGridViewsShowTheSearchResults)
{
    iniciar();
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->count(), 3);
    // Columns are looked up by field name, and the same index serves the table, the grid's model
    // and the view.
    const int anterior = w->tabZevevurez->cdsRelIrradiacao->indiceCampo(R::ARQUIVO_ANTERIOR);
    const int certo = w->tabZevevurez->cdsRelIrradiacao->indiceCampo(R::ARQUIVO_CERTO);
    EXPECT_TRUE(w->tabZevevurez->Grid->isColumnHidden(anterior));
    EXPECT_EQ(w->tabZevevurez->Grid->model()->index(0, certo).data().toString(),
              "0103161000a0103161015.mp3");

    w->Completa1->trigger();
    EXPECT_EQ(w->width(), 1105);
    EXPECT_FALSE(w->tabZevevurez->Grid->isColumnHidden(anterior));
    EXPECT_EQ(w->tabZevevurez->Grid->model()->index(0, anterior).data().toString(),
              "0103160950a0103161000.mp3");
    w->Resumida1->trigger();
    EXPECT_EQ(w->width(), 632);
    EXPECT_TRUE(w->tabZevevurez->Grid->isColumnHidden(anterior));
}

// "Conferir no áudio": kept in the settings as it is toggled; ticked, the
// search fills the four audio columns (no materials folder here: the check
// says why it could not listen) with the progress bar counting the rows.
TEST_F(TFrmPrincipalPesquisa, TheAudioCheckBoxIsKeptAndTicksTheCheckIntoTheSearch)
{
    iniciar();
    const QString ini = exe.filePath("ZeltaVedirudZevevurez.ini");
    // Opens the file anew on each call, so it sees what was really saved. The name with its equals
    // sign takes 15 characters and the value one more, hence 16. A missing key gives an empty
    // string, which matches neither S nor N.
    const auto chave = [&] {
        QFile f(ini);
        f.open(QIODevice::ReadOnly);
        const QString texto = QString::fromLatin1(f.readAll());
        const qsizetype i = texto.indexOf("Conferir Audio=");
        return i < 0 ? QString() : texto.mid(i, 16);
    };
    EXPECT_FALSE(w->tabZevevurez->ckConferirAudio->isChecked());
    EXPECT_EQ(w->tabZevevurez->ckConferirAudio->text(), "Conferir no áudio");

    // Unticked, the search leaves the four fields empty.
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->count(), 3);
    for (int linha = 0; linha < 3; ++linha)
        EXPECT_TRUE(w->tabZevevurez->cdsRelIrradiacao->texto(linha, R::AUDIO_SITUACAO).isEmpty());
    // Needed before ticking: with rows in the grid the tick would start a check at once, and here
    // it should only change the setting.
    QTest::mouseClick(w->tabZevevurez->btnLimpar, Qt::LeftButton);

    w->tabZevevurez->ckConferirAudio->click();
    EXPECT_EQ(chave(), "Conferir Audio=S");
    // -1 stands for "not seen yet", which the bar's real values of 0 to 3 cannot be confused with.
    int valorDurante = -1;
    bool ocupadoDurante = false;
    // Listens to the table and not to the grid's model, as the grid is only sure to hear of
    // changes again after the search.
    QObject::connect(
        w->tabZevevurez->cdsRelIrradiacao, &TModeloIrradiacoes::dataChanged, w.get(), [&] {
            // The search itself leaves this field empty, so the first time it has text the audio
            // check has written row 0. Later changes are ignored, because `valorDurante` is no
            // longer negative.
            if (!w->tabZevevurez->cdsRelIrradiacao->texto(0, R::AUDIO_SITUACAO).isEmpty() &&
                valorDurante < 0) {
                valorDurante = w->tabZevevurez->Progressao->value();
                ocupadoDurante = w->FOcupado && !w->tabAgrupar->isEnabled();
            }
        });
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join('\n').toStdString();
    const TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    ASSERT_EQ(t.count(), 3);
    // The check starts the bar again: its first row is written at 0.
    EXPECT_EQ(valorDurante, 0);
    EXPECT_TRUE(ocupadoDurante);
    for (int linha = 0; linha < 3; ++linha)
        EXPECT_FALSE(t.texto(linha, R::AUDIO_SITUACAO).isEmpty()) << linha;
    EXPECT_EQ(t.texto(0, R::AUDIO_SITUACAO), "Sem áudio do material");
    EXPECT_EQ(w->tabZevevurez->Progressao->value(), 3);
    EXPECT_FALSE(w->FOcupado);
    esperaHabilitados(resultados(), true);
    // The count of the search comes first and the summary of the check after it.
    EXPECT_EQ(ultimasDoLog(2), (QStringList{"3 irradiações encontradas.", kResumoSemMateriais}));

    // The six columns come after the others, visible, with their titles.
    const QStringList titulos = {"Situação no Áudio", "Início Medido", "Desvio (ms)",
                                 "Semelhança",        "Ouvido (s)",    "Andamento"};
    const QStringList campos = {R::AUDIO_SITUACAO,   R::AUDIO_INICIO,         R::AUDIO_DESVIO_MS,
                                R::AUDIO_SEMELHANCA, R::AUDIO_DURACAO_OUVIDA, R::AUDIO_ANDAMENTO};
    // Visual positions are compared, since the order on screen may differ from the order of the
    // fields. The six columns must take the places right after this one, from `ultimaAntes` + 1 to
    // + 6.
    const int ultimaAntes =
        w->tabZevevurez->Grid->horizontalHeader()->visualIndex(t.indiceCampo(R::BITRARE));
    for (int i = 0; i < campos.size(); ++i) {
        const int c = t.indiceCampo(campos[i]);
        EXPECT_FALSE(w->tabZevevurez->Grid->isColumnHidden(c)) << campos[i].toStdString();
        EXPECT_EQ(w->tabZevevurez->Grid->horizontalHeader()->visualIndex(c), ultimaAntes + 1 + i);
        EXPECT_EQ(w->tabZevevurez->Grid->model()->headerData(c, Qt::Horizontal).toString(),
                  titulos[i]);
    }
    EXPECT_EQ(w->tabZevevurez->Grid->model()
                  ->index(0, t.indiceCampo(R::AUDIO_SITUACAO))
                  .data()
                  .toString(),
              "Sem áudio do material");

    w->tabZevevurez->ckConferirAudio->click();
    EXPECT_EQ(chave(), "Conferir Audio=N");
}

// "Conferir no áudio" ticked with rows in the grid checks those rows at
// once, as a long work with its progress; cleared, it leaves them as they are.
TEST_F(TFrmPrincipalPesquisa, TickingTheBoxWithRowsChecksThem)
{
    // The box is still unticked here, so the search leaves rows that were not checked.
    const TModeloIrradiacoes &t = pesquisarLojaAzul();
    ASSERT_EQ(t.count(), 3);
    ASSERT_TRUE(t.texto(0, R::AUDIO_SITUACAO).isEmpty());
    bool ocupadoDurante = false;
    QList<int> valores;
    // Connected after the search, so only the check's progress is recorded. The flag is
    // overwritten at each step and ends with the state at the last one: the window must still be
    // busy when the bar reaches 3.
    QObject::connect(w->tabZevevurez->Progressao, &QProgressBar::valueChanged, w.get(),
                     [&](int valor) {
                         valores << valor;
                         ocupadoDurante = w->FOcupado && !w->tabAgrupar->isEnabled() &&
                                          !w->tabZevevurez->btnGerar->isEnabled();
                     });

    QTest::mouseClick(w->tabZevevurez->ckConferirAudio, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(ocupadoDurante);
    ASSERT_FALSE(valores.isEmpty());
    // The search left the bar at 3 and QProgressBar signals only real changes, so a last value of
    // 3 shows that the bar was restarted and counted up again.
    EXPECT_EQ(valores.last(), 3);
    EXPECT_EQ(t.texto(0, R::AUDIO_SITUACAO), "Sem áudio do material");
    EXPECT_FALSE(w->FOcupado);
    esperaHabilitados(resultados(), true);
    EXPECT_EQ(ultimasDoLog(2), (QStringList{"3 irradiações encontradas.", kResumoSemMateriais}));

    QTest::mouseClick(w->tabZevevurez->ckConferirAudio, Qt::LeftButton);
    EXPECT_FALSE(w->tabZevevurez->ckConferirAudio->isChecked());
    // Unticking stops future checks but does not erase what was already found.
    EXPECT_EQ(t.texto(0, R::AUDIO_SITUACAO), "Sem áudio do material");
}

// Enter on a focused "Pesquisar" searches, as Space and a click do.
TEST_F(TFrmPrincipalPesquisa, EnterOnPesquisarSearches)
{
    iniciar();
    selecionar("Loja d'Azul");
    w->tabZevevurez->btnPesquisar->setFocus();
    // Outside a dialog a plain QPushButton answers Space but not Return, so this key needs a test
    // of its own.
    QTest::keyClick(w->tabZevevurez->btnPesquisar, Qt::Key_Return);
    EXPECT_EQ(w->tabZevevurez->cdsRelIrradiacao->count(), 3);
}

// The similarity in the grid in the Brazilian form; the table keeps the
// machine form the files are written from.
TEST_F(TFrmPrincipalPesquisa, TheSimilarityIsShownWithADecimalComma)
{
    TModeloIrradiacoes &t = pesquisarLojaAzul();
    ASSERT_EQ(t.count(), 3);
    // Written straight into the table, as there are no materials here for the check to compare.
    // Row 2 is left empty to see that it does not turn into a zero.
    t.setValor(0, R::AUDIO_SEMELHANCA, QStringLiteral("1.00"));
    t.setValor(1, R::AUDIO_SEMELHANCA, QStringLiteral("0.42"));
    const QAbstractItemModel &m = *w->tabZevevurez->Grid->model();
    const int c = t.indiceCampo(R::AUDIO_SEMELHANCA);
    EXPECT_EQ(m.index(0, c).data().toString(), "1,00");
    EXPECT_EQ(m.index(1, c).data().toString(), "0,42");
    EXPECT_EQ(m.index(2, c).data().toString(), "");
    // The comma exists only in what the grid's model returns; the stored text is unchanged.
    EXPECT_EQ(t.texto(0, R::AUDIO_SEMELHANCA), "1.00");
}

// Rows the check did not hear stand out, whole; the others keep their look.
TEST_F(TFrmPrincipalPesquisa, RowsNotHeardAreShownInTheWarningColour)
{
    TModeloIrradiacoes &t = pesquisarLojaAzul();
    ASSERT_EQ(t.count(), 3);
    // Three situations side by side: not found, confirmed, and row 2 with no result, which must
    // not be taken for a failed check.
    t.setValor(0, R::AUDIO_SITUACAO, QStringLiteral("Não encontrado"));
    t.setValor(1, R::AUDIO_SITUACAO, QStringLiteral("Confirmado"));
    const QAbstractItemModel &m = *w->tabZevevurez->Grid->model();
    const int certo = t.indiceCampo(R::ARQUIVO_CERTO);
    // The colour is read from the grid rather than written here, so the test holds whatever shade
    // is chosen.
    const QColor alerta =
        m.index(0, t.indiceCampo(R::HOR_DATA)).data(Qt::BackgroundRole).value<QColor>();
    // Without a background the colour would be invalid, and comparing the other cells with it
    // would say nothing about a warning.
    ASSERT_TRUE(alerta.isValid());
    // An ordinary column, one that has a colour of its own and the situation itself: on row 0 the
    // warning has to win in all of them.
    for (const QString &campo : {R::HOR_DATA, R::ARQUIVO_CERTO, R::AUDIO_SITUACAO}) {
        const int c = t.indiceCampo(campo);
        EXPECT_EQ(m.index(0, c).data(Qt::BackgroundRole).value<QColor>(), alerta)
            << campo.toStdString();
        EXPECT_NE(m.index(1, c).data(Qt::BackgroundRole).value<QColor>(), alerta)
            << campo.toStdString();
        EXPECT_NE(m.index(2, c).data(Qt::BackgroundRole).value<QColor>(), alerta)
            << campo.toStdString();
    }
    // Highlighted columns of other rows keep their yellow.
    EXPECT_EQ(m.index(1, certo).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 225));

    // A spot heard only in part is no proof either.
    t.setValor(1, R::AUDIO_SITUACAO, QStringLiteral("Parcial: 10,0 de 20,0 s"));
    // Row 1 changes from normal to warning just by the new text, its yellow column included.
    for (const QString &campo : {R::HOR_DATA, R::ARQUIVO_CERTO, R::AUDIO_SITUACAO})
        EXPECT_EQ(m.index(1, t.indiceCampo(campo)).data(Qt::BackgroundRole).value<QColor>(), alerta)
            << campo.toStdString();
}

// "Gerar Verudurar" asks once more, with the count, when the check did not
// hear some airings; No leaves everything as it was.
TEST_F(TFrmPrincipalPesquisa, GeneratingAsksOnceMoreWhenAiringsWereNotHeard)
{
    iniciar();
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
    TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    ASSERT_EQ(t.count(), 3);
    const QString naoEncontrado = QStringLiteral("Não encontrado");
    const QString parcial = QStringLiteral("Parcial: 10,0 de 20,0 s");
    const QString confirmado = QStringLiteral("Confirmado");
    // Together the cases cover singular and plural of both sentences. In "both", one row not found
    // and two heard in part give the two sentences in that order, followed by a single question.
    const struct
    {
        const char *nome;
        QStringList situacoes; // of the three rows
        QString texto;         // of the second question; empty: none
    } casos[] = {
        {"none", {confirmado, confirmado, confirmado}, {}},
        {"one",
         {naoEncontrado, confirmado, confirmado},
         "1 irradiação não foi encontrada no áudio. Deseja gerar a auditoria mesmo assim?"},
        {"two",
         {naoEncontrado, naoEncontrado, confirmado},
         "2 irradiações não foram encontradas no áudio. Deseja gerar a auditoria mesmo assim?"},
        {"partial",
         {confirmado, parcial, confirmado},
         "1 irradiação foi ouvida só em parte no áudio. Deseja gerar a auditoria mesmo assim?"},
        {"both",
         {parcial, naoEncontrado, parcial},
         "1 irradiação não foi encontrada no áudio. 2 irradiações foram ouvidas só em parte no "
         "áudio. Deseja gerar a auditoria mesmo assim?"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // All three rows are rewritten, so nothing of the previous case is counted.
        for (int linha = 0; linha < 3; ++linha)
            t.setValor(linha, R::AUDIO_SITUACAO, c.situacoes[linha]);
        dialogs.clear();
        // Answers are used in the order they are queued. Each case ends with a No, so no
        // generation ever starts and the same table serves the next case.
        if (c.texto.isEmpty()) {
            dialogs.setNextAnswer(false); // only the first question: nothing runs
        } else {
            dialogs.setNextAnswer(true);  // start the generation
            dialogs.setNextAnswer(false); // not with airings not heard
        }
        w->tabZevevurez->btnGerar->setEnabled(true);
        w->tabZevevurez->mLog->clear();
        QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
        // The ordinary confirmation is asked in every case; the second question comes only when
        // some airing was not fully heard.
        const int esperadas = c.texto.isEmpty() ? 1 : 2;
        ASSERT_EQ(dialogs.shown().size(), esperadas) << dialogs.texts().join('\n').toStdString();
        if (!c.texto.isEmpty()) {
            EXPECT_EQ(dialogs.shown()[1].kind, "question");
            EXPECT_EQ(dialogs.shown()[1].caption, "Confirmação!");
            EXPECT_EQ(dialogs.shown()[1].text, c.texto);
        }
        // Cleared just before the click, so an empty log shows that refusing wrote nothing to it.
        EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
        EXPECT_TRUE(w->tabZevevurez->btnGerar->isEnabled());
        EXPECT_EQ(t.count(), 3);
    }
}

} // namespace
