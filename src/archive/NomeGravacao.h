#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The air logger's recording names. The layout is told by the length alone:
//   25 characters  ddmmyyHHMM a ddmmyyHHMM .mp3      (times to the minute)
//   29 characters  ddmmyyHHMMSS a ddmmyyHHMMSS .mp3  (times to the second)
// A name of any other length carries no times.
enum class TLayoutNome { Outro, Minutos25, Segundos29 };

TLayoutNome LayoutDoNome(const QString &nome);

// Start and end time of day of a name (bare times on day 0; a 25-character
// name always gives whole minutes). nullopt for a name of another length;
// TErroConversao naming the time text and the name when its digits do not
// form a time of day. The date fields are not read.
struct THorarioNome
{
    QDateTime inicio;
    QDateTime fim;
};
std::optional<THorarioNome> HorarioDoNome(const QString &nome);

// The end date and time as written at the start of the recording that
// follows without a gap; empty for a name of another length.
QString CarimboFinal(const QString &nome);

// The start date and time as written in the name; empty for another length.
QString CarimboInicial(const QString &nome);

// "ddmmyy*addmmyy*.mp3": the recordings that start and end on that day.
QString MascaraDia(const QDate &dia);
// The recordings that start on that day and end on the next (its last one).
QString MascaraVirada(const QDate &dia);
// End stamp + "*.mp3": the recordings that start when this one ends.
QString MascaraSeguinte(const QString &nome);

// Start and end date-time of a name, dates included (two-digit years are
// 20yy), held as Qt::UTC wall-clock values. `nomeDeGravacao` tells a name
// of the layout (25 or 29 characters, the letter a in its place, ending in
// ".mp3") from any other file; `valido` that its fields form two date-times
// and the end is not before the start. Of an invalid name, `inicio` or `fim`
// holds what could be read (the date alone at 00:00 when its time is not a
// time; `inicioCompleto` / `fimCompleto` say whether the time was read too).
struct TPeriodoNome
{
    bool nomeDeGravacao = false;
    bool valido = false;
    QDateTime inicio;
    QDateTime fim;
    bool inicioCompleto = false;
    bool fimCompleto = false;
};
TPeriodoNome PeriodoDoNome(const QString &nome);

// Name of a recording from inicio to fim in a layout (Outro is not a layout
// one can write; it gives an empty text).
QString NomeGravacao(const QDateTime &inicio, const QDateTime &fim, TLayoutNome layout);
