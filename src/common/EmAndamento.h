#pragma once

#include <QString>

#include <sys/types.h>

// What a run has under way that a signal must not leave behind: the encoder
// processes and the temporary files they write. A handler of SIGINT/SIGTERM
// calls EncerrarEmAndamento() before it exits.
namespace emandamento {

void RegistrarProcesso(pid_t pid);
void EsquecerProcesso(pid_t pid);
void RegistrarArquivo(const QString &caminho);
void EsquecerArquivo(const QString &caminho);

// Async-signal-safe: ends every registered process (SIGTERM, then reaped) and
// removes every registered file. Nothing is forgotten: call it once, on the
// way out.
void EncerrarEmAndamento();

// A run that can stop itself well (a generation: the finished outputs kept,
// the others removed, a line saying so) listens for SIGINT/SIGTERM while it
// runs: a handler then only asks it to stop (PedirParada) instead of ending
// the program. Held for the length of such a run.
class TOuvirParada
{
public:
    TOuvirParada();
    ~TOuvirParada();
    TOuvirParada(const TOuvirParada &) = delete;
    TOuvirParada &operator=(const TOuvirParada &) = delete;
};
// Async-signal-safe, both.
bool OuvindoParada();
void PedirParada(int sinal);
// The signal that asked for the stop; 0 when none did.
int ParadaPedida();

} // namespace emandamento
