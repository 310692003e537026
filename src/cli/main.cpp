// zelta-verudurar-cli: the audit, copies and grouping without a window.
#include "cli/ComandosCli.h"
#include "common/EmAndamento.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// Firebird's client library takes over SIGINT and SIGTERM to close its
// connections and lets the program run on; a job stopped by Ctrl+C, kill or
// a timeout must stop. Installed first, this handler is the one Firebird
// passes the signal on to. The encoders under way are ended and reaped and
// their unfinished files removed: nothing half-written stays behind.
extern "C" void pararPorSinal(int sinal)
{
    emandamento::EncerrarEmAndamento();
    _exit(128 + sinal);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGINT, pararPorSinal);
    std::signal(SIGTERM, pararPorSinal);
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    cli::TTerminal terminal{saida, erro, isatty(STDERR_FILENO) == 1};
    const int status = cli::Executar(QCoreApplication::arguments().mid(1),
                                     QCoreApplication::applicationDirPath() + QLatin1Char('/'), terminal);
    saida.flush();
    erro.flush();
    return status;
}
