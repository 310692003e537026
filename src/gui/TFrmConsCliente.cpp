/*
 * Sets up the shared lookup dialog for clients: the base runs montarInstrucao whenever the text,
 * the filter or the sort column changes, and opens banco.Q_Clientes with the result.
 */
#include "gui/TFrmConsCliente.h"

#include "db/Consultas.h"
#include "db/TDMBanco.h"

#include <QComboBox>
#include <QLineEdit>

TFrmConsCliente::TFrmConsCliente(TDMBanco &banco, IDialogs &dialogs, QWidget *parent)
    : TFrmConsulta(
          banco.Q_Clientes, dialogs, QStringLiteral("Clientes"), QSize(605, 333),
          {{QStringLiteral("CLI_NOME"), QStringLiteral("Nome"), 465},
           {QStringLiteral("CLI_FONE"), QStringLiteral("Fone"), 89, &TQueryModel::formatoFone}},
          QStringLiteral("Cli_Codigo"), parent)
{
    CBFiltro = adicionarCombo(QStringLiteral("Filtrar por:"),
                              {QStringLiteral("Cliente"), QStringLiteral("Ex-cliente"),
                               QStringLiteral("Não cliente"), QStringLiteral("Possível cliente"),
                               QStringLiteral("Todos")});
}

TQuery::Instrucao TFrmConsCliente::montarInstrucao() const
{
    return consultas::clientes(EdPesquisa->text(), CBFiltro->currentIndex(), sCampoOrdem);
}
