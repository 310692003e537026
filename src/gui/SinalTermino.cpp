#include "gui/SinalTermino.h"

#include "common/EmAndamento.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long the event loop has to come round before the program ends without it.
constexpr long kEsperaLacoMs = 1500;

int g_par[2] = {-1, -1};
timer_t g_relogio{};
std::atomic<int> g_sinal{0};

// Only async-signal-safe work here.
extern "C" void sairSemEsperar(int)
{
    _exit(128 + g_sinal.load());
}

extern "C" void avisarSinal(int sinal)
{
    int nenhum = 0;
    if (!g_sinal.compare_exchange_strong(nenhum, sinal)) {
        // A second signal: the user insists.
        emandamento::EncerrarEmAndamento();
        _exit(128 + sinal);
    }
    emandamento::EncerrarEmAndamento();
    // The program keeps one thread: a timer, not a watchdog thread, ends it
    // when a blocking call holds the event loop.
    itimerspec espera{};
    espera.it_value = {kEsperaLacoMs / 1000, (kEsperaLacoMs % 1000) * 1000000};
    ::timer_settime(g_relogio, 0, &espera, nullptr);
    const char c = static_cast<char>(sinal);
    [[maybe_unused]] const auto n = ::write(g_par[0], &c, 1);
}

} // namespace

void EncerrarAoReceberSinal(QObject &dono, std::function<void()> antesDeSair)
{
    if (g_par[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return;
    sigevent aviso{};
    aviso.sigev_notify = SIGEV_SIGNAL;
    aviso.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &aviso, &g_relogio) != 0)
        return;
    std::signal(SIGALRM, sairSemEsperar);
    auto *notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, &dono);
    QObject::connect(notificador, &QSocketNotifier::activated, &dono,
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
