// The "Agrupar" page: the grouping search and the grouping generation.
#include "gui/TFrmPrincipal.h"

#include "gui/TDateEdit.h"
#include "gui/TMaskEdit.h"
#include "gui/TSpinEdit.h"
#include "gui/TTrabalhoLongo.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "audio/Motor.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/PesquisaAgrupamento.h"
#include "grouping/TabelaAgrupar.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

void TFrmPrincipal::CriarTabelaAgrupar()
{
    delete cdsAgrupar;
    cdsAgrupar = new TMemTable(agrupar::CamposAgrupar(), this);
}

void TFrmPrincipal::btnPesquisarAgrupamentoClick()
{
    // Another search or a generation owns FInfoArquivo and the progress bar.
    if (FOcupado)
        return;
    const auto r = agrupar::ValidarIntervalo(edtDataInicial->text(), edtHoraInicial->text(),
                                             edtDataFinal->text(), edtHoraFinal->text());
    if (r.erro) {
        dialogs().warning(QStringLiteral("Atenção!"), r.erro->mensagem);
        QWidget *const foco[] = {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal};
        foco[static_cast<int>(r.erro->foco)]->setFocus();
        return;
    }

    TTrabalhoLongo trabalho(*this, FOcupado, {});
    // One enumeration of the folder serves every hour of the range.
    const TIndicePasta indice(FPastaOrigem);
    agrupar::PesquisarAgrupamento(
        *cdsAgrupar, indice, *r.intervalo,
        [this](const QString &nome) {
            LerInformacoesDoArquivoESalvarEmCache(nome);
            return *FInfoArquivo;
        },
        [this](const QString &linha) { mLogPesquisa->appendPlainText(linha); },
        [this] { Progressao->setValue(std::min(Progressao->value() + 1, Progressao->maximum())); });

    trabalho.devolver();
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

    const agrupar::OpcoesAgrupamento opcoes{FPastaOrigem, FPastaDestino, FLamePath,
                                            edtTempoArquivo->valorAjustado()};
    audio::SetDevice(FDeviceID);
    Progressao->setValue(0);
    // The page stays still while it runs: a new search would empty the table
    // being read, a second generation would write the same files.
    TTrabalhoLongo trabalho(*this, FOcupado,
                            {edtDataInicial, edtHoraInicial, edtDataFinal, edtHoraFinal,
                             btnPesquisarAgrupamento, Panel6});
    const auto fechar = [this] {
        dialogs().information(QStringLiteral("Confirmação!"),
                              QStringLiteral("Agrupamento de arquivos concluído!"));
        update();
        QCoreApplication::processEvents();
    };
    trabalho.executar(
        [&] {
            agrupar::GerarAgrupamento(
                *cdsAgrupar, opcoes, [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); });
        },
        fechar);
}
