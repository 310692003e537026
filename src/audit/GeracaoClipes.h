#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TMemTable;

// The audit clips of an airing results table (cdsRelIrradiacao).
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
};

// What became of one row of the table.
struct TResultadoLinha
{
    enum class Situacao { SemGravacao, Gerado, Falhou };
    Situacao situacao = Situacao::SemGravacao;
    QString arquivo;         // the clip's file name (also when it failed)
    QString motivo;          // why it failed
    double inicioNoEixo = 0; // where the clip starts, seconds from the covering recording's start
    // A clip written holding less than its window: which part it holds
    // ("contém só de HH:MM:SS a HH:MM:SS: ..."); empty when whole.
    QString parte;
    QStringList danos; // damage inside a clip written, outside the airing, one text each
};

struct TResumo
{
    int gerados = 0;               // clips written whole
    int falhas = 0;                // clips that could not be written (each with its log line)
    QStringList linhasFalha;       // those log lines, one per clip not written, naming it
    QList<TResultadoLinha> linhas; // one per row of the table, in its order
    bool cancelado = false;        // stopped by `cancelado`; later rows have no clip
};

// P of the clip's window, whole seconds into the covering recording: the
// located POSICAO_TOCADO, or with `noInicioMedido` and a measured start
// (AUDIO_INICIO) the seconds from the recording's start to that moment
// (negative or past its end when the spot sounded in a neighbour).
qint64 CalcularPosicaoDoClipe(const TMemTable &tabela, int linha, bool noInicioMedido);

// The log pane's first and last lines of a run, with the date and time.
QString LinhaInicioGeracao();
QString LinhaFimGeracao();

// Walks the table from its first row and writes one clip per airing with a
// recording, up to `processos` at once; the table's current row follows the
// clips as they finish, in row order. A clip holds the airing's whole span
// (from the logged moment less the precision factor to the spot's end) from
// readable audio at its right place on the time line, taking as many
// recordings as its window reaches; otherwise it fails and leaves no file.
// Where the recordings around are missing, unreadable or cut short, the clip
// is cut there and holds less than its window. The log gets, in row order,
// "  >> <name>..." for each, a second line saying why when the clip could not
// be written, and one saying which part of the window it holds when it holds
// less. After the last row the table is back on its first row.
// A position, duration, sample-rate, spot-length or played-time text that
// cannot be converted ends the run with its error once the rows before it
// are done (the clip of that row is closed first; the table stays on that
// row). A run stopped by `cancelado` keeps the clips finished, leaves nothing
// of the others and logs "  !! Geração cancelada" with the count.
TResumo GerarClipes(TMemTable &tabela, const TConfig &config, const TEventos &eventos);

} // namespace clipes
