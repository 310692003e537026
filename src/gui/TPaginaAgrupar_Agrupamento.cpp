// The "Agrupar" page's handlers: the grouping search, the grouping
// generation and the coverage check.
#include "gui/TPaginaAgrupar.h"

#include "archive/CacheDuracoes.h"
#include "archive/CoberturaArquivo.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "audio/Motor.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/PesquisaAgrupamento.h"
#include "grouping/TabelaAgrupar.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TMaskEdit.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>

// Each call replaces the whole table, so the new one starts without rows and whatever held the old
// pointer must take it again; DBGrid1 does so through configurarGrade. On the first call
// cdsAgrupar is null and the delete does nothing. The page is the parent and frees the last table.
void TPaginaAgrupar::CriarTabelaAgrupar()
{
    delete cdsAgrupar;
    cdsAgrupar = new TMemTable(agrupar::CamposAgrupar(), this);
}

// Hands the four texts to ValidarIntervalo as they stand and shows its fault, if any, in one
// warning. Callers test the result and leave at once when it is empty, before they touch a table,
// a list or the progress bar.
std::optional<agrupar::TIntervaloAgrupamento> TPaginaAgrupar::lerIntervaloAgrupar()
{
    const auto r = agrupar::ValidarIntervalo(edtDataInicial->text(), edtHoraInicial->text(),
                                             edtDataFinal->text(), edtHoraFinal->text());
    if (r.erro) {
        m_janela.dialogs().warning(QStringLiteral("Atenção!"), r.erro->mensagem);
        // The order must follow the numeric values of the fault's foco: 0 goes to the start date,
        // 1 to the start time, 2 to the end date and 3 to the end time. A reordering on one side
        // alone would send the focus to the wrong field.
        QWidget *const foco[] = {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal};
        foco[static_cast<int>(r.erro->foco)]->setFocus();
    }
    return r.intervalo;
}

void TPaginaAgrupar::btnPesquisarAgrupamentoClick()
{
    // Another search or a generation owns FInfoArquivo and the progress bar.
    if (m_janela.FOcupado)
        return;
    const auto intervalo = lerIntervaloAgrupar();
    if (!intervalo)
        return;

    TFrmPrincipal &j = m_janela;
    TTrabalhoLongo trabalho(j, j.FOcupado, {});
    // How many recordings the range holds is known only at the end: the bar
    // says that the search is under way.
    ProgressaoAgrupar->setRange(0, 0);
    // A range of 0 to 0 makes Qt draw a busy bar. The guard puts 0 to 100 back on every way out,
    // an exception included, or the bar would go on moving after the search.
    const auto repor = qScopeGuard([this] { ProgressaoAgrupar->setRange(0, 100); });
    // One enumeration of the folder serves every hour of the range.
    const TIndicePasta indice(j.FPastaOrigem);
    // The reading callback fills the window's one FInfoArquivo and returns it by value, so what
    // the search receives does not change when the next name is read into the same object. The
    // last callback lets the window repaint and take clicks meanwhile, which is why the handlers
    // test FOcupado first.
    agrupar::PesquisarAgrupamento(
        *cdsAgrupar, indice, *intervalo,
        [&j](const QString &nome) {
            j.LerInformacoesDoArquivoESalvarEmCache(nome);
            return *j.FInfoArquivo;
        },
        [this](const QString &linha) { m_logPesquisa->acrescentar(linha); },
        [] { QCoreApplication::processEvents(); });

    // The work is given back here and not at the end of the scope, ahead of the enabling, the
    // focus and the last round of events below.
    trabalho.devolver();
    if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
        cache->salvar();
    Panel6->setEnabled(true);
    btnGerarAgrupamento->setEnabled(true);
    edtTempoArquivo->setFocus();
    QCoreApplication::processEvents();
}

void TPaginaAgrupar::btnGerarAgrupamentoClick()
{
    if (m_janela.FOcupado)
        return;
    // Zero and negative values stop here, before the question is asked and before the bar or the
    // flags change.
    if (edtTempoArquivo->valorAjustado() <= 0) {
        m_janela.dialogs().warning(QStringLiteral("Atenção!"),
                                   QStringLiteral("O tempo do arquivo deve ser maior que zero!"));
        edtTempoArquivo->setFocus();
        return;
    }
    if (!m_janela.dialogs().question(QStringLiteral("Confirmação!"),
                                     QStringLiteral("Deseja iniciar o agrupamento dos arquivos?")))
        return;

    TFrmPrincipal &j = m_janela;
    const agrupar::TOpcoesAgrupamento opcoes{j.FPastaOrigem, j.FPastaDestino, j.FLamePath,
                                             edtTempoArquivo->valorAjustado(), j.FProcessos};
    audio::SetDevice(j.FDeviceID);
    // The bar follows the audio gone in, so that it moves inside an output
    // of hours.
    constexpr int kPassosBarra = 1000;
    // The range is set again on each run because the search leaves the bar at 0 to 100 and the
    // coverage check at its own total.
    ProgressaoAgrupar->setRange(0, kPassosBarra);
    ProgressaoAgrupar->setValue(0);
    // The page stays still while it runs: a new search would empty the table
    // being read, a second generation would write the same files.
    TTrabalhoLongo trabalho(j, j.FOcupado,
                            {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal,
                             btnPesquisarAgrupamento, Panel6});
    trabalho.perguntarAoFechar([&j] { return j.perguntarCancelarAoFechar(); });
    // Cleared before "Cancelar" is enabled: a true value left by an earlier run would end this one
    // at its first test of the flag, and clearing it later could lose a click.
    j.FCancelar = false;
    trabalho.habilitarDurante(btnCancelarAgrupamento);
    // The closing step given to executar below. A cancelled run gets no message of completion, but
    // the window is repainted either way.
    const auto fechar = [&j] {
        if (!j.FCancelar)
            j.dialogs().information(QStringLiteral("Confirmação!"),
                                    QStringLiteral("Agrupamento de arquivos concluído!"));
        j.update();
        QCoreApplication::processEvents();
    };
    trabalho.executar(
        [&] {
            // Work and interface share this thread, so the click on "Cancelar" is only handled
            // when the second callback processes events; the third then reports the FCancelar it
            // set. Without that processing the generation could not be stopped.
            agrupar::GerarAgrupamento(
                *cdsAgrupar, opcoes,
                [this](const QString &linha) { mLogAgrupar->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [&j] { return j.FCancelar; },
                [this](double feitos, double total) {
                    // With 1.5 of 6.0 done the bar stands at 1000 * 1.5 / 6.0 = 250. A total of
                    // zero gives 0 instead of a division by zero.
                    ProgressaoAgrupar->setValue(total > 0 ? qRound(kPassosBarra * feitos / total)
                                                          : 0);
                });
        },
        fechar);
}

void TPaginaAgrupar::btnVerificarCoberturaClick()
{
    if (m_janela.FOcupado)
        return;
    const auto intervalo = lerIntervaloAgrupar();
    if (!intervalo)
        return;

    TTrabalhoLongo trabalho(m_janela, m_janela.FOcupado,
                            {btnPesquisarAgrupamento, btnVerificarCobertura, Panel6});
    // The visible list and the file lists are emptied together, since a row of the first is the
    // index into the second. Events are processed during the check, so a double click in that time
    // must find both in step.
    lstCobertura->clear();
    FArquivosCobertura.clear();
    cobertura::TOpcoes opcoes;
    // The total is raised to at least 1, because a range of 0 to 0 would turn the bar into a busy
    // one. The value is held to the maximum, as Qt ignores a value outside the range: 12 of 10
    // shows as 10.
    opcoes.progresso = [this](int feitos, int total) {
        ProgressaoAgrupar->setRange(0, std::max(total, 1));
        ProgressaoAgrupar->setValue(std::min(feitos, std::max(total, 1)));
        QCoreApplication::processEvents();
    };
    const cobertura::TResultado resultado = cobertura::VerificarCobertura(
        m_janela.FPastaOrigem, intervalo->inicio, intervalo->fim, opcoes);
    if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
        cache->salvar();

    // Each finding adds one line and one list of files, also when that list is empty, so the
    // positions stay equal. The five texts go into a single arg call, so that a "%1" inside a file
    // name is not taken for a place to fill.
    for (const cobertura::TAchado &a : resultado.achados) {
        lstCobertura->addItem(QStringLiteral("%1  %2 a %3  %4  %5")
                                  .arg(cobertura::NomeDoTipo(a.tipo),
                                       cobertura::TextoDataHora(a.inicio),
                                       cobertura::TextoDataHora(a.fim),
                                       a.arquivos.join(QStringLiteral(" | ")), a.detalhe));
        FArquivosCobertura.append(a.arquivos);
    }
    lblResumoCobertura->setText(cobertura::TextoResumo(resultado.resumo));
}

void TPaginaAgrupar::lstCoberturaDblClick(QListWidgetItem *item)
{
    // A null item becomes -1 and falls to the range test below. The grid has no selection model
    // until a model is set on it, and then there is nothing to select.
    const int achado = item ? lstCobertura->row(item) : -1;
    if (achado < 0 || achado >= FArquivosCobertura.size() || !DBGrid1->selectionModel())
        return;
    const QStringList &arquivos = FArquivosCobertura[achado];
    QItemSelection selecao;
    const QAbstractItemModel *modelo = DBGrid1->model();
    const int coluna = cdsAgrupar->indiceCampo(agrupar::ARQUIVO_CERTO);
    // The same linha reads cdsAgrupar and addresses the grid's model, so both must keep the same
    // row order. File names are compared without regard to case, and each match adds its row from
    // the first column to the last.
    for (int linha = 0; linha < cdsAgrupar->count(); ++linha)
        if (arquivos.contains(cdsAgrupar->texto(linha, agrupar::ARQUIVO_CERTO),
                              Qt::CaseInsensitive))
            selecao.select(modelo->index(linha, 0),
                           modelo->index(linha, modelo->columnCount() - 1));
    // A finding with no recording in the grid still clears the earlier selection. Only the
    // scrolling is skipped then, as an empty selection has no first range.
    DBGrid1->selectionModel()->select(selecao, QItemSelectionModel::ClearAndSelect);
    if (!selecao.isEmpty())
        DBGrid1->scrollTo(modelo->index(selecao.first().top(), coluna));
}
