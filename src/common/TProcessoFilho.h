#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>

// A child program fed through a pipe on its standard input, started from an
// argument vector (never through a shell). The write end of the pipe is
// close-on-exec, so no other child inherits it and the program sees the end
// of its input as soon as we close it. The child is always reaped: by
// terminar() or, failing that, by the destructor. While it runs it is
// registered for a signal handler to end (EmAndamento.h).
//
// The encoders are such children (audio/TEncoder.h); so is the demo's lame.
class TProcessoFilho
{
public:
    struct Opcoes
    {
        QString arquivoLog; // stdout and stderr appended here (/dev/null if it cannot be opened)
        QStringList ambienteExtra; // "NAME=value" entries set over the inherited environment
        int reducaoPrioridade = 0; // added to the child's nice value
        int limiteSemLeituraMs =
            -1; // a child that takes no input this long is ended; < 0: no limit
    };

    TProcessoFilho() = default;
    ~TProcessoFilho();
    TProcessoFilho(const TProcessoFilho &) = delete;
    TProcessoFilho &operator=(const TProcessoFilho &) = delete;

    // False with the reason in `erro` when the program cannot be started.
    bool iniciar(const QStringList &argumentos, const Opcoes &opcoes, QString *erro);
    bool rodando() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    int descritorEscrita() const { return m_escrita; }
    // Writes everything, surviving EINTR and partial writes; false once the
    // child has closed its input (EPIPE) or another write error occurred, or
    // when it took nothing for the limit of its options (it is then killed).
    bool escrever(const void *dados, std::size_t bytes);
    // One write that never waits: the bytes the pipe took (0 when it is
    // full), or -1 once the child has closed its input, another write error
    // occurred, or it took nothing for the limit of its options (it is then
    // killed). Several children are fed side by side this way.
    std::ptrdiff_t escreverParte(const void *dados, std::size_t bytes);
    bool expirou() const { return m_expirou; }
    // Closes the pipe: the child sees the end of its input.
    void fecharEscrita();
    // Without waiting: the child's status as terminar() gives it once it
    // has exited (it is then reaped), nothing while it runs.
    std::optional<int> terminou();
    // Closes the pipe and waits for the child. Returns its exit code, or
    // -(signal number) when a signal ended it, or -1000 when it was not running.
    int terminar();
    // Kills the child at once and reaps it.
    void matar();

private:
    int status(pid_t r, int estado);

    pid_t m_pid = -1;
    int m_escrita = -1;
    int m_limiteMs = -1;
    bool m_expirou = false;
    std::chrono::steady_clock::time_point m_ultimaEscrita{};
};

// SIGPIPE ignored, once per process: a child that closed its input shows up
// as EPIPE on the write instead of ending the program. iniciar calls it.
void IgnorarSigpipe();
