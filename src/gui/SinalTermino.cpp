#include "gui/SinalTermino.h"

#include "common/EmAndamento.h"

#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};

// Only async-signal-safe work here: the window is closed from the event loop.
// The encoders under way are ended at once and their unfinished files
// removed; the generation then fails its outputs and ends.
extern "C" void avisarSinal(int sinal)
{
    emandamento::PedirParada(sinal);
    emandamento::EncerrarEmAndamento();
    const char c = static_cast<char>(sinal);
    [[maybe_unused]] const auto n = ::write(g_par[0], &c, 1);
}

} // namespace

void FecharJanelaAoReceberSinal(QWidget &janela)
{
    if (g_par[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_par[1], QSocketNotifier::Read, &janela);
    QObject::connect(aviso, &QSocketNotifier::activated, &janela, [&janela] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(g_par[1], &c, 1);
        janela.close();
    });
    std::signal(SIGINT, avisarSinal);
    std::signal(SIGTERM, avisarSinal);
}

#else

void FecharJanelaAoReceberSinal(QWidget &) {}

#endif
