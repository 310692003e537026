// zelta-verudurar-demo [PASTA]: makes the demo station (build/demo beside
// build/bin by default) unless it exists, and says where everything is.
#include "audio/CaminhoEncoder.h"
#include "demo/EstacaoDemo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <exception>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // No options exist: a leading dash or a second argument prints the usage and exits with 2,
    // kept apart from the 1 of a failed creation.
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(u'-'))) {
        err << "Uso: zelta-verudurar-demo [PASTA]\n";
        return 2;
    }
    const QDir exe(QCoreApplication::applicationDirPath());

    demo::TOpcoesDemo opcoes;
    // The default hangs on the program's own folder, while a relative argument is resolved against
    // the current directory. Cleaning then turns build/bin/../demo into build/demo.
    opcoes.pasta = args.isEmpty() ? exe.absoluteFilePath(QStringLiteral("../demo")) : args.first();
    opcoes.pasta = QDir::cleanPath(QDir(opcoes.pasta).absolutePath());
    opcoes.lamePath = CaminhoEncoder(exe.absolutePath());
    // Falls back to a lame found on the PATH; lamePath ends up empty if there is none.
    if (!QFileInfo::exists(opcoes.lamePath))
        opcoes.lamePath = QStandardPaths::findExecutable(QStringLiteral("lame"));
    opcoes.periodo = demo::PeriodoPadrao(QDate::currentDate());
    opcoes.processos = std::max(1, QThread::idealThreadCount());
    // Set only on a terminal, since the carriage return that rewrites the line would just clutter
    // a redirected log. The lambda holds err by reference, so it must not outlive main.
    if (isatty(STDERR_FILENO))
        opcoes.progresso = [&err](int feitas, int total) {
            err << "\rGravando as gravações da demonstração: " << feitas << '/' << total
                << (feitas == total ? "\n" : "") << Qt::flush;
        };

    try {
        QElapsedTimer relogio;
        relogio.start();
        // Flushed so that the notice shows before the work starts; the text after the call relies
        // on e.criada instead.
        if (!QFileInfo::exists(demo::CaminhosDemo(opcoes.pasta).configuracao))
            err << "Criando a estação de demonstração em " << opcoes.pasta << "...\n" << Qt::flush;
        const demo::TEstacaoDemo e = demo::CriarEstacaoDemo(opcoes);
        if (e.criada)
            out << "Estação de demonstração criada em " << relogio.elapsed() / 1000.0 << " s.\n";
        else
            out << "Estação de demonstração existente reaproveitada.\n";
        out << "  Pasta:         " << e.pasta << '\n'
            << "  Banco:         " << e.banco << '\n'
            << "  Gravações:     " << e.gravacoes << '\n'
            << "  Clipes:        " << e.destino << '\n'
            << "  Configuração:  " << e.configuracao << '\n'
            << "  Clientes:\n";
        for (const demo::TSpot &s : demo::Spots())
            out << "    " << s.cliente << " (" << s.material << ")\n";
        return 0;
    } catch (const std::exception &ex) {
        // The leading line break leaves a progress line that may still be unfinished.
        err << "\nNão foi possível criar a estação de demonstração: "
            << QString::fromUtf8(ex.what()) << '\n';
        return 1;
    }
}
