// The airing search of the audit page: "Pesquisar" and "Limpar".
#include "gui/TFrmPrincipal.h"

#include "archive/TInfoArquivo.h"
#include "audit/ConsultaIrradiacao.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "auditoria/TAuditoria.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TDateEdit.h"
#include "gui/TLogPesquisa.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"
#include "settings/Configuracao.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

namespace {

const QString kAtencao = QStringLiteral("Atenção!");
constexpr qint64 kIntervaloBombaMs = 30; // how often pending events run during a search

} // namespace

void TFrmPrincipal::CriarTabelaRelIrradiacao()
{
    delete cdsRelIrradiacao;
    cdsRelIrradiacao = relirradiacao::novaTabela(this);
    delete qryRelIrradiacao;
    qryRelIrradiacao = new TQuery(banco(), this);
    qryRelIrradiacao->setCamposObrigatorios(relirradiacao::camposDaConsulta());
    if (Grid)
        Grid->setModel(cdsRelIrradiacao);
    // "Copiar arquivos para pasta temporária" has nothing to copy while the
    // grid is empty (as "Copiar arquivos", which the search enables).
    const auto habilitarCopia = [this] {
        if (CopiarListaArquivos)
            CopiarListaArquivos->setEnabled(!cdsRelIrradiacao->isEmpty());
    };
    habilitarCopia();
    connect(cdsRelIrradiacao, &TMemTable::modelReset, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TMemTable::rowsInserted, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TMemTable::rowsRemoved, this, habilitarCopia);
}

auditoria::TConfigAuditoria TFrmPrincipal::configAuditoria() const
{
    configuracao::TValores v;
    v.pastaOrigem = FPastaOrigem;
    v.pastaDestino = FPastaDestino;
    v.fatorPrecisao = FFatorPrecisao;
    v.zevevurezPadrao = FZevevurezPadrao;
    v.pastaMateriais = FPastaMateriais;
    v.toleranciaConferencia = FToleranciaConferencia;
    v.clipeNoInicioMedido = FClipeNoInicioMedido;
    v.processos = FProcessos;
    v.macro = FMacro;

    auditoria::TEscolhas e;
    e.filtro.cliente = EdCliente->text();
    e.filtro.material = EdMaterial->text();
    e.filtro.codContrato = EdCodContrato->text();
    e.filtro.dataInicial = edDataInicial->date();
    e.filtro.dataFinal = edDataFinal->date();
    e.descricao = edtDescricaoArquivo->text();
    e.contrato = EdContrato->text();
    e.conferir = ckConferirAudio->isChecked();
    // The minutes the boxes show, as seconds.
    e.segundosAntes = FTempoAntes;
    e.segundosDepois = FTempoDepois;
    e.emissora = FNomeRadio;
    return auditoria::Configurar(v, e, FLamePath);
}

void TFrmPrincipal::btnPesquisarClick()
{
    // A grouping search or a generation is running: it owns the location
    // fields and the progress bar until it ends.
    if (FOcupado)
        return;

    mLog->clear();
    mLogPesquisa->limpar();
    btnGerar->setEnabled(false);
    btnCopiarArquivos->setEnabled(false);
    Progressao->setEnabled(false);

    if (const auto erro =
            ValidaPesquisa(EdCliente->text(), edtDescricaoArquivo->text(), FPastaOrigem)) {
        dialogs().warning(kAtencao, erro->mensagem);
        if (erro->campo == TCampoPesquisa::Cliente)
            EdCliente->setFocus();
        else if (erro->campo == TCampoPesquisa::Descricao)
            edtDescricaoArquivo->setFocus();
        return;
    }

    // A date typed wrong is no open end of the period.
    for (const auto &[data, mensagem] :
         {std::pair{edDataInicial, QStringLiteral("A data inicial inválida!")},
          std::pair{edDataFinal, QStringLiteral("A data final inválida!")}}) {
        if (data->invalida()) {
            dialogs().warning(kAtencao, mensagem);
            data->setFocus();
            return;
        }
    }

    // The grouping page would reuse the location fields; it waits for the end.
    TTrabalhoLongo trabalho(*this, FOcupado, {tabAgrupar});
    // The trace of a row reaches the search log in one piece.
    QStringList trace;
    QElapsedTimer bomba;
    int prontas = 0;
    QStringList avisosMaterial; // shown when the search's own lines are cleared
    auditoria::TEventos eventos;
    eventos.inicioEtapa = [&](auditoria::TEtapa etapa) {
        if (etapa == auditoria::TEtapa::Pesquisa) {
            // Every field and cursor move of every row would reach the grid,
            // which scrolls and marks cells for each: it is told between
            // rows, when pending events run.
            cdsRelIrradiacao->desabilitarControles();
            bomba.start();
        } else {
            // The check in the audio starts the progress bar again.
            mLog->appendPlainText(
                QStringLiteral("# Aguarde... conferindo as irradiações no áudio"));
            Progressao->setValue(0);
        }
    };
    eventos.fimEtapa = [this](auditoria::TEtapa etapa) {
        if (etapa == auditoria::TEtapa::Pesquisa)
            cdsRelIrradiacao->habilitarControles();
    };
    eventos.tracoPesquisa = [&trace](const QString &linha) { trace.append(linha); };
    eventos.linhaPesquisada = [&](const TLinhaPesquisada &linha) {
        mLogPesquisa->acrescentar(trace.join(QLatin1Char('\n')));
        trace.clear();
        // The window's fields hold the last airing located, for the other
        // handlers that read them.
        FArquivoCerto = linha.localizacao.ArquivoCerto;
        if (FInfoArquivo)
            *FInfoArquivo = linha.info;
        else
            FInfoArquivo = std::make_unique<TInfoArquivo>(linha.info);
        ++prontas;
        FPosicaoTocado = 0;
        FArquivoAnterior.clear();
        FArquivoProximo.clear();
        // Repainting after every row would cost more than locating it (the
        // progress bar repaints at once, and the grid's changed cells with
        // it); a few times a second keeps the window as responsive. The grid
        // catches up with the table then. The first row shows at once.
        if (prontas == 1 || prontas == linha.total || bomba.hasExpired(kIntervaloBombaMs)) {
            Progressao->setValue(prontas);
            cdsRelIrradiacao->habilitarControles();
            QCoreApplication::processEvents();
            cdsRelIrradiacao->desabilitarControles();
            bomba.restart();
        }
    };
    eventos.progresso = [this](auditoria::TEtapa, int linha, int) {
        Progressao->setValue(linha + 1);
        // Each airing costs a decode of minutes of air: the window repaints
        // between them.
        QCoreApplication::processEvents();
    };
    eventos.aviso = [&avisosMaterial](const QString &linha) { avisosMaterial << linha; };
    // As it was when the search began.
    auditoria::TAuditoria aud(*cdsRelIrradiacao, configAuditoria(), eventos);

    if (aud.consultar(*qryRelIrradiacao) == 0) {
        mLog->appendPlainText(QStringLiteral("Nenhuma irradiação encontrada para a seleção."));
        return;
    }

    Progressao->setMaximum(cdsRelIrradiacao->count());
    Progressao->setValue(0);
    // The selection stays as searched until "Limpar".
    for (QWidget *w : std::initializer_list<QWidget *>{
             pnGrid, EdCliente, edtDescricaoArquivo, EdMaterial, EdCodContrato, EdContrato,
             edDataInicial, edDataFinal, btnPesquisar, BPesquisaCliente, BLimparCliente,
             BPesquisaMaterial, BLimparMaterial, BPesquisaContraro, BLimparContrato})
        w->setEnabled(false);
    mLogPesquisa->limpar();
    mLog->appendPlainText(QStringLiteral("# Aguarde... pesquisando dados da irradiação"));

    trabalho.executar(
        [&] {
            aud.localizar();
            aud.conferir(banco());
        },
        [this, &avisosMaterial] {
            mLogPesquisa->limpar();
            for (QWidget *w :
                 std::initializer_list<QWidget *>{pnGrid, edTempoAntes, edTempoDepois, Progressao})
                w->setEnabled(true);
            // Nothing to generate or copy from an empty table.
            const bool comLinhas = cdsRelIrradiacao->count() > 0;
            btnGerar->setEnabled(comLinhas);
            btnCopiarArquivos->setEnabled(comLinhas);
            mLog->clear();
            for (const QString &linha : avisosMaterial)
                mLog->appendPlainText(linha);
        });
}

void TFrmPrincipal::btnLimparClick()
{
    if (FOcupado)
        return;
    pnTopo->setEnabled(true);
    cdsRelIrradiacao->clear();
    btnGerar->setEnabled(false);
    btnCopiarArquivos->setEnabled(false);
    qryRelIrradiacao->close();
    mLog->clear();

    for (QLineEdit *e : {EdCliente, edtDescricaoArquivo, EdMaterial, EdCodContrato, EdContrato})
        e->clear();
    edDataInicial->setDate({});
    edDataFinal->setDate({});

    for (QWidget *w : std::initializer_list<QWidget *>{
             pnGrid, edTempoAntes, edTempoDepois, EdCliente, edtDescricaoArquivo, EdMaterial,
             EdCodContrato, EdContrato, edDataInicial, edDataFinal, btnPesquisar, BPesquisaCliente,
             BLimparCliente, BPesquisaMaterial, BLimparMaterial, BPesquisaContraro,
             BLimparContrato})
        w->setEnabled(true);

    if (EdCliente->isEnabled() && EdCliente->isVisible())
        EdCliente->setFocus();
}
