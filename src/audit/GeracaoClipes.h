#pragma once

#include "audit/ResultadoClipe.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TIrradiacao;
class TModeloIrradiacoes;

// The audit clips of the airings of a search.
namespace clipes {

struct TConfig
{
    QString pastaOrigem;   // the recordings
    QString pastaDestino;  // the clips
    QString lamePath;      // the encoder program
    QString macro;         // the clip name (ExpandeMacro)
    QString descricao;     // put in front of the name
    QString titulo;        // title and artist tags: the station's name
    int tempoAntes = 600;  // A, seconds
    int tempoDepois = 600; // D, seconds
    // Seconds the logged time may be late: the airing's span starts that
    // much before it.
    int fatorPrecisao = 0;
    // A confirmed airing's window around its measured start (AUDIO_INICIO)
    // instead of the logged time.
    bool clipeNoInicioMedido = false;
    // Clips encoded at once (GERAL/Processos): 0 is the number of cores.
    int processos = 1;
};

struct TEventos
{
    std::function<void(const QString &)> log; // one line of the log pane
    std::function<void()> pump;               // often, while the clips are made
    std::function<bool()> cancelado;          // true stops the run (may be empty)
    // As the audio goes in: the seconds of the run done so far, of `total`
    // (every clip's window counts whole once its row is concluded). Told
    // often, not only when a clip ends; `feitos` never goes back.
    std::function<void(double feitos, double total)> andamento;
};

struct TResumo
{
    int gerados = 0;               // clips written whole
    int falhas = 0;                // clips that could not be written (each with its log line)
    QStringList linhasFalha;       // those log lines, one per clip not written, naming it
    QList<TResultadoLinha> linhas; // one per airing, in order (each airing also carries its own)
    bool cancelado = false;        // stopped by `cancelado`; later rows have no clip
};

// P of the clip's window, whole seconds into the covering recording: the
// located position, or with `noInicioMedido` and a measured start the
// seconds from the recording's start to that moment (negative or past its
// end when the spot sounded in a neighbour).
qint64 CalcularPosicaoDoClipe(const TIrradiacao &irradiacao, bool noInicioMedido);

// The log pane's first and last lines of a run, with the date and time.
QString LinhaInicioGeracao();
QString LinhaFimGeracao();

// Walks the table from its first airing and writes one clip per airing with a
// recording, up to `processos` at once, and gives each airing its clip's
// outcome (an airing not searched has no recording); the table's current row follows the
// clips as they finish, in row order. A clip holds the airing's whole span
// (from the logged moment less the precision factor to the spot's end) from
// readable audio at its right place on the time line, taking as many
// recordings as its window reaches; otherwise it fails and leaves no file.
// Where the recordings around are missing, unreadable or cut short, the clip
// is cut there and holds less than its window. The log gets, in row order,
// "  >> <name>..." for each, a second line saying why when the clip could not
// be written, and one saying which part of the window it holds when it holds
// less. After the last row the table is back on its first row.
// A spot length or played time that cannot be read ends the run once the
// rows before it are done, with a TErroConversao naming the airing and the
// text (the clip of that row is closed first; the table stays on that row). A run stopped by
// `cancelado` keeps the clips finished, leaves nothing of the others and logs "  !! Geração
// cancelada" with the count.
TResumo GerarClipes(TModeloIrradiacoes &tabela, const TConfig &config, const TEventos &eventos);

} // namespace clipes
