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

} // namespace emandamento
