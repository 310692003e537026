// The airing search of the audit page: "Pesquisar", its check in the audio,
// and "Limpar".
#include "gui/TPaginaAuditoria.h"

#include "archive/TInfoArquivo.h"
#include "audit/ConsultaIrradiacao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/Dialogs.h"
#include "conferencia/ConferenciaTabela.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

namespace {

const QString kAtencao = QStringLiteral("Atenção!");
constexpr qint64 kIntervaloBombaMs = 30; // how often pending events run during a search

} // namespace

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
    habilitarCopia();
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::modelReset, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::rowsInserted, this, habilitarCopia);
    connect(cdsRelIrradiacao, &TModeloIrradiacoes::rowsRemoved, this, habilitarCopia);
}

void TPaginaAuditoria::btnPesquisarClick()
{
    // A grouping search or a generation is running: it owns the location
    // fields and the progress bar until it ends.
    if (m_janela.FOcupado)
        return;
    prepararPesquisa();
    if (!validarSelecao())
        return;

    // The grouping page would reuse the location fields; it waits for the end.
    TTrabalhoLongo trabalho(m_janela, m_janela.FOcupado, {m_janela.tabAgrupar});
    const bool conferir = ckConferirAudio->isChecked(); // as it was when the search began
    if (CarregarIrradiacoes(*qryRelIrradiacao, lerFiltro(), *cdsRelIrradiacao) == 0) {
        mLog->appendPlainText(QStringLiteral("Nenhuma irradiação encontrada para a seleção."));
        return;
    }
    fixarSelecao();

    QStringList avisosMaterial; // shown when the search's own lines are cleared
    trabalho.executar(
        [&] {
            localizarIrradiacoes();
            if (conferir)
                conferirNoAudio(avisosMaterial);
        },
        [&] { mostrarResultado(avisosMaterial); });
}

void TPaginaAuditoria::prepararPesquisa()
{
    mLog->clear();
    mLogPesquisa->limpar();
    btnGerar->setEnabled(false);
    btnCopiarArquivos->setEnabled(false);
    Progressao->setEnabled(false);
}

bool TPaginaAuditoria::validarSelecao()
{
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
         {std::pair{edDataInicial, QStringLiteral("A data inicial inválida!")},
          std::pair{edDataFinal, QStringLiteral("A data final inválida!")}}) {
        if (data->invalida()) {
            m_janela.dialogs().warning(kAtencao, mensagem);
            data->setFocus();
            return false;
        }
    }
    return true;
}

TFiltroIrradiacao TPaginaAuditoria::lerFiltro() const
{
    TFiltroIrradiacao filtro;
    filtro.cliente = EdCliente->text();
    filtro.material = EdMaterial->text();
    filtro.codContrato = EdCodContrato->text();
    filtro.dataInicial = edDataInicial->date();
    filtro.dataFinal = edDataFinal->date();
    return filtro;
}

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

void TPaginaAuditoria::localizarIrradiacoes()
{
    TConfigPesquisa config;
    config.pastaOrigem = m_janela.FPastaOrigem;
    config.fatorPrecisao = m_janela.FFatorPrecisao;
    config.zevevurezPadrao = m_janela.FZevevurezPadrao;

    // A row's trace lines are held until the row is located and then shown
    // together in the search log (which is cleared when the search ends).
    QStringList trace;
    QElapsedTimer bomba;
    bomba.start();
    int prontas = 0;
    TEventosPesquisa eventos;
    eventos.logPesquisa = [&trace](const QString &linha) { trace.append(linha); };
    eventos.linhaPronta = [&](const TLinhaPesquisada &linha) {
        mLogPesquisa->acrescentar(trace.join(QLatin1Char('\n')));
        trace.clear();
        // The window's fields hold the last airing located, for the other
        // handlers that read them.
        FArquivoCerto = linha.localizacao.ArquivoCerto;
        if (m_janela.FInfoArquivo)
            *m_janela.FInfoArquivo = linha.info;
        else
            m_janela.FInfoArquivo = std::make_unique<TInfoArquivo>(linha.info);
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
    // Every field and cursor move of every row would reach the grid, which
    // scrolls and marks cells for each: it is told between rows, when pending
    // events run.
    cdsRelIrradiacao->desabilitarControles();
    const auto solta = qScopeGuard([this] { cdsRelIrradiacao->habilitarControles(); });
    PreencheArquivosIrradiacao(*cdsRelIrradiacao, config, eventos);
}

// The check in the audio, as the command line's --verify does it; the
// progress bar starts again for it.
void TPaginaAuditoria::conferirNoAudio(QStringList &avisos)
{
    mLog->appendPlainText(QStringLiteral("# Aguarde... conferindo as irradiações no áudio"));
    Progressao->setValue(0);
    TQuery qryMaterial(m_janela.banco());
    conferencia::ConferirTabela(
        *cdsRelIrradiacao,
        {m_janela.FPastaOrigem, m_janela.FPastaMateriais, m_janela.FFatorPrecisao,
         m_janela.FToleranciaConferencia},
        [&](int prc) { return conferencia::LerArquivoDoMaterial(qryMaterial, prc); },
        [&](int linha, int) {
            Progressao->setValue(linha + 1);
            // Each airing costs a decode of minutes of air: the window
            // repaints between them.
            QCoreApplication::processEvents();
        },
        [&](const QString &linha) { avisos << linha; });
}

void TPaginaAuditoria::mostrarResultado(const QStringList &avisos)
{
    mLogPesquisa->limpar();
    for (QWidget *w :
         std::initializer_list<QWidget *>{pnGrid, edTempoAntes, edTempoDepois, Progressao})
        w->setEnabled(true);
    // Nothing to generate or copy from an empty table.
    const bool comLinhas = cdsRelIrradiacao->count() > 0;
    btnGerar->setEnabled(comLinhas);
    btnCopiarArquivos->setEnabled(comLinhas);
    mLog->clear();
    for (const QString &linha : avisos)
        mLog->appendPlainText(linha);
}

void TPaginaAuditoria::ckConferirAudioClick()
{
    if (m_janela.FArqConf)
        configuracao::gravarTexto(*m_janela.FArqConf, configuracao::ConferirAudio,
                                  QLatin1String(ckConferirAudio->isChecked() ? "S" : "N"));
}

void TPaginaAuditoria::btnLimparClick()
{
    if (m_janela.FOcupado)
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
