// "Pesquisar" and "Limpar" of the audit page, driven through the window on a
// real database and a folder of real recordings.
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TSpinEdit.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"

#include "support/BasePesquisa.h"
#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace R = RelIrradiacao;
using BasePesquisa::insercao;

// Three airings of "Loja d'Azul" on 1 March 2016, two of them recorded.
const QString kAirings = insercao(1, "01-MAR-2016", "10:00", "10:05:10", 4)
                         + insercao(2, "01-MAR-2016", "10:10", "10:10:40", 4)
                         + insercao(3, "01-MAR-2016", "20:00", "20:00:00", 4);

class JanelaPesquisa : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_modelo = std::make_unique<QTemporaryDir>();
        s_mp3 = Mp3Fixture(s_modelo->path())
                    .write({.start = QDateTime({2016, 3, 1}, {10, 0}), .seconds = 3, .name = "modelo.mp3"});
    }
    static void TearDownTestSuite() { s_modelo.reset(); }

    // A window started in a fresh executable folder, with the settings
    // pointing at the recordings and the database.
    void iniciar(const QString &insercoes = kAirings, QString caminhoBanco = {})
    {
        db = std::make_unique<DbFixture>(BasePesquisa::cadastro() + insercoes, DbFixture::Seed::Sem);
        if (caminhoBanco.isEmpty())
            caminhoBanco = db->path();
        for (const char *nome : {"0103160950a0103161000.mp3", "0103161000a0103161015.mp3"})
            ASSERT_TRUE(QFile::copy(s_mp3, gravacoes.filePath(nome)));
        BasePesquisa::escreveConfiguracao(exe.path(), gravacoes.path(), caminhoBanco);

        w = std::make_unique<TFrmPrincipal>(banco, dialogs, exe.path() + '/');
        w->FormCreate();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        dialogs.clear();
    }

    void selecionar(const QString &cliente, const QString &descricao = QStringLiteral("Auditoria"))
    {
        w->EdCliente->setText(cliente);
        w->edtDescricaoArquivo->setText(descricao);
    }

    // Calls `durante` once, while the search is at its first row.
    void aoPrimeiroPasso(std::function<void()> durante)
    {
        QObject::connect(w->Progressao, &QProgressBar::valueChanged, w.get(),
                         [durante = std::move(durante), feito = false](int valor) mutable {
                             if (valor == 1 && !feito) {
                                 feito = true;
                                 durante();
                             }
                         });
    }

    QList<QWidget *> selecao() const
    {
        return {w->EdCliente,         w->edtDescricaoArquivo, w->EdMaterial,        w->EdCodContrato,
                w->EdContrato,        w->edDataInicial,       w->edDataFinal,       w->btnPesquisar,
                w->BPesquisaCliente,  w->BLimparCliente,      w->BPesquisaMaterial, w->BLimparMaterial,
                w->BPesquisaContraro, w->BLimparContrato};
    }
    QList<QWidget *> resultados() const
    {
        return {w->pnGrid, w->btnGerar, w->btnCopiarArquivos, w->edTempoAntes, w->edTempoDepois,
                w->Progressao};
    }
    static void esperaHabilitados(const QList<QWidget *> &widgets, bool habilitado)
    {
        for (QWidget *c : widgets)
            EXPECT_EQ(c->isEnabled(), habilitado) << c->objectName().toStdString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_modelo;
    static inline QString s_mp3;

    QTemporaryDir exe;
    QTemporaryDir gravacoes;
    std::unique_ptr<DbFixture> db;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(JanelaPesquisa, TheThreeChecksWithTheirMessagesAndFocus)
{
    iniciar();
    struct Caso
    {
        const char *nome;
        QString cliente, descricao, pasta;
        QString mensagem;
    };
    const QString semPasta = gravacoes.filePath("nao-existe");
    const Caso casos[] = {
        {"no client", "", "Auditoria", gravacoes.path(), "O cliente é obrigatório!"},
        {"no description", "Loja d'Azul", "", gravacoes.path(), "A descrição do arquivo é obrigatória!"},
        {"no source folder", "Loja d'Azul", "Auditoria", semPasta,
         "Pasta de origem dos arquivos de censura inexistente!"},
        {"blanks count as filled", "  ", " ", semPasta,
         "Pasta de origem dos arquivos de censura inexistente!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clear();
        w->mLog->setPlainText("antes");
        w->mLogPesquisa->setPlainText("antes");
        for (QWidget *b : {static_cast<QWidget *>(w->btnGerar), static_cast<QWidget *>(w->btnCopiarArquivos),
                           static_cast<QWidget *>(w->Progressao)})
            b->setEnabled(true);
        w->btnPesquisar->setFocus();
        selecionar(c.cliente, c.descricao);
        w->FPastaOrigem = c.pasta;

        QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);

        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, "warning");
        EXPECT_EQ(dialogs.shown()[0].caption, "Atenção!");
        EXPECT_EQ(dialogs.shown()[0].text, c.mensagem);
        EXPECT_TRUE(w->mLog->toPlainText().isEmpty());
        EXPECT_TRUE(w->mLogPesquisa->toPlainText().isEmpty());
        EXPECT_FALSE(w->btnGerar->isEnabled());
        EXPECT_FALSE(w->btnCopiarArquivos->isEnabled());
        EXPECT_FALSE(w->Progressao->isEnabled());
        EXPECT_TRUE(w->cdsRelIrradiacao->isEmpty());
        esperaHabilitados({w->EdCliente, w->btnPesquisar}, true);
    }
    // The focus goes to the field that failed.
    selecionar("", "Auditoria");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->EdCliente);
    selecionar("Loja d'Azul", "");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->edtDescricaoArquivo);
}

TEST_F(JanelaPesquisa, ASearchFillsTheGridAndLeavesTheSelectionDisabledUntilLimpar)
{
    iniciar();
    selecionar("loja d'azul");
    struct Durante
    {
        bool ampulheta = false, agruparHabilitado = true;
        QString log, logPesquisa;
        QList<bool> selecao;
        bool grade = true;
    } durante;
    aoPrimeiroPasso([&] {
        durante.ampulheta = QApplication::overrideCursor()
                            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        durante.agruparHabilitado = w->tabAgrupar->isEnabled();
        durante.log = w->mLog->toPlainText();
        durante.logPesquisa = w->mLogPesquisa->toPlainText();
        for (QWidget *c : selecao())
            durante.selecao << c->isEnabled();
        durante.grade = w->pnGrid->isEnabled();
    });

    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);

    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(durante.ampulheta);
    EXPECT_FALSE(durante.agruparHabilitado);
    EXPECT_EQ(durante.log, "# Aguarde... pesquisando dados da irradiação");
    EXPECT_TRUE(durante.logPesquisa.startsWith("Filtro = 010316*a010316*.mp3\n")) << durante.logPesquisa.toStdString();
    EXPECT_EQ(durante.selecao, QList<bool>(selecao().size(), false));
    EXPECT_FALSE(durante.grade);

    const TMemTable &t = *w->cdsRelIrradiacao;
    ASSERT_EQ(t.count(), 3);
    // 10:05:10 moved back by 10 s; a 20 s spot moves the start to 10:00:20.
    EXPECT_EQ(t.texto(0, R::ARQUIVO_CERTO), "0103161000a0103161015.mp3");
    EXPECT_EQ(t.texto(0, R::ARQUIVO_ANTERIOR), "0103160950a0103161000.mp3");
    EXPECT_EQ(t.texto(0, R::POSICAO_TOCADO), "280");
    EXPECT_EQ(t.texto(0, R::DURACAO), "3");
    EXPECT_EQ(t.texto(1, R::POSICAO_TOCADO), "610");
    EXPECT_EQ(t.texto(2, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
    EXPECT_EQ(t.atual(), 0);
    EXPECT_EQ(w->Grid->model()->rowCount(), 3);

    EXPECT_EQ(w->Progressao->maximum(), 3);
    EXPECT_EQ(w->Progressao->value(), 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->mLog->toPlainText().isEmpty());
    EXPECT_TRUE(w->mLogPesquisa->toPlainText().isEmpty());
    EXPECT_TRUE(w->tabAgrupar->isEnabled());
    EXPECT_FALSE(w->FOcupado);
    EXPECT_FALSE(w->qryRelIrradiacao->isOpen());
    esperaHabilitados(resultados(), true);
    esperaHabilitados(selecao(), false);
    EXPECT_TRUE(w->btnLimpar->isEnabled());

    // "Limpar": an empty grid, the selection empty and editable again; the
    // generation buttons keep their state.
    w->edDataInicial->setDate({2016, 3, 1});
    w->EdMaterial->setText("Azul Promo");
    w->mLog->setPlainText("linha");
    QTest::mouseClick(w->btnLimpar, Qt::LeftButton);
    EXPECT_TRUE(w->cdsRelIrradiacao->isEmpty());
    EXPECT_EQ(w->Grid->model()->rowCount(), 0);
    EXPECT_TRUE(w->mLog->toPlainText().isEmpty());
    for (QLineEdit *e : {w->EdCliente, w->edtDescricaoArquivo, w->EdMaterial, w->EdCodContrato,
                         w->EdContrato, static_cast<QLineEdit *>(w->edDataInicial),
                         static_cast<QLineEdit *>(w->edDataFinal)})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    esperaHabilitados(selecao(), true);
    esperaHabilitados({w->pnTopo, w->pnGrid, w->edTempoAntes, w->edTempoDepois, w->btnGerar,
                       w->btnCopiarArquivos},
                      true);
    EXPECT_EQ(QApplication::focusWidget(), w->EdCliente);
}

TEST_F(JanelaPesquisa, NoAiringLeavesAnEmptyTableAndTheSelectionEditable)
{
    iniciar();
    selecionar("Ninguém");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(w->cdsRelIrradiacao->isEmpty());
    esperaHabilitados({w->btnGerar, w->btnCopiarArquivos, w->Progressao}, false);
    esperaHabilitados(selecao(), true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(JanelaPesquisa, AQueryThatFailsShowsTheDatabaseErrorAndEmptiesTheTable)
{
    iniciar(kAirings, exe.filePath("sem-banco.fdb"));
    w->cdsRelIrradiacao->append(); // left by an earlier search
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains("sem-banco.fdb")) << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(w->cdsRelIrradiacao->isEmpty());
    EXPECT_FALSE(w->qryRelIrradiacao->isOpen());
    esperaHabilitados(selecao(), true);
    EXPECT_FALSE(w->FOcupado);
}

TEST_F(JanelaPesquisa, ABadValueIsShownAndTheControlsComeBack)
{
    iniciar(kAirings + insercao(4, "01-MAR-2016", "10:20", "10:2x:00", 4));
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains("10:2x:00")) << dialogs.shown()[0].text.toStdString();
    const TMemTable &t = *w->cdsRelIrradiacao;
    ASSERT_EQ(t.count(), 4);
    EXPECT_EQ(t.texto(1, R::ARQUIVO_CERTO), "0103161000a0103161015.mp3");
    EXPECT_TRUE(t.texto(2, R::ARQUIVO_CERTO).isEmpty());
    EXPECT_TRUE(t.texto(3, R::ARQUIVO_CERTO).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->mLog->toPlainText().isEmpty());
    EXPECT_TRUE(w->mLogPesquisa->toPlainText().isEmpty());
    esperaHabilitados(resultados(), true);
    EXPECT_TRUE(w->tabAgrupar->isEnabled());
    EXPECT_FALSE(w->FOcupado);
}

// What the window leaves enabled during a search cannot disturb it: "Limpar"
// does nothing, closing waits for its end and the context menu does not open.
TEST_F(JanelaPesquisa, NothingLeftEnabledDisturbsASearch)
{
    iniciar();
    selecionar("Loja d'Azul");
    bool fechadaDurante = true;
    aoPrimeiroPasso([&] {
        QTest::mouseClick(w->btnLimpar, Qt::LeftButton); // left enabled: must not empty the table
        QTest::mouseClick(w->BSair, Qt::LeftButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10));
        QApplication::sendEvent(w->Grid->viewport(), &menu);
        QApplication::sendEvent(w.get(), &menu);
        fechadaDurante = !w->isVisible();
        EXPECT_FALSE(w->PopConfig->isVisible());
    });
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    EXPECT_FALSE(fechadaDurante);
    ASSERT_EQ(w->cdsRelIrradiacao->count(), 3);
    EXPECT_EQ(w->cdsRelIrradiacao->texto(2, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The close asked for during the search comes after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
}

TEST_F(JanelaPesquisa, DoesNotStartWhileAnotherLongOperationRuns)
{
    iniciar();
    selecionar("");
    w->FOcupado = true;
    w->mLog->setPlainText("geração em curso");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    QTest::mouseClick(w->btnLimpar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(w->mLog->toPlainText(), "geração em curso");
    w->FOcupado = false;
}

TEST_F(JanelaPesquisa, TheGridViewsShowTheSearchResults)
{
    iniciar();
    selecionar("Loja d'Azul");
    QTest::mouseClick(w->btnPesquisar, Qt::LeftButton);
    ASSERT_EQ(w->cdsRelIrradiacao->count(), 3);
    const int anterior = w->cdsRelIrradiacao->indiceCampo(R::ARQUIVO_ANTERIOR);
    const int certo = w->cdsRelIrradiacao->indiceCampo(R::ARQUIVO_CERTO);
    EXPECT_TRUE(w->Grid->isColumnHidden(anterior));
    EXPECT_EQ(w->Grid->model()->index(0, certo).data().toString(), "0103161000a0103161015.mp3");

    w->Completa1->trigger();
    EXPECT_EQ(w->width(), 1105);
    EXPECT_FALSE(w->Grid->isColumnHidden(anterior));
    EXPECT_EQ(w->Grid->model()->index(0, anterior).data().toString(), "0103160950a0103161000.mp3");
    w->Resumida1->trigger();
    EXPECT_EQ(w->width(), 632);
    EXPECT_TRUE(w->Grid->isColumnHidden(anterior));
}

} // namespace
