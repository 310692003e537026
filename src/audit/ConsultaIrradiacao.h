#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TMemTable;
class TQuery;

// The user's selection for the airing search. Empty texts and null dates
// leave that part of the selection open.
struct TFiltroIrradiacao
{
    QString cliente;     // client name (required by the window)
    QString material;    // material name
    QString codContrato; // contract code as the hidden field holds it
    QDate dataInicial;   // first day searched
    QDate dataFinal;     // last day searched (00:00 of that day)
};

// Statement and parameter values for a selection. Every value the user chose
// travels as a bound parameter; the statement text only varies by which
// conditions apply.
struct TConsultaIrradiacao
{
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};

TConsultaIrradiacao MontarConsultaIrradiacao(const TFiltroIrradiacao &filtro);

// Runs the airing query on `consulta` and copies its rows into `tabela`
// (emptied first, also when the query fails); the query is closed
// afterwards. Rethrows the database's error. Returns the row count.
int CarregarIrradiacoes(TQuery &consulta, const TFiltroIrradiacao &filtro, TMemTable &tabela);
