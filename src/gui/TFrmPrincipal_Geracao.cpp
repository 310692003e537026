#include "gui/TFrmPrincipal.h"

#include "audio/Motor.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/Dialogs.h"
#include "conferencia/ConferenciaTabela.h"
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

void TFrmPrincipal::btnGerarClick()
{
    if (!dialogs().question(
            QStringLiteral("Confirmação!"),
            QStringLiteral("Deseja iniciar a geração da auditoria para o cliente selecionado?")))
        return;
    // Clips of airings the check did not hear prove nothing: the user says
    // once more that they are wanted.
    if (const int naoEncontradas = conferencia::ContarNaoEncontradas(*cdsRelIrradiacao);
        naoEncontradas > 0 &&
        !dialogs().question(QStringLiteral("Confirmação!"),
                            (naoEncontradas == 1
                                 ? QStringLiteral("1 irradiação não foi encontrada no áudio.")
                                 : QStringLiteral("%1 irradiações não foram encontradas no áudio.")
                                       .arg(naoEncontradas)) +
                                QStringLiteral(" Deseja gerar a auditoria mesmo assim?")))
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
        if (!FCancelar)
            dialogs().information(QStringLiteral("Confirmação!"),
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
    config.fatorPrecisao = FFatorPrecisao;
    config.clipeNoInicioMedido = FClipeNoInicioMedido;
    config.processos = FProcessos;
    clipes::TEventos eventos;
    eventos.log = [this](const QString &linha) { mLog->appendPlainText(linha); };
    eventos.pump = [] { QCoreApplication::processEvents(); };
    eventos.cancelado = [this] { return FCancelar; };

    trabalho.executar(
        [&] {
            const clipes::TResumo resumo = clipes::GerarClipes(*cdsRelIrradiacao, config, eventos);
            // A stopped run proves nothing of the airings it did not reach.
            if (resumo.cancelado)
                return;
            // The window always leaves the proof beside the clips.
            const comprovante::TCabecalho cabecalho{
                FNomeRadio,         EdCliente->text(), EdContrato->text(),
                EdMaterial->text(), config.descricao,  QDateTime::currentDateTime(),
                FPastaOrigem};
            comprovante::GravarComprovante(*cdsRelIrradiacao, cabecalho, FPastaDestino,
                                           eventos.log);
        },
        fechar);
}
