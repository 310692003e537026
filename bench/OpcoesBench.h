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

// Runs `f`: its wall seconds returned, its CPU seconds (this process and the
// children it reaped) in *cpu.
double Mede(const std::function<void()> &f, double *cpu);

} // namespace bench
