/*
 * Starts one child program with posix_spawn and feeds its standard input through a non-blocking
 * pipe. After iniciar succeeds, m_pid holds the child and m_escrita the write end; escrever waits
 * for room in the pipe, while escreverParte returns at once. A child that stalls past the limit is
 * killed there but still has to be reaped. terminou and terminar reap it through status, which
 * clears m_pid so that iniciar can run again.
 */
#include "common/TProcessoFilho.h"

#include "common/EmAndamento.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int kTamanhoTubo = 1024 * 1024;

// Closes a descriptor once it leaves scope.
struct TFd
{
    // Negative means nothing to close; setting it to -1 hands the descriptor to another owner.
    int fd = -1;
    ~TFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// An inherited entry named in the extras is dropped before the extras are appended, so a name is
// not left with two values: inherited LANG=C with extra LANG=pt_BR gives just LANG=pt_BR.
std::vector<std::string> montarAmbiente(const QStringList &extra)
{
    std::vector<std::string> ambiente;
    for (char **e = environ; *e; ++e) {
        const std::string entrada(*e);
        const std::string nome = entrada.substr(0, entrada.find('='));
        bool substituida = false;
        for (const QString &x : extra)
            substituida = substituida || x.section('=', 0, 0).toStdString() == nome;
        if (!substituida)
            ambiente.push_back(entrada);
    }
    for (const QString &x : extra)
        ambiente.push_back(x.toStdString());
    return ambiente;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them and stay unchanged
// until the spawn is done. The closing null is how posix_spawn finds the end of the list.
std::vector<char *> ponteiros(std::vector<std::string> &textos)
{
    std::vector<char *> p;
    for (auto &t : textos)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

void IgnorarSigpipe()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

TProcessoFilho::~TProcessoFilho()
{
    // This waits for the child and does not kill it, so destruction blocks until the child ends by
    // itself.
    terminar();
}

bool TProcessoFilho::iniciar(const QStringList &argumentos, const Opcoes &opcoes, QString *erro)
{
    auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    // m_pid stays positive until the child is reaped, even if it has already exited.
    if (m_pid > 0)
        return falha(QStringLiteral("processo já iniciado"));
    IgnorarSigpipe();
    if (argumentos.isEmpty() || argumentos.first().isEmpty())
        return falha(QStringLiteral("linha de comando sem programa"));

    int tubo[2];
    // Both ends are close-on-exec; dup2 below gives the child its standard input as a copy without
    // that flag.
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return falha(QString::fromLocal8Bit(std::strerror(errno)));
    // From here each early return closes both ends.
    TFd leitura{tubo[0]}, escrita{tubo[1]};

    TFd log;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; output
    // then goes to /dev/null, as it does with no log file.
    if (!opcoes.arquivoLog.isEmpty())
        log.fd = ::open(QFile::encodeName(opcoes.arquivoLog).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (log.fd < 0)
        log.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, leitura.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, log.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, log.fd, STDERR_FILENO);

    // The child starts with default signal handling even though we ignore SIGPIPE.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t padrao;
    sigemptyset(&padrao);
    sigaddset(&padrao, SIGPIPE);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    sigset_t vazio;
    sigemptyset(&vazio);
    // A spawned child inherits the caller's blocked signals, so it is given an empty mask.
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> args;
    for (const QString &a : argumentos)
        args.push_back(QFile::encodeName(a).toStdString());
    std::vector<std::string> ambiente = montarAmbiente(opcoes.ambienteExtra);
    std::vector<char *> argv = ponteiros(args), envp = ponteiros(ambiente);

    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. It
    // returns the error number itself, which is why r and not errno is read below.
    const int r = ::posix_spawn(&pid, argv[0], &acoes, &atributos, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    if (r != 0)
        return falha(QStringLiteral("%1: %2").arg(argumentos.first(),
                                                  QString::fromLocal8Bit(std::strerror(r))));
    if (opcoes.reducaoPrioridade > 0) {
        // -1 is also a valid priority, so only errno tells a failure. The sum is capped at 19, the
        // lowest priority: nice 15 with a reduction of 10 gives 19.
        errno = 0;
        const int atual = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0)
            ::setpriority(PRIO_PROCESS, pid, std::min(19, atual + opcoes.reducaoPrioridade));
    }
    // A deep pipe lets decoding run ahead of the encoder instead of in step with it.
    ::fcntl(escrita.fd, F_SETPIPE_SZ, kTamanhoTubo);
    // Non-blocking, so that a child that stops reading cannot hang the run.
    ::fcntl(escrita.fd, F_SETFL, ::fcntl(escrita.fd, F_GETFL) | O_NONBLOCK);
    // From here the object owns the child and the write end. Our copy of the read end closes on
    // return, without which a write after the child's exit would not give EPIPE.
    m_pid = pid;
    emandamento::RegistrarProcesso(pid);
    m_escrita = escrita.fd;
    escrita.fd = -1;
    m_limiteMs = opcoes.limiteSemLeituraMs;
    m_expirou = false;
    // The limit counts from the start, so a child that never reads is ended too.
    m_ultimaEscrita = std::chrono::steady_clock::now();
    return true;
}

std::ptrdiff_t TProcessoFilho::escreverParte(const void *dados, std::size_t bytes)
{
    if (m_escrita < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::write(m_escrita, dados, bytes);
        const auto agora = std::chrono::steady_clock::now();
        if (n >= 0) {
            if (n > 0)
                m_ultimaEscrita = agora;
            return n;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // Time is checked only when the pipe is full, against the last write that took bytes,
            // perhaps in an earlier call. With a limit of 5000, a full pipe 5001 ms after that
            // write kills the child. It is not reaped here; terminou or terminar does that.
            if (m_limiteMs >= 0 &&
                agora - m_ultimaEscrita > std::chrono::milliseconds(m_limiteMs)) {
                m_expirou = true;
                ::kill(m_pid, SIGKILL);
                fecharEscrita();
                return -1;
            }
            return 0;
        }
        fecharEscrita(); // EPIPE: the child has gone; later writes are pointless
        return -1;
    }
}

bool TProcessoFilho::escrever(const void *dados, std::size_t bytes)
{
    const auto *p = static_cast<const char *>(dados);
    while (bytes > 0 && m_escrita >= 0) {
        const ssize_t n = ::write(m_escrita, p, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd pfd{m_escrita, POLLOUT, 0};
                // The limit covers one wait for room and starts again after a partial write; a
                // negative one waits without end. Any other result goes back to write, which
                // reports whether there is room or the child has gone.
                const int r = ::poll(&pfd, 1, m_limiteMs);
                if (r == 0) {
                    m_expirou = true;
                    ::kill(m_pid, SIGKILL);
                    fecharEscrita();
                    return false;
                }
                continue;
            }
            fecharEscrita(); // EPIPE: the child has gone; later writes are pointless
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    // False also when the pipe was already closed and bytes remain; an empty write succeeds.
    return bytes == 0;
}

void TProcessoFilho::fecharEscrita()
{
    if (m_escrita >= 0) {
        ::close(m_escrita);
        m_escrita = -1;
    }
}

// Both reaping methods end here, so the registration and m_pid are dropped together. Exit code 3
// gives 3, an end by SIGKILL (9) gives -9, and a failed waitpid gives -1000.
int TProcessoFilho::status(pid_t r, int estado)
{
    emandamento::EsquecerProcesso(m_pid);
    m_pid = -1;
    if (r < 0)
        return -1000;
    if (WIFEXITED(estado))
        return WEXITSTATUS(estado);
    return WIFSIGNALED(estado) ? -WTERMSIG(estado) : -1000;
}

std::optional<int> TProcessoFilho::terminou()
{
    // Once a call has returned the status, later ones give -1000, so the caller must keep the
    // first. The pipe is left open: a child that reads to the end of its input does not finish
    // until fecharEscrita.
    if (m_pid <= 0)
        return -1000;
    int estado = 0;
    pid_t r;
    do {
        r = ::waitpid(m_pid, &estado, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return std::nullopt;
    return status(r, estado);
}

int TProcessoFilho::terminar()
{
    // This must come before the wait: a child reading to the end of its input would otherwise
    // never exit, and waitpid would block for good.
    fecharEscrita();
    if (m_pid <= 0)
        return -1000;
    int estado = 0;
    pid_t r;
    do {
        r = ::waitpid(m_pid, &estado, 0);
    } while (r < 0 && errno == EINTR);
    return status(r, estado);
}

void TProcessoFilho::matar()
{
    // The test matters beyond saving a call: kill with -1 would signal every process we may
    // signal.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    terminar();
}
