// The copies of the grid's recordings: "Copiar arquivos" and the menu's copy
// to the temporary folder.
#include "gui/TPaginaAuditoria.h"

#include "gui/TFrmPrincipal.h"
#include "gui/TTrabalhoLongo.h"

#include "audit/CopiaArquivos.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Both copies walk the grid: with no row there is nothing to copy, and a
// message that files were copied would be false.
bool semLinhasParaCopiar(const TMemTable *tabela, IDialogs &dialogs)
{
    if (tabela && !tabela->isEmpty())
        return false;
    dialogs.warning(QStringLiteral("Atenção!"),
                    QStringLiteral("Nenhum arquivo para copiar: a grade está vazia."));
    return true;
}

} // namespace

void TPaginaAuditoria::btnCopiarArquivosClick()
{
    // A search or a generation is walking or filling the tables.
    if (m_janela.FOcupado || semLinhasParaCopiar(cdsRelIrradiacao, m_janela.dialogs()))
        return;
    const QString pasta = m_janela.dialogs().chooseFolder(QString(), QString());
    if (pasta.isEmpty())
        return;
    TFrmPrincipal &j = m_janela;
    TTrabalhoLongo trabalho(j, j.FOcupado, {});
    j.FCancelar = false;
    trabalho.habilitarDurante(j.btnCancelar);
    // The closing message also follows a walk that ended by an error.
    trabalho.executar(
        [this, &j, &pasta] {
            copia::CopiarGravacoes(
                *cdsRelIrradiacao, j.FPastaOrigem, pasta, copia::Escopo::SomenteCerto,
                [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [&j] { return j.FCancelar; });
        },
        [&j] {
            j.dialogs().information(QStringLiteral("Zelta Dedevad Verudurar"),
                                    QStringLiteral("Arquivos copiados para a pasta escolhida!"));
        });
}

void TPaginaAuditoria::CopiarListaArquivosClick()
{
    if (m_janela.FOcupado || semLinhasParaCopiar(cdsRelIrradiacao, m_janela.dialogs()))
        return;
    // The walk lets events run: nothing may start that changes the table.
    TFrmPrincipal &j = m_janela;
    TTrabalhoLongo trabalho(j, j.FOcupado, {});
    j.FCancelar = false;
    trabalho.habilitarDurante(j.btnCancelar);
    const auto fechar = [this, &j] {
        mLog->appendPlainText(QStringLiteral("Quantidade de arquivos para analisar por irradiação "
                                             "com base no tempo de gravação: [ %1 ]")
                                  .arg(j.FQtdArquivosAnalisar));
        j.dialogs().information(QStringLiteral("Confirmação!"),
                                QStringLiteral("Arquivos copiados para pasta Temporária!"));
        Grid->viewport()->update();
        j.update();
        QCoreApplication::processEvents();
    };
    trabalho.executar(
        [this, &j] {
            copia::CopiarGravacoes(
                *cdsRelIrradiacao, j.FPastaOrigem, j.FPastaTemp,
                copia::Escopo::AnteriorCertoProximo,
                [this](const QString &linha) { mLog->appendPlainText(linha); },
                [] { QCoreApplication::processEvents(); }, [&j] { return j.FCancelar; });
            cdsRelIrradiacao->first();
        },
        fechar);
}
