#pragma once

#include "conferencia/MedidaAudicao.h"

#include <QDateTime>
#include <QList>

#include <vector>

// How soundings heard in the air meet the log's lines: one rule for `scan`
// and for the audio check with the archive's index, so that both say the
// same of every line.
namespace conferencia {

// Seconds beyond the tolerance that a logged line may take a sounding from
// (a spot logged 90 s from where it sounded is found).
inline constexpr int MargemIndice = 120;

// A sounding as measured: its material (any key) and how it sounded.
struct TSoandoMedido
{
    int material = 0;
    TAudicao audicao; // its start, tempo, seconds heard and score
};

// Where a measured sounding ends on air.
QDateTime FimNoAr(const TAudicao &audicao);

// Of measured soundings of one material that overlap on air by more than a
// quarter of the material (a melody that repeats itself is found shifted by
// its own period; two candidates may measure to one sounding), only the
// strongest one is kept. The indices kept, in time order.
std::vector<int> SemEcos(const QList<TSoandoMedido> &soandos);

// A log line as the pairing sees it: its material and its logged time moved
// by Fator Precisao.
struct TLinhaPareada
{
    int material = 0;
    QDateTime centro;
};

// One sounding, one line: a sounding pairs with at most one line of its
// material, within `tolerancia` + MargemIndice seconds of its start, one to
// one, the nearest pairs first (at equal distance, the earlier line). For
// each line, the index of its sounding in `soandos`, or -1.
std::vector<int> ParearSoandos(const QList<TLinhaPareada> &linhas,
                               const QList<TSoandoMedido> &soandos, int tolerancia);

} // namespace conferencia
