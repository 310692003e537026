#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TQuery;

// What the archive's scan reads from the playout database: the chosen
// materials and their logged airings in the period.
namespace escuta {

// The materials of a client, or those named (without regard to case).
struct TSelecaoVarredura
{
    QString cliente;
    QStringList materiais;
    QDate dataInicial;
    QDate dataFinal;
};

struct TMaterialBanco
{
    int codigo = 0;
    QString nome;
    QString arquivo; // MAT_ARQUIVO, as the playout machine writes it
};

struct TIrradiacaoRegistrada
{
    int horCodigo = 0;
    int material = 0;  // MAT_CODIGO
    QDateTime momento; // HOR_DATA's day at HOR_HORTOCADO (Qt::UTC wall clock)
};

QList<TMaterialBanco> LerMateriais(TQuery &consulta, const TSelecaoVarredura &selecao);

// The airings that played (HOR_STATUS 'T') of those materials in the period.
// A HOR_HORTOCADO that is not a time throws TErroConversao naming it.
QList<TIrradiacaoRegistrada> LerIrradiacoesRegistradas(TQuery &consulta,
                                                       const TSelecaoVarredura &selecao);

} // namespace escuta
