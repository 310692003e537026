#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TFonteGravacoes;
class TMemTable;
struct TInfoArquivo;

namespace agrupar {

using FnCabecalho = std::function<TInfoArquivo(const QString &nome)>;

// Appends to `cdsAgrupar` one row per listed recording the table does not hold
// yet (a row whose name begins with it, ignoring case), in list order; a
// recording matched again by a later hour keeps its first place. `avancar`
// runs once per name not found in the table. Leaves the table on its first row.
void AdicionaArquivosAoAgrupamento(TMemTable &cdsAgrupar, const QStringList &nomes,
                                   const FnCabecalho &lerCabecalho,
                                   const std::function<void()> &avancar = {});

struct TIntervaloAgrupamento;

// The grouping search: empties the table, then lists the recordings of each
// clock-hour slot of the range from `fonte` (its " > " lines go to
// `logPesquisa`) and adds them, slots in time order.
void PesquisarAgrupamento(TMemTable &cdsAgrupar, const TFonteGravacoes &fonte,
                          const TIntervaloAgrupamento &intervalo, const FnCabecalho &lerCabecalho,
                          const std::function<void(const QString &)> &logPesquisa = {},
                          const std::function<void()> &avancar = {});

} // namespace agrupar
