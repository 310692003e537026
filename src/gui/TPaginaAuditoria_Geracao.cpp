// "Gerar Verudurar": the clips of the grid's airings, then their proof.
#include "gui/TPaginaAuditoria.h"

#include "audio/Motor.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/Dialogs.h"
#include "conferencia/ConferenciaTabela.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"
#include "proof/Comprovante.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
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
    // Clips of airings the check did not hear prove nothing: the user says
    // once more that they are wanted.
    if (const int naoEncontradas = conferencia::ContarNaoEncontradas(*cdsRelIrradiacao);
        naoEncontradas > 0 &&
        !j.dialogs().question(
            QStringLiteral("Confirmação!"),
            (naoEncontradas == 1 ? QStringLiteral("1 irradiação não foi encontrada no áudio.")
                                 : QStringLiteral("%1 irradiações não foram encontradas no áudio.")
                                       .arg(naoEncontradas)) +
                QStringLiteral(" Deseja gerar a auditoria mesmo assim?")))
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

    // The row being processed is highlighted as the table's current row moves.
    const auto comportamento = Grid->selectionBehavior();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    const auto realce = connect(cdsRelIrradiacao, &TModeloIrradiacoes::atualChanged, Grid,
                                [this](int linha) { Grid->selectRow(linha); });
    Grid->viewport()->update();

    Progressao->setValue(0);
    mLog->appendPlainText(clipes::LinhaInicioGeracao());

    const auto fechar = [&] {
        disconnect(realce);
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
        Progressao->setVisible(true);
        Grid->viewport()->update();
        j.update();
        QCoreApplication::processEvents();
    };

    clipes::TConfig config;
    config.pastaOrigem = j.FPastaOrigem;
    config.pastaDestino = j.FPastaDestino;
    config.lamePath = j.FLamePath;
    config.macro = j.FMacro;
    config.descricao = edtDescricaoArquivo->text();
    config.titulo = j.FNomeRadio;
    config.tempoAntes = j.FTempoAntes;
    config.tempoDepois = j.FTempoDepois;
    config.fatorPrecisao = j.FFatorPrecisao;
    config.clipeNoInicioMedido = j.FClipeNoInicioMedido;
    config.processos = j.FProcessos;
    clipes::TEventos eventos;
    eventos.log = [this](const QString &linha) { mLog->appendPlainText(linha); };
    eventos.pump = [] { QCoreApplication::processEvents(); };
    eventos.cancelado = [&j] { return j.FCancelar; };

    trabalho.executar(
        [&] {
            const clipes::TResumo resumo = clipes::GerarClipes(*cdsRelIrradiacao, config, eventos);
            // A stopped run proves nothing of the airings it did not reach.
            if (resumo.cancelado)
                return;
            // The window always leaves the proof beside the clips.
            const comprovante::TCabecalho cabecalho{
                j.FNomeRadio,       EdCliente->text(), EdContrato->text(),
                EdMaterial->text(), config.descricao,  QDateTime::currentDateTime(),
                j.FPastaOrigem};
            comprovante::GravarComprovante(*cdsRelIrradiacao, cabecalho, j.FPastaDestino,
                                           eventos.log);
        },
        fechar);
}
