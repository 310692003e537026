#include "gui/SinalTermino.h"

#include "common/EmAndamento.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <semaphore.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the event loop has to come round before the program ends without it.
constexpr long kEsperaLacoMs = 1500;

int g_par[2] = {-1, -1};
sem_t g_sinalRecebido;
std::atomic<int> g_sinal{0};

// Only async-signal-safe work here.
extern "C" void avisarSinal(int sinal)
{
    int nenhum = 0;
    if (!g_sinal.compare_exchange_strong(nenhum, sinal)) {
        // A second signal: the user insists.
        emandamento::EncerrarEmAndamento();
        _exit(128 + sinal);
    }
    emandamento::EncerrarEmAndamento();
    const char c = static_cast<char>(sinal);
    [[maybe_unused]] const auto n = ::write(g_par[0], &c, 1);
    sem_post(&g_sinalRecebido);
}

// Ends the program when the event loop does not come round in time.
void vigiar()
{
    while (sem_wait(&g_sinalRecebido) != 0 && errno == EINTR) {
    }
    timespec espera{kEsperaLacoMs / 1000, (kEsperaLacoMs % 1000) * 1000000};
    while (nanosleep(&espera, &espera) != 0 && errno == EINTR) {
    }
    _exit(128 + g_sinal.load());
}

} // namespace

void EncerrarAoReceberSinal(QObject &dono, std::function<void()> antesDeSair)
{
    if (g_par[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return;
    if (sem_init(&g_sinalRecebido, 0, 0) != 0)
        return;
    std::thread(vigiar).detach();
    auto *aviso = new QSocketNotifier(g_par[1], QSocketNotifier::Read, &dono);
    QObject::connect(aviso, &QSocketNotifier::activated, &dono,
                     [antesDeSair = std::move(antesDeSair)] {
                         char c = 0;
                         [[maybe_unused]] const auto n = ::read(g_par[1], &c, 1);
                         try {
                             if (antesDeSair)
                                 antesDeSair();
                         } catch (...) {
                             // Leaving is all that is left to do.
                         }
                         _exit(128 + g_sinal.load());
                     });
    std::signal(SIGINT, avisarSinal);
    std::signal(SIGTERM, avisarSinal);
}

#else

void EncerrarAoReceberSinal(QObject &, std::function<void()>) {}

#endif
