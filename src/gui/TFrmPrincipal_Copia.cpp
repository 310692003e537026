#include "gui/TFrmPrincipal.h"

#include "gui/TTrabalhoLongo.h"

#include "audit/CopiaArquivos.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/Dialogs.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Both copies walk the grid: with no row there is nothing to copy, and a
// message that files were copied would be false.
bool semLinhasParaCopiar(const TModeloIrradiacoes *tabela, IDialogs &dialogs)
{
    if (tabela && !tabela->isEmpty())
        return false;
    dialogs.warning(QStringLiteral("Atenção!"),
                    QStringLiteral("Nenhum arquivo para copiar: a grade está vazia."));
    return true;
}

} // namespace

void TFrmPrincipal::btnCopiarArquivosClick()
{
    // A search or a generation is walking or filling the tables.
    if (FOcupado || semLinhasParaCopiar(cdsRelIrradiacao, dialogs()))
        return;
    const QString pasta = dialogs().chooseFolder(QString(), QString());
    if (pasta.isEmpty())
        return;
    TTrabalhoLongo trabalho(*this, FOcupado, {});
    FCancelar = false;
    trabalho.habilitarDurante(btnCancelar);
    // The closing message also follows a walk that ended by an error.
    trabalho.executar(
        [this, &pasta] {
            copia::CopiarGravacoes(
                *cdsRelIrradiacao, FPastaOrigem, pasta, copia::Escopo::SomenteCerto,
                [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [this] { return FCancelar; });
        },
        [this] {
            dialogs().information(QStringLiteral("Zelta Dedevad Verudurar"),
                                  QStringLiteral("Arquivos copiados para a pasta escolhida!"));
        });
}

void TFrmPrincipal::CopiarListaArquivosClick()
{
    if (FOcupado || semLinhasParaCopiar(cdsRelIrradiacao, dialogs()))
        return;
    // The walk lets events run: nothing may start that changes the table.
    TTrabalhoLongo trabalho(*this, FOcupado, {});
    FCancelar = false;
    trabalho.habilitarDurante(btnCancelar);
    const auto fechar = [this] {
        mLog->appendPlainText(QStringLiteral("Quantidade de arquivos para analisar por irradiação "
                                             "com base no tempo de gravação: [ %1 ]")
                                  .arg(FQtdArquivosAnalisar));
        dialogs().information(QStringLiteral("Confirmação!"),
                              QStringLiteral("Arquivos copiados para pasta Temporária!"));
        Grid->viewport()->update();
        update();
        QCoreApplication::processEvents();
    };
    trabalho.executar(
        [this] {
            copia::CopiarGravacoes(
                *cdsRelIrradiacao, FPastaOrigem, FPastaTemp, copia::Escopo::AnteriorCertoProximo,
                [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [this] { return FCancelar; });
            cdsRelIrradiacao->first();
        },
        fechar);
}
