/*
 * Reads the benchmarks' options from an argument list and measures a stage by its CPU time, wall
 * time, peak memory and bytes read. The figures come from getrusage() and /proc/self/io, and
 * Mede() takes the difference of two CpuSegundos() readings around the call.
 */
#include "OpcoesBench.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

namespace bench {

namespace {

double segundos(const rusage &r)
{
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

} // namespace

TOpcoesBench LerOpcoes(const QStringList &argumentos, const QString &pastaPadrao)
{
    TOpcoesBench o;
    o.pasta = pastaPadrao;
    // An option given last, with no value after it, keeps its default; a repeated one takes its
    // first value.
    if (const qsizetype i = argumentos.indexOf("--work"); i >= 0 && i + 1 < argumentos.size())
        o.pasta = argumentos[i + 1];
    if (const qsizetype i = argumentos.indexOf("--jobs"); i >= 0 && i + 1 < argumentos.size())
        o.processos = argumentos[i + 1].toInt();
    return o;
}

double CpuSegundos()
{
    rusage eu{}, filhos{};
    getrusage(RUSAGE_SELF, &eu);
    getrusage(RUSAGE_CHILDREN, &filhos);
    return segundos(eu) + segundos(filhos);
}

long PicoMemoriaKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

qint64 BytesLidos()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("rchar:"))
            return linha.mid(6).trimmed().toLongLong();
    return 0;
}

double Mede(const std::function<void()> &f, double *cpu)
{
    QElapsedTimer t;
    const double c0 = CpuSegundos();
    t.start();
    f();
    *cpu = CpuSegundos() - c0;
    // elapsed() counts whole milliseconds, so 1234 gives 1.234.
    return double(t.elapsed()) / 1000.0;
}

} // namespace bench
