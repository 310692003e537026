#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Times as the program computes with them: date-time values counted in whole
// milliseconds from day 0 (30 Dec 1899); a bare time of day lies on day 0, so
// adding seconds past midnight carries into day 1 instead of wrapping. Only
// the wall-clock date and time are used; the Qt::TimeSpec never shifts them.

// A text that does not form a time of day.
class TErroConversao : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Milliseconds since day 0.
qint64 MilissegundosDe(const QDateTime &t);
// The date-time (Qt::UTC, so never in a DST gap) at ms milliseconds since day 0.
QDateTime DeMilissegundos(qint64 ms);

// A bare time of day (on day 0).
QDateTime HoraDoDia(const QTime &hora);
// Reads "h:m" or "h:m:s" (one or two digits each, blanks around the text
// allowed) as a bare time of day; throws TErroConversao naming the text.
QDateTime LeHora(const QString &texto);
// "hh:mm:ss" of a time's time of day.
QString TextoHora(const QDateTime &t);

// t plus a number of seconds (may be negative).
QDateTime SomaSegundos(const QDateTime &t, qint64 segundos);
// Whole seconds between two times, remainder dropped; never negative.
qint64 SegundosEntre(const QDateTime &a, const QDateTime &b);

// Nearest whole number, a half going to the even neighbour (899.5 -> 900,
// 900.5 -> 900).
double ArredondaMeioParaPar(double valor);
