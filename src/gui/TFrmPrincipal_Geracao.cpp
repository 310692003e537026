/*
 * Generates the audit's clips from the rows of cdsRelIrradiacao. After two confirmations it
 * disables the controls that could change the table and lets TAuditoria run, which reports rows,
 * log lines and cancellation through callbacks. A closing step then restores the grid and sets the
 * page's buttons for a new search.
 */
#include "gui/TFrmPrincipal.h"

#include "audio/Motor.h"
#include "audit/GeracaoClipes.h"
#include "auditoria/TAuditoria.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

void TFrmPrincipal::btnGerarClick()
{
    if (!dialogs().question(
            QStringLiteral("Confirmação!"),
            QStringLiteral("Deseja iniciar a geração da auditoria para o cliente selecionado?")))
        return;
    auditoria::TEventos eventos;
    eventos.perguntar = [this](const QString &titulo, const QString &texto) {
        return dialogs().question(titulo, texto);
    };
    // The row being processed is highlighted as the clips finish.
    eventos.progresso = [this](auditoria::TEtapa, int linha, int) { Grid->selectRow(linha); };
    eventos.log = [this](const QString &linha) { mLog->appendPlainText(linha); };
    // The run holds the window's thread; without this the cancel button's click would never be
    // handled and FCancelar would stay false.
    eventos.pump = [] { QCoreApplication::processEvents(); };
    eventos.cancelado = [this] { return FCancelar; };
    auditoria::TAuditoria aud(*cdsRelIrradiacao, configAuditoria(), eventos);
    // Asked before anything is changed, so a refusal leaves the controls and the grid as they
    // were.
    if (!aud.confirmarGeracao())
        return;
    audio::SetDevice(FDeviceID);
    // Whatever stays enabled (the other page, the settings menu) could pull
    // the table from under the run. "Sair" stays, to be told why it waits.
    TTrabalhoLongo trabalho(*this, FOcupado,
                            {tabAgrupar, edTempoAntes, edTempoDepois, btnGerar, btnCopiarArquivos,
                             btnLimpar, btnPesquisar, pnTopo, pnGrid},
                            {Configurao1, CopiarListaArquivos, ConferirComprovante});
    trabalho.perguntarAoFechar([this] { return perguntarCancelarAoFechar(); });
    FCancelar = false;
    trabalho.habilitarDurante(btnCancelar);

    // Kept so that fechar can put it back; during the run selectRow marks whole rows.
    const auto comportamento = Grid->selectionBehavior();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->viewport()->update();

    Progressao->setValue(0);
    mLog->appendPlainText(clipes::LinhaInicioGeracao());

    // Also runs when the generation ends by an error, so the grid's selection behaviour is
    // restored then too. Capturing by reference is fine because executar is called within this
    // function.
    const auto fechar = [&] {
        Grid->setSelectionBehavior(comportamento);
        mLog->appendPlainText(clipes::LinhaFimGeracao());
        if (!FCancelar)
            dialogs().information(QStringLiteral("Confirmação!"),
                                  QStringLiteral("Processamento de arquivos concluído!"));
        pnTopo->setEnabled(true);
        pnGrid->setEnabled(true);
        btnLimpar->setEnabled(true);
        // The generation, copy and margin controls stay off after a run, while the search and
        // clear controls come back.
        btnGerar->setEnabled(false);
        btnCopiarArquivos->setEnabled(false);
        edTempoAntes->setEnabled(false);
        edTempoDepois->setEnabled(false);
        Progressao->setValue(0);
        Progressao->setVisible(true);
        Grid->viewport()->update();
        update();
        QCoreApplication::processEvents();
    };
    // The window always leaves the proof beside the clips.
    trabalho.executar([&] { aud.gerar(); }, fechar);
}
