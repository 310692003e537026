// The airing search of the audit page: "Pesquisar", its check in the audio,
// and "Limpar".
#include "gui/TPaginaAuditoria.h"

#include "audit/ConsultaIrradiacao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "auditoria/TAuditoria.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TAcompanhamentoPesquisa.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

namespace {

const QString kAtencao = QStringLiteral("Atenção!");

} // namespace

// Can be called again: deleting a null pointer does nothing, and the old table takes its signal
// connections with it. Pointers to the old table or query held elsewhere become invalid, and Grid
// loses its configured columns until configurarGrade runs again.
void TPaginaAuditoria::CriarTabelaRelIrradiacao()
{
    delete cdsRelIrradiacao;
    cdsRelIrradiacao = relirradiacao::novaTabela(this);
    delete qryRelIrradiacao;
    qryRelIrradiacao = new TQuery(m_janela.banco(), this);
    qryRelIrradiacao->setCamposObrigatorios(relirradiacao::camposDaConsulta());
    if (Grid)
        Grid->setModel(cdsRelIrradiacao);
    // "Copiar arquivos para pasta temporária" has nothing to copy while the
    // grid is empty (as "Copiar arquivos", which the search enables).
    const auto habilitarCopia = [this] {
        if (m_janela.CopiarListaArquivos)
            m_janela.CopiarListaArquivos->setEnabled(!cdsRelIrradiacao->isEmpty());
    };
    // Called once by hand, because the new table has not yet sent a signal that would set the
    // action's state.
    habilitarCopia();
    // Resets, insertions and removals are followed alike, so the action keeps up with the table
    // however its rows change.
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::modelReset, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::rowsInserted, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::rowsRemoved, this, habilitarCopia);
}

// The query fills the table first; only when it finds rows are the fields locked and the long
// part, locating the recordings and checking them, started through executar.
void TPaginaAuditoria::btnPesquisarClick()
{
    // A grouping search or a generation is running: it owns the location
    // fields and the progress bar until it ends.
    if (m_janela.FOcupado)
        return;
    // Comes before the validation, so a refused search also clears the log and leaves btnGerar and
    // btnCopiarArquivos disabled.
    prepararPesquisa();
    if (!validarSelecao())
        return;

    // The grouping page would reuse the location fields; it waits for the end.
    TTrabalhoLongo trabalho(m_janela, m_janela.FOcupado, {m_janela.tabAgrupar});
    // Declared before aud, which works with its events, and therefore destroyed after it; its
    // avisosMaterial are read once the run is over.
    TAcompanhamentoPesquisa acompanhamento(*this);
    // As it was when the search began.
    auditoria::TAuditoria aud(*cdsRelIrradiacao, configAuditoria(), acompanhamento.eventos);
    // Returning before fixarSelecao leaves the fields open, so the selection can be corrected
    // without "Limpar".
    if (aud.consultar(*qryRelIrradiacao) == 0) {
        mLog->appendPlainText(QStringLiteral("Nenhuma irradiação encontrada para a seleção."));
        return;
    }
    fixarSelecao();

    trabalho.executar(
        [&] {
            aud.localizar();
            // Called whether or not the box is ticked, as the choice travels in the configuration
            // taken when aud was built. The summary reads that same copy, so a tick changed during
            // the run does not alter what is reported.
            aud.conferir(m_janela.banco());
        },
        [&] { mostrarResultado(acompanhamento.avisosMaterial, aud.config().escolhas.conferir); });
}

void TPaginaAuditoria::prepararPesquisa()
{
    mLog->clear();
    mLogPesquisa->limpar();
    btnGerar->setEnabled(false);
    btnCopiarArquivos->setEnabled(false);
    Progressao->setEnabled(false);
}

// Stops at the first problem, shows its message and only then moves the focus to the field to
// correct.
bool TPaginaAuditoria::validarSelecao()
{
    // An error that concerns neither the client nor the description shows its message but moves no
    // focus.
    if (const auto erro = ValidarPesquisa(EdCliente->text(), edtDescricaoArquivo->text(),
                                          m_janela.FPastaOrigem)) {
        m_janela.dialogs().warning(kAtencao, erro->mensagem);
        if (erro->campo == TCampoPesquisa::Cliente)
            EdCliente->setFocus();
        else if (erro->campo == TCampoPesquisa::Descricao)
            edtDescricaoArquivo->setFocus();
        return false;
    }

    // A date typed wrong is no open end of the period.
    for (const auto &[data, mensagem] :
         {std::pair{edDataInicial, QStringLiteral("A data inicial é inválida!")},
          std::pair{edDataFinal, QStringLiteral("A data final é inválida!")}}) {
        // The start date comes first, so with both dates wrong only that one is reported.
        if (data->invalida()) {
            m_janela.dialogs().warning(kAtencao, mensagem);
            data->setFocus();
            return false;
        }
    }
    return true;
}

// Takes the settings and the fields as they stand at the call and returns them by value. The
// search, the check of rows already in the grid and the generation each build theirs here, so a
// new setting has to be copied here to reach them.
auditoria::TConfigAuditoria TPaginaAuditoria::configAuditoria() const
{
    const TFrmPrincipal &j = m_janela;
    configuracao::TValores v;
    v.pastaOrigem = j.FPastaOrigem;
    v.pastaDestino = j.FPastaDestino;
    v.fatorPrecisao = j.FFatorPrecisao;
    v.zevevurezPadrao = j.FZevevurezPadrao;
    v.pastaMateriais = j.FPastaMateriais;
    v.toleranciaConferencia = j.FToleranciaConferencia;
    v.clipeNoInicioMedido = j.FClipeNoInicioMedido;
    v.processos = j.FProcessos;
    v.macro = j.FMacro;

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
    e.segundosAntes = j.FTempoAntes;
    e.segundosDepois = j.FTempoDepois;
    e.emissora = j.FNomeRadio;
    return auditoria::Configurar(v, e, j.FLamePath, j.FPastaTemp);
}

// Needs the query's rows already in the table: the bar's maximum is their count, so 40 airings
// give a bar from 0 to 40.
void TPaginaAuditoria::fixarSelecao()
{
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
}

// Enables the grid, the times and the bar, but not the selection fields or btnPesquisar, which
// wait for btnLimparClick.
void TPaginaAuditoria::mostrarResultado(const QStringList &avisos, bool conferiu)
{
    mLogPesquisa->limpar();
    for (QWidget *w :
         std::initializer_list<QWidget *>{pnGrid, edTempoAntes, edTempoDepois, Progressao})
        w->setEnabled(true);
    // Nothing to generate or copy from an empty table.
    const bool comLinhas = cdsRelIrradiacao->count() > 0;
    btnGerar->setEnabled(comLinhas);
    btnCopiarArquivos->setEnabled(comLinhas);
    escreverResumo(avisos, conferiu);
}

// Replaces the whole log, waiting line included, with the warnings, the count of airings and, if
// the check ran, its summary.
void TPaginaAuditoria::escreverResumo(const QStringList &avisos, bool conferiu)
{
    mLog->clear();
    for (const QString &linha : avisos)
        mLog->appendPlainText(linha);
    mLog->appendPlainText(auditoria::LinhaIrradiacoesEncontradas(cdsRelIrradiacao->count()));
    if (conferiu)
        mLog->appendPlainText(auditoria::LinhaResumoConferencia(*cdsRelIrradiacao));
}

void TPaginaAuditoria::ckConferirAudioClick()
{
    // The choice is stored even while a job runs, but without a settings file it lasts only as
    // long as the box.
    if (m_janela.FArqConf)
        configuracao::gravarTexto(*m_janela.FArqConf, configuracao::ConferirAudio,
                                  QLatin1String(ckConferirAudio->isChecked() ? "S" : "N"));
    // Ticked after a search: no new search is needed for the rows in the grid.
    if (ckConferirAudio->isChecked() && !m_janela.FOcupado && cdsRelIrradiacao &&
        cdsRelIrradiacao->count() > 0)
        conferirLinhas();
}

// Checks the rows already in the grid without a new query. The caller has made sure that there are
// rows and that no other job is running.
void TPaginaAuditoria::conferirLinhas()
{
    TFrmPrincipal &j = m_janela;
    TTrabalhoLongo trabalho(j, j.FOcupado,
                            {j.tabAgrupar, ckConferirAudio, edTempoAntes, edTempoDepois, btnGerar,
                             btnCopiarArquivos, btnLimpar, pnGrid},
                            {j.Configurao1, j.CopiarListaArquivos});
    TAcompanhamentoPesquisa acompanhamento(*this);
    // The fields stay locked after a search, so the configuration read from them still matches the
    // rows.
    auditoria::TAuditoria aud(*cdsRelIrradiacao, configAuditoria(), acompanhamento.eventos);
    Progressao->setMaximum(cdsRelIrradiacao->count());
    trabalho.executar([&] { aud.conferir(j.banco()); },
                      [&] { escreverResumo(acompanhamento.avisosMaterial, true); });
}

void TPaginaAuditoria::btnLimparClick()
{
    // A running job works on this same table and lets events through, so emptying it now would
    // take the rows from under it.
    if (m_janela.FOcupado)
        return;
    // In Qt a widget inside a disabled panel stays disabled, whatever is set on the widget itself.
    pnTopo->setEnabled(true);
    cdsRelIrradiacao->clear();
    btnGerar->setEnabled(false);
    btnCopiarArquivos->setEnabled(false);
    qryRelIrradiacao->close();
    mLog->clear();

    for (QLineEdit *e : {EdCliente, edtDescricaoArquivo, EdMaterial, EdCodContrato, EdContrato})
        e->clear();
    // A null date leaves that end of the period open.
    edDataInicial->setDate({});
    edDataFinal->setDate({});

    // Undoes fixarSelecao; without this a second search could not be started.
    for (QWidget *w : std::initializer_list<QWidget *>{
             pnGrid, edTempoAntes, edTempoDepois, EdCliente, edtDescricaoArquivo, EdMaterial,
             EdCodContrato, EdContrato, edDataInicial, edDataFinal, btnPesquisar, BPesquisaCliente,
             BLimparCliente, BPesquisaMaterial, BLimparMaterial, BPesquisaContraro,
             BLimparContrato})
        w->setEnabled(true);

    // Qt remembers a focus request made to a hidden widget and grants it when shown, so a hidden
    // field is not asked.
    if (EdCliente->isEnabled() && EdCliente->isVisible())
        EdCliente->setFocus();
}
