/*
 * Runs the making of clips from the window's button. After the user confirms, the handler holds
 * off the controls that could disturb the run, copies the window's settings into a clip
 * configuration and calls GerarClipes on the results table. That call works on the window's own
 * thread and pumps events through a callback, which is why the holding is needed. One closing step
 * puts the window back, whether the run ends normally or throws.
 */
#include "app/TFrmPrincipal.h"

#include "app/TSpinEdit.h"
#include "audio/Motor.h"
#include "audit/GeracaoClipes.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

namespace {

// While clips are made, window messages keep running: whatever stays enabled
// on the window (the other page, the exit button, the settings menu, closing
// it) could start something that pulls the table or the window from under the
// run. This holds them off and gives them back as they were.
class TRetencaoDuranteGeracao : public QObject
{
public:
    explicit TRetencaoDuranteGeracao(TFrmPrincipal &janela) : m_janela(janela)
    {
        reter(janela.tabAgrupar);
        reter(janela.BSair);
        reter(janela.Configurao1);
        reter(janela.CopiarListaArquivos);
        janela.installEventFilter(this);
    }
    // Also gives back what was held when an exception unwinds past the holder. The held objects
    // must still exist then, since the stored functions keep plain pointers.
    ~TRetencaoDuranteGeracao() override
    {
        m_janela.removeEventFilter(this);
        for (const auto &devolver : m_retidos)
            devolver();
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        // Close events start out accepted, so swallowing one is not enough: it must be ignored
        // too, or the window would still close.
        e->ignore();
        return true;
    }

private:
    // A template because QWidget and QAction both offer isEnabled and setEnabled but share no base
    // that declares them.
    template <typename T>
    void reter(T *objeto)
    {
        if (!objeto)
            return;
        // A widget also reads as disabled while its parent is, so this must run before any panel
        // around it is switched off; otherwise it would be given back disabled.
        const bool estava = objeto->isEnabled();
        objeto->setEnabled(false);
        m_retidos.push_back([objeto, estava] { objeto->setEnabled(estava); });
    }

    TFrmPrincipal &m_janela;
    std::vector<std::function<void()>> m_retidos;
};

} // namespace

void TFrmPrincipal::btnGerarClick()
{
    if (!dialogs().question(QStringLiteral("Confirmação!"),
                            QStringLiteral("Deseja iniciar a geração da auditoria para o cliente selecionado?")))
        return;
    audio::SetDevice(FDeviceID);
    // Taken before the page's own controls are disabled, so that each comes back as it was.
    std::optional<TRetencaoDuranteGeracao> retencao(std::in_place, *this);

    // The row being processed is highlighted as the table's current row moves.
    const auto comportamento = Grid->selectionBehavior();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The connection is kept so that the closing step can cut it; left in place, another would
    // pile up with each run.
    const auto realce = connect(cdsRelIrradiacao, &TMemTable::atualChanged, Grid,
                                [this](int linha) { Grid->selectRow(linha); });
    Grid->viewport()->update();

    for (QWidget *w : std::initializer_list<QWidget *>{edTempoAntes, edTempoDepois, btnGerar,
                                                       btnCopiarArquivos, btnLimpar, btnPesquisar,
                                                       pnTopo, pnGrid})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Progressao->setValue(0);
    mLog->appendPlainText(clipes::LinhaInicioGeracao());

    // The holder goes first, so the window can be closed again once the message box shows. The
    // override cursor is a stack in Qt, so this restore must match the one set above exactly once.
    const auto fechar = [&] {
        retencao.reset();
        disconnect(realce);
        Grid->setSelectionBehavior(comportamento);
        QApplication::restoreOverrideCursor();
        mLog->appendPlainText(clipes::LinhaFimGeracao());
        dialogs().information(QStringLiteral("Confirmação!"),
                              QStringLiteral("Processamento de arquivos concluído!"));
        pnTopo->setEnabled(true);
        pnGrid->setEnabled(true);
        btnLimpar->setEnabled(true);
        btnGerar->setEnabled(false);
        btnCopiarArquivos->setEnabled(false);
        Progressao->setValue(0);
        Progressao->setVisible(true);
        Grid->viewport()->update();
        update();
        QCoreApplication::processEvents();
    };

    clipes::TConfig config;
    config.pastaOrigem = FPastaOrigem;
    config.pastaDestino = FPastaDestino;
    config.lamePath = FLamePath;
    config.macro = FMacro;
    config.descricao = edtDescricaoArquivo->text();
    config.titulo = FNomeRadio;
    config.tempoAntes = FTempoAntes;
    config.tempoDepois = FTempoDepois;
    config.qtdArquivosAnalisar = FQtdArquivosAnalisar;
    clipes::TEventos eventos;
    eventos.log = [this](const QString &linha) { mLog->appendPlainText(linha); };
    // Keeps the window painting during the run, but lets clicks and close requests through as
    // well.
    eventos.pump = [] { QCoreApplication::processEvents(); };

    try {
        // The closing step is a plain lambda that no destructor calls, so the failing path must
        // call it before passing the same exception on.
        clipes::GerarClipes(*cdsRelIrradiacao, config, eventos);
    } catch (...) {
        fechar();
        throw;
    }
    fechar();
}
