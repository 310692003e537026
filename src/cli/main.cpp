// zelta-verudurar-cli: the audit, copies and grouping without a window.
#include "cli/ComandosCli.h"
#include "common/EmAndamento.h"
#include "escuta/IndexacaoArquivo.h"

#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// A job stopped by Ctrl+C, kill or a timeout must stop (the database
// connection keeps this handler: Firebird's client library would take the
// signals for itself and let the program run on). The encoders under way are
// ended and reaped and their unfinished files removed: nothing half-written
// stays behind. During a generation the first signal only asks it to stop:
// it keeps what is finished, says so, and the program exits with the same
// status.
extern "C" void pararPorSinal(int sinal)
{
    if (emandamento::OuvindoParada() && emandamento::ParadaPedida() == 0) {
        emandamento::PedirParada(sinal);
        return;
    }
    emandamento::EncerrarEmAndamento();
    _exit(128 + sinal);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGINT, pararPorSinal);
    std::signal(SIGTERM, pararPorSinal);
    // The proof's PDF needs Qt's fonts, hence a GUI application; it never
    // opens a window, so no display is needed either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's start-up notices (a missing XDG_RUNTIME_DIR under cron or a
    // service) are no business of the program's output.
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(anterior);
    // A worker of `index` or `scan`: the recordings' paths on standard input.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String(escuta::ArgumentoTrabalhador)) {
        QTextStream entrada(stdin);
        return escuta::RodarTrabalhador(args[2], entrada);
    }
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    cli::TTerminal terminal{saida, erro, isatty(STDERR_FILENO) == 1};
    const int status =
        cli::Executar(QCoreApplication::arguments().mid(1),
                      QCoreApplication::applicationDirPath() + QLatin1Char('/'), terminal);
    saida.flush();
    erro.flush();
    return status;
}
