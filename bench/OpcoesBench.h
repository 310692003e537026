#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What every benchmark here shares: its options and how it times a stage.
namespace bench {

struct TOpcoesBench
{
    QString pasta;     // --work DIR: where the generated air is kept; else `pastaPadrao`
    int processos = 2; // --jobs N
};

TOpcoesBench LerOpcoes(const QStringList &argumentos, const QString &pastaPadrao);

// CPU seconds of this process and of its children already reaped.
double CpuSegundos();

// Peak resident memory of this process, in KB.
long PicoMemoriaKb();

// Bytes this process has read through read() and pread() (the page cache's
// included: what a cold disk would have to give); 0 where not told.
qint64 BytesLidos();

// Runs `f`: its wall seconds returned, its CPU seconds (this process and the
// children it reaped) in *cpu.
double Mede(const std::function<void()> &f, double *cpu);

} // namespace bench
