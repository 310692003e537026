#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TMemTable;

// Copies of the recordings behind the rows of the airing results table, unchanged
// and under their own names.
namespace copia {

// Copies one file whole. The data goes to a temporary name in the target folder
// and replaces the target only once complete, so a failed copy never leaves a
// half-written file under the recording's name. Returns why it failed, or an
// empty text on success.
QString CopiarArquivo(const QString &origem, const QString &destino);

enum class Escopo {
    // The covering recording of each airing.
    SomenteCerto,
    // The recordings before, covering and after each airing.
    AnteriorCertoProximo,
};

struct TResultado
{
    int copiados = 0;
    QStringList falhas; // one log line per recording that could not be copied
    bool cancelado = false;
};

// Walks the table from its first row, skipping rows without a recording and
// empty names (no recording found before or after the airing). Each
// failure goes to `log` as one line naming the recording and why; `passo` runs
// after every file so the window can repaint. The table's cursor follows the
// walk and is left on its last row. `cancelado` answering true (asked after
// every file) stops the walk there, with "  !! Cópia cancelada" and the count.
TResultado CopiarGravacoes(TMemTable &tabela, const QString &pastaOrigem,
                           const QString &pastaDestino, Escopo escopo,
                           const std::function<void(const QString &)> &log = {},
                           const std::function<void()> &passo = {},
                           const std::function<bool()> &cancelado = {});

} // namespace copia
