// The "Agrupar" page: the grouping search and the grouping generation.
#include "gui/TFrmPrincipal.h"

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
#include <QTableView>

#include <algorithm>

void TFrmPrincipal::CriarTabelaAgrupar()
{
    // Deleting null does nothing, so the first call needs no test. A grid bound to the old table
    // must be bound again afterwards, which is why configurarGrades follows the creation of the
    // tables.
    delete cdsAgrupar;
    cdsAgrupar = new TMemTable(agrupar::CamposAgrupar(), this);
}

std::optional<agrupar::TIntervaloAgrupamento> TFrmPrincipal::lerIntervaloAgrupar()
{
    const auto r = agrupar::ValidarIntervalo(edtDataInicial->text(), edtHoraInicial->text(),
                                             edtDataFinal->text(), edtHoraFinal->text());
    if (r.erro) {
        dialogs().warning(QStringLiteral("Atenção!"), r.erro->mensagem);
        // Indexed by the numeric value of the error's foco, so the order here must stay that of
        // the enumeration.
        QWidget *const foco[] = {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal};
        foco[static_cast<int>(r.erro->foco)]->setFocus();
    }
    // The user has already been told of an error, so callers simply return when the optional is
    // empty.
    return r.intervalo;
}

void TFrmPrincipal::btnPesquisarAgrupamentoClick()
{
    // Another search or a generation owns FInfoArquivo and the progress bar.
    if (FOcupado)
        return;
    // Read before the window is held and the table touched: a refused range leaves the last search
    // as it was.
    const auto intervalo = lerIntervaloAgrupar();
    if (!intervalo)
        return;

    TTrabalhoLongo trabalho(*this, FOcupado, {});
    // One enumeration of the folder serves every hour of the range.
    const TIndicePasta indice(FPastaOrigem);
    agrupar::PesquisarAgrupamento(
        *cdsAgrupar, indice, *intervalo,
        [this](const QString &nome) {
            // The read fills the shared FInfoArquivo, and the lambda returns a copy of it, so the
            // next read cannot change a value the search has already received.
            LerInformacoesDoArquivoESalvarEmCache(nome);
            return *FInfoArquivo;
        },
        [this](const QString &linha) { mLogPesquisa->acrescentar(linha); },
        [this] { Progressao->setValue(std::min(Progressao->value() + 1, Progressao->maximum())); });

    // Comes before the generation controls are enabled and processEvents lets a click in, since
    // the generation's handler returns at once while FOcupado is set.
    trabalho.devolver();
    // Written once after the whole search, not per recording. There may be no cache, hence the
    // test; an exception in the search skips this and the enabling below.
    if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
        cache->salvar();
    Panel6->setEnabled(true);
    btnGerarAgrupamento->setEnabled(true);
    edtTempoArquivo->setFocus();
    QCoreApplication::processEvents();
}

void TFrmPrincipal::btnGerarAgrupamentoClick()
{
    if (FOcupado)
        return;
    if (edtTempoArquivo->valorAjustado() <= 0) {
        dialogs().warning(QStringLiteral("Atenção!"),
                          QStringLiteral("O tempo do arquivo deve ser maior que zero!"));
        edtTempoArquivo->setFocus();
        return;
    }
    if (!dialogs().question(QStringLiteral("Confirmação!"),
                            QStringLiteral("Deseja iniciar o agrupamento dos arquivos?")))
        return;

    const agrupar::TOpcoesAgrupamento opcoes{FPastaOrigem, FPastaDestino, FLamePath,
                                             edtTempoArquivo->valorAjustado(), FProcessos};
    // Passed on at each run, so a change of FDeviceID counts from the next generation.
    audio::SetDevice(FDeviceID);
    Progressao->setValue(0);
    // The page stays still while it runs: a new search would empty the table
    // being read, a second generation would write the same files.
    TTrabalhoLongo trabalho(*this, FOcupado,
                            {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal,
                             btnPesquisarAgrupamento, Panel6});
    trabalho.perguntarAoFechar([this] { return perguntarCancelarAoFechar(); });
    // A cancelled run leaves the flag set; without this line the new run would see itself
    // cancelled at its first check and end without the closing message.
    FCancelar = false;
    trabalho.habilitarDurante(btnCancelar);
    const auto fechar = [this] {
        if (!FCancelar)
            dialogs().information(QStringLiteral("Confirmação!"),
                                  QStringLiteral("Agrupamento de arquivos concluído!"));
        update();
        QCoreApplication::processEvents();
    };
    trabalho.executar(
        [&] {
            // The run occupies the window's own thread, so a click on the cancel button is only
            // handled when the processEvents callback runs; that click sets FCancelar, which the
            // last callback reports.
            agrupar::GerarAgrupamento(
                *cdsAgrupar, opcoes, [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [this] { return FCancelar; });
        },
        fechar);
}

void TFrmPrincipal::btnVerificarCoberturaClick()
{
    if (FOcupado)
        return;
    const auto intervalo = lerIntervaloAgrupar();
    if (!intervalo)
        return;

    TTrabalhoLongo trabalho(*this, FOcupado,
                            {btnPesquisarAgrupamento, btnVerificarCobertura, Panel6});
    // The list and FArquivosCobertura are emptied and filled together: the row of an item is the
    // index of its recordings. The third finding is row 2 and FArquivosCobertura[2], which
    // lstCoberturaDblClick relies on.
    lstCobertura->clear();
    FArquivosCobertura.clear();
    cobertura::TOpcoes opcoes;
    // The two counts are not used; the callback only keeps the window responding during the check.
    opcoes.progresso = [](int, int) { QCoreApplication::processEvents(); };
    const cobertura::TResultado resultado =
        cobertura::VerificarCobertura(FPastaOrigem, intervalo->inicio, intervalo->fim, opcoes);
    if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
        cache->salvar();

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

void TFrmPrincipal::lstCoberturaDblClick(QListWidgetItem *item)
{
    // A null item becomes -1 and is turned away by the range test. The selection model is tested
    // as well, because a grid without a model has none.
    const int achado = item ? lstCobertura->row(item) : -1;
    if (achado < 0 || achado >= FArquivosCobertura.size() || !DBGrid1->selectionModel())
        return;
    const QStringList &arquivos = FArquivosCobertura[achado];
    QItemSelection selecao;
    const QAbstractItemModel *modelo = DBGrid1->model();
    const int coluna = cdsAgrupar->indiceCampo(agrupar::ARQUIVO_CERTO);
    // Table row numbers are used directly as rows of the grid's model, so the two must keep the
    // same order. Case is ignored: REC01.MP3 in the table matches rec01.mp3 in the finding.
    for (int linha = 0; linha < cdsAgrupar->count(); ++linha)
        if (arquivos.contains(cdsAgrupar->texto(linha, agrupar::ARQUIVO_CERTO),
                              Qt::CaseInsensitive))
            selecao.select(modelo->index(linha, 0),
                           modelo->index(linha, modelo->columnCount() - 1));
    // Runs even with no match, for instance when the finding lies outside the range last searched:
    // the old selection is then cleared and nothing scrolls.
    DBGrid1->selectionModel()->select(selecao, QItemSelectionModel::ClearAndSelect);
    // first() needs a range to exist. Rows were added from the top down, so it is the topmost
    // match.
    if (!selecao.isEmpty())
        DBGrid1->scrollTo(modelo->index(selecao.first().top(), coluna));
}
