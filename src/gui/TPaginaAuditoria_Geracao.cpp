// "Gerar Verudurar": the clips of the grid's airings, then their proof.
#include "gui/TPaginaAuditoria.h"

#include "audio/Motor.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "auditoria/TAuditoria.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "escuta/IndexacaoArquivo.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAgrupar.h"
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

void TPaginaAuditoria::btnGerarClick()
{
    TFrmPrincipal &j = m_janela;
    if (!j.dialogs().question(
            QStringLiteral("Confirmação!"),
            QStringLiteral("Deseja iniciar a geração da auditoria para o cliente selecionado?")))
        return;
    auditoria::TEventos eventos;
    eventos.perguntar = [&j](const QString &titulo, const QString &texto) {
        return j.dialogs().question(titulo, texto);
    };
    // The bar follows the audio gone in, so that it moves inside a clip of
    // many minutes.
    constexpr int kPassosBarra = 1000;
    // The row being processed is highlighted as the clips finish; before
    // them, the bar follows the recordings heard for the proof.
    eventos.progresso = [this](auditoria::TEtapa etapa, int linha, int total) {
        if (etapa == auditoria::TEtapa::Clipes)
            Grid->selectRow(linha);
        else if (etapa == auditoria::TEtapa::Varredura && total > 0)
            Progressao->setValue(kPassosBarra * (linha + 1) / total);
    };
    eventos.andamentoClipes = [this](double feitos, double total) {
        Progressao->setValue(total > 0 ? qRound(kPassosBarra * feitos / total) : 0);
    };
    eventos.log = [this](const QString &linha) { mLog->appendPlainText(linha); };
    eventos.pump = [] { QCoreApplication::processEvents(); };
    eventos.cancelado = [&j] { return j.FCancelar; };
    auditoria::TAuditoria aud(*cdsRelIrradiacao, configAuditoria(), eventos);
    if (!aud.confirmarGeracao())
        return;
    audio::SetDevice(j.FDeviceID);
    // Whatever stays enabled (the other page, the settings menu) could pull
    // the table from under the run. "Sair" stays, to be told why it waits.
    TTrabalhoLongo trabalho(j, j.FOcupado,
                            {j.tabAgrupar, edTempoAntes, edTempoDepois, btnGerar, btnCopiarArquivos,
                             btnLimpar, btnPesquisar, pnTopo, pnGrid},
                            {j.Configurao1, j.CopiarListaArquivos, j.ConferirComprovante});
    trabalho.perguntarAoFechar([&j] { return j.perguntarCancelarAoFechar(); });
    j.FCancelar = false;
    trabalho.habilitarDurante(j.btnCancelar);

    const auto comportamento = Grid->selectionBehavior();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->viewport()->update();

    const int maximoBarra = Progressao->maximum();
    Progressao->setMaximum(kPassosBarra);
    Progressao->setValue(0);
    mLog->appendPlainText(clipes::LinhaInicioGeracao());

    const auto fechar = [&] {
        Grid->setSelectionBehavior(comportamento);
        mLog->appendPlainText(clipes::LinhaFimGeracao());
        if (!j.FCancelar)
            j.dialogs().information(QStringLiteral("Confirmação!"),
                                    QStringLiteral("Processamento de arquivos concluído!"));
        pnTopo->setEnabled(true);
        pnGrid->setEnabled(true);
        btnLimpar->setEnabled(true);
        btnGerar->setEnabled(false);
        btnCopiarArquivos->setEnabled(false);
        edTempoAntes->setEnabled(false);
        edTempoDepois->setEnabled(false);
        Progressao->setValue(0);
        Progressao->setMaximum(maximoBarra);
        Progressao->setVisible(true);
        Grid->viewport()->update();
        j.update();
        QCoreApplication::processEvents();
    };
    // The window always leaves the proof beside the clips.
    trabalho.executar(
        [&] {
            aud.ouvirNaoRegistradas(j.banco(), j.FPastaTemp,
                                    escuta::ProgramaTrabalhador(j.exeDir()));
            Progressao->setValue(0);
            // A cancel while the archive was heard is said by the clips' own line.
            aud.gerar();
        },
        fechar);
}
