#pragma once

#include "audio/SaidaMp3.h"

#include <functional>
#include <memory>

namespace audio {

// Several MP3 outputs encoded side by side from this one thread: an encoder
// process each, all fed by one loop that decodes the next block for whichever
// encoder has room in its pipe, and rests 2 ms when none has (or every
// encoder is completing its file).
struct TOpcoesParalelo
{
    int processos = 1; // outputs at once; below 1, one
    // Lets window events run; called at least every few milliseconds.
    std::function<void()> pump;
    // Asked between steps: true stops the run (see ExecutarEmParalelo).
    std::function<bool()> cancelado;
    // After each turn of an output under way: the seconds of audio fed to
    // it so far (TSaidaMp3::Segundos), so that a front end can follow a
    // long output before it ends.
    std::function<void(int indice, double segundos)> alimentado;
};

// What preparing one index gives.
struct TTarefaMp3
{
    std::unique_ptr<TSaidaMp3> saida; // its stretches queued and Terminar called; null: none
    bool ultima = false;              // nothing is prepared after this index
};

struct TFimParalelo
{
    bool cancelado = false;
};

// Runs the outputs of indexes 0 .. total-1, at most `processos` encoders at
// once. preparar(i) is called in index order as room frees. Once an output's
// encoder has ended it takes its final name (TSaidaMp3::Concluir) and
// concluir(i, saida) is called, always in index order (saida null for an
// index without output), so that what a caller logs keeps the order of a run
// one at a time. concluir returning false ends the run there: the outputs
// after it are aborted (no file of theirs stays) and nothing more is
// prepared. When `cancelado` answers true, the outputs under way are aborted,
// those already ended are concluded (in order) and the run ends. An exception
// from preparar or concluir aborts every output under way and goes on.
TFimParalelo ExecutarEmParalelo(int total, const std::function<TTarefaMp3(int indice)> &preparar,
                                const std::function<bool(int indice, TSaidaMp3 *saida)> &concluir,
                                const TOpcoesParalelo &opcoes);

// How many encoders a setting of `processos` means: 0 (or less) is the
// number of cores.
int ProcessosEfetivos(int processos);

} // namespace audio
