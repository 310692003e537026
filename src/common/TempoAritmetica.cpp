/*
 * Converts date-times to a single count of milliseconds and back, so that adding and comparing
 * times is plain integer arithmetic. LeHora and HoraDoDia put a bare time on day 0, and
 * SomaSegundos goes through the count and returns a UTC value.
 */
#include "common/TempoAritmetica.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 kMsPorDia = 86'400'000;
const QDate kDiaZero(1899, 12, 30);

} // namespace

qint64 MilissegundosDe(const QDateTime &t)
{
    // 01:00 on 31 Dec 1899 is one day plus one hour: 86,400,000 + 3,600,000 = 90,000,000.
    return kDiaZero.daysTo(t.date()) * kMsPorDia + t.time().msecsSinceStartOfDay();
}

QDateTime DeMilissegundos(qint64 ms)
{
    // Floor division keeps the time of day positive before day 0.
    qint64 dias = ms / kMsPorDia;
    qint64 resto = ms % kMsPorDia;
    // For -1 the division gives day 0, rest -1; this makes it day -1, rest 86,399,999, which is
    // 23:59:59.999 on 29 Dec 1899.
    if (resto < 0) {
        --dias;
        resto += kMsPorDia;
    }
    return QDateTime(kDiaZero.addDays(dias), QTime::fromMSecsSinceStartOfDay(int(resto)), Qt::UTC);
}

QDateTime HoraDoDia(const QTime &hora)
{
    return QDateTime(kDiaZero, hora, Qt::UTC);
}

QDateTime LeHora(const QString &texto)
{
    static const QRegularExpression formato(
        R"(^\s*([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?\s*$)");
    const QRegularExpressionMatch m = formato.match(texto);
    // Seconds left out read as 0. "25:00" fits the pattern but gives an invalid QTime, so it
    // throws too.
    const QTime hora =
        m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                     : QTime();
    if (!hora.isValid())
        throw TErroConversao(
            QStringLiteral("'%1' não é um horário válido").arg(texto).toStdString());
    return HoraDoDia(hora);
}

QString TextoHora(const QDateTime &t)
{
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

QDateTime SomaSegundos(const QDateTime &t, qint64 segundos)
{
    return DeMilissegundos(MilissegundosDe(t) + segundos * 1000);
}

qint64 SegundosEntre(const QDateTime &a, const QDateTime &b)
{
    return std::llabs(MilissegundosDe(a) - MilissegundosDe(b)) / 1000;
}

double ArredondaMeioParaPar(double valor)
{
    // The default rounding mode (to nearest, ties to even) is what is wanted.
    return std::nearbyint(valor);
}
