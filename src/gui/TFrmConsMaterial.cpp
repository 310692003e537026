/*
 * Supplies the material columns, three combos and the query for the shared lookup dialog. Typing,
 * sorting and the search and status combos lead straight to the base's EdPesquisaChange; the
 * filter combo goes through CBFiltroChange first. Both ways end in montarInstrucao, which reads
 * the controls as they stand.
 */
#include "gui/TFrmConsMaterial.h"

#include "db/Consultas.h"
#include "db/TDMBanco.h"

#include <QComboBox>
#include <QLineEdit>

TFrmConsMaterial::TFrmConsMaterial(TDMBanco &banco, IDialogs &dialogs, QWidget *parent)
    : TFrmConsulta(banco.Q_Materiais, dialogs, QStringLiteral("Material"), QSize(770, 333),
                   {{QStringLiteral("MAT_NOME"), QStringLiteral("Material"), 530},
                    {QStringLiteral("MAT_TEMPO"), QStringLiteral("Duração do Material"), 108}},
                   QStringLiteral("Mat_Codigo"), parent)
{
    CBCampoPesquisa = adicionarCombo(QStringLiteral("Pesquisar por:"),
                                     {QStringLiteral("Nome"), QStringLiteral("Cliente"),
                                      QStringLiteral("N° Contrato"), QStringLiteral("PI"),
                                      QStringLiteral("Arquivo"), QStringLiteral("Atividade")});
    // Its own handler replaces the default one that runs the search. The handler uses CBStatus,
    // created only below; adicionarCombo picks the first entry before connecting, so it is not
    // called too early.
    CBFiltro = adicionarCombo(QStringLiteral("Filtrar por:"),
                              {QStringLiteral("Vigentes"), QStringLiteral("Encerrados"),
                               QStringLiteral("Bloqueados"), QStringLiteral("Rodízios"),
                               QStringLiteral("Todos")},
                              [this] { CBFiltroChange(); });
    CBStatus =
        adicionarCombo(QStringLiteral("Status:"), {QStringLiteral("Todos"), QStringLiteral("No Ar"),
                                                   QStringLiteral("Fora do Ar")});
}

void TFrmConsMaterial::CBFiltroChange()
{
    // Disabling keeps the choice: with "No Ar" picked, index 1 still reaches consultas::materiais
    // under the other filters.
    CBStatus->setEnabled(CBFiltro->currentIndex() == consultas::MaterialVigentes);
    EdPesquisaChange();
}

TQuery::Instrucao TFrmConsMaterial::montarInstrucao() const
{
    return consultas::materiais(EdPesquisa->text(), CBCampoPesquisa->currentIndex(),
                                CBFiltro->currentIndex(), CBStatus->currentIndex(), sCampoOrdem,
                                QDate::currentDate());
}
