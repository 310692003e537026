// zelta-verudurar-cli: the audit, copies and grouping without a window.
#include "cli/ComandosCli.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv)
{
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
