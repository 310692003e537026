/*
 * Supplies the contract columns, two combos and the query for the shared lookup dialog, whose base
 * opens banco.Q_Contrato again with a fresh montarInstrucao on each change of text, combo or sort
 * column.
 */
#include "gui/TFrmConsContrato.h"

#include "db/Consultas.h"
#include "db/TDMBanco.h"

#include <QComboBox>
#include <QLineEdit>

TFrmConsContrato::TFrmConsContrato(TDMBanco &banco, IDialogs &dialogs, QWidget *parent)
    : TFrmConsulta(banco.Q_Contrato, dialogs, QStringLiteral("Contrato"), QSize(624, 333),
                   {{QStringLiteral("CON_NUMERO"), QStringLiteral("Número"), 120},
                    {QStringLiteral("CON_PI"), QStringLiteral("PI"), 105},
                    {QStringLiteral("CLI_NOME"), QStringLiteral("Cliente"), 350}},
                   QStringLiteral("Con_Codigo"), parent)
{
    // consultas::contratos receives positions, not texts: "PI" here arrives as 2.
    CBCampoPesquisa =
        adicionarCombo(QStringLiteral("Pesquisar por:"),
                       {QStringLiteral("Cliente"), QStringLiteral("Número"), QStringLiteral("PI")});
    CBFiltro = adicionarCombo(
        QStringLiteral("Filtrar por:"),
        {QStringLiteral("Vigentes"), QStringLiteral("Encerrados"), QStringLiteral("Todos")});
}

TQuery::Instrucao TFrmConsContrato::montarInstrucao() const
{
    // The date is taken at each search, so a dialog left open past midnight uses the new day.
    return consultas::contratos(EdPesquisa->text(), CBCampoPesquisa->currentIndex(),
                                CBFiltro->currentIndex(), sCampoOrdem, QDate::currentDate());
}
