#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// The archive's recordings of a period, and their fingerprints built ahead
// into the index (TIndiceImpressoes) by worker processes: the program keeps
// its one thread, and each worker is the command-line program run again in
// its hidden worker mode, given the recordings' paths on its standard input.
namespace escuta {

struct TGravacaoPeriodo
{
    QString caminho;
    QString nome;
    QDateTime inicio; // by its name (Qt::UTC wall clock)
    QDateTime fim;
};

// The recordings of `pasta` whose names (either layout) meet the days
// `de` to `ate` widened by `folgaSegundos` each side, in time order.
QList<TGravacaoPeriodo> GravacoesDoPeriodo(const QString &pasta, const QDate &de, const QDate &ate,
                                           int folgaSegundos = 0);

struct TConfigIndexacao
{
    QString pastaIndice;
    int processos = 1; // workers at once; 1 (or no program): in this process
    QString programa;  // the command-line program, for the workers
    std::function<void(int feitas, int total)> progresso;
    std::function<bool()> cancelado;
    std::function<void()> pump; // often, while the workers run
};

struct TResultadoIndexacao
{
    int gravacoes = 0;
    int jaIndexadas = 0;
    int indexadasAgora = 0;
    QStringList ilegiveis; // "NAME: REASON"
    bool cancelado = false;
};

// Every recording of the list indexed; those already in the index are only
// checked.
TResultadoIndexacao Indexar(const QList<TGravacaoPeriodo> &gravacoes,
                            const TConfigIndexacao &config);

// "Gravações no período: N; já no índice: A; indexadas agora: B; ilegíveis: C"
QString TextoResumoIndexacao(const TResultadoIndexacao &r);

// The command-line program in `pastaExecutavel` (ending with a separator),
// for the workers; empty (the work done in the calling process) when it is
// not there.
QString ProgramaTrabalhador(const QString &pastaExecutavel);

// The hidden argument that runs the command-line program as a worker.
inline constexpr char ArgumentoTrabalhador[] = "--indexar-trabalhador";

// A worker: indexes into `pastaIndice` each recording whose path comes on a
// line of `entrada`, to its end. Returns the exit status.
int RodarTrabalhador(const QString &pastaIndice, QTextStream &entrada);

} // namespace escuta
