/*
 * Keeps the processes and temporary files of a run in fixed tables that a signal handler can walk.
 * Registering and forgetting take g_mutex, while EncerrarEmAndamento reads the atomic flags alone.
 * A separate pair of atomics carries a request to stop: while a TOuvirParada lives, OuvindoParada
 * is true, and the signal left by PedirParada is read through ParadaPedida.
 */
#include "common/EmAndamento.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace emandamento {

namespace {

// Fixed slots: a signal handler may neither allocate nor take a lock. A slot
// is published by its flag after its content was written.
constexpr int kVagas = 64;
constexpr std::size_t kCaminhoMaximo = 4096;

struct Processo
{
    std::atomic<bool> ocupada{false};
    std::atomic<pid_t> pid{0};
};

struct Arquivo
{
    std::atomic<bool> ocupada{false};
    char caminho[kCaminhoMaximo] = {};
};

Processo g_processos[kVagas];
Arquivo g_arquivos[kVagas];
std::mutex g_mutex; // between threads that register; never taken by the handler

} // namespace

void RegistrarProcesso(pid_t pid)
{
    const std::lock_guard trava(g_mutex);
    for (Processo &p : g_processos)
        if (!p.ocupada.load()) {
            // The pid goes in before the flag, so a handler that sees the slot taken never reads
            // an old pid.
            p.pid.store(pid);
            p.ocupada.store(true);
            return;
        }
}

void EsquecerProcesso(pid_t pid)
{
    // A pid left here after its process was reaped may be reused, and the handler would then
    // signal a stranger.
    const std::lock_guard trava(g_mutex);
    for (Processo &p : g_processos)
        if (p.ocupada.load() && p.pid.load() == pid)
            p.ocupada.store(false);
}

void RegistrarArquivo(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // The terminating zero must fit too: 4095 bytes is the longest path kept.
    if (nome.size() >= qsizetype(kCaminhoMaximo))
        return;
    const std::lock_guard trava(g_mutex);
    for (Arquivo &a : g_arquivos)
        if (!a.ocupada.load()) {
            std::memcpy(a.caminho, nome.constData(), std::size_t(nome.size()) + 1);
            a.ocupada.store(true);
            return;
        }
}

void EsquecerArquivo(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    const std::lock_guard trava(g_mutex);
    for (Arquivo &a : g_arquivos)
        if (a.ocupada.load() && nome == a.caminho)
            a.ocupada.store(false);
}

void EncerrarEmAndamento()
{
    // The interrupted code may be about to read errno.
    const int erroSalvo = errno;
    // All are signalled before any is waited for, so they end side by side.
    for (Processo &p : g_processos)
        if (p.ocupada.load())
            ::kill(p.pid.load(), SIGTERM);
    for (Processo &p : g_processos)
        if (p.ocupada.load()) {
            while (::waitpid(p.pid.load(), nullptr, 0) < 0 && errno == EINTR) {
            }
            p.ocupada.store(false);
        }
    // After the encoders: none of them writes to its file any more.
    for (Arquivo &a : g_arquivos)
        if (a.ocupada.load()) {
            ::unlink(a.caminho);
            a.ocupada.store(false);
        }
    errno = erroSalvo;
}

namespace {
std::atomic<bool> g_ouvindo{false};
std::atomic<int> g_parada{0};
} // namespace

TOuvirParada::TOuvirParada()
{
    // Cleared before listening starts, so that a signal arriving right after is not wiped out.
    g_parada = 0;
    g_ouvindo = true;
}

TOuvirParada::~TOuvirParada()
{
    g_ouvindo = false;
}

bool OuvindoParada()
{
    return g_ouvindo;
}

void PedirParada(int sinal)
{
    g_parada = sinal;
}

int ParadaPedida()
{
    return g_parada;
}

} // namespace emandamento
