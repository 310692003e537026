#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The date-time range of a grouping: its validation and its clock-hour slots.
// Times are wall-clock values without a time zone (held as Qt::UTC), so a slot never
// lands in a daylight-saving gap and an hour is always 3600 seconds.
namespace agrupar {

// The four fields of the range, in the order they are checked.
enum class CampoIntervalo { DataInicial, HoraInicial, DataFinal, HoraFinal };

struct TErroIntervalo
{
    QString mensagem;
    CampoIntervalo foco;
};

struct TIntervaloAgrupamento
{
    QDateTime inicio;
    QDateTime fim;
};

// Reads "dd/mm/yyyy" and "hh:mm" (the hour may have one digit, blanks and
// mask placeholders ignored); nullopt when they do not form a date-time.
std::optional<QDateTime> LerDataHora(const QString &data, const QString &hora);

// Checks the four texts in the window's order; the first failure wins.
struct TResultadoIntervalo
{
    std::optional<TIntervaloAgrupamento> intervalo;
    std::optional<TErroIntervalo> erro;
};
TResultadoIntervalo ValidarIntervalo(const QString &dataInicial, const QString &horaInicial,
                                     const QString &dataFinal, const QString &horaFinal);

// One clock-hour slot of a range and the file mask that lists its recordings.
struct TFaixaHoraria
{
    QDateTime inicio;
    QString mascara;
};

// "*" + day, month, two-digit year, hour (two digits each) + "*.mp3".
QString MascaraDaFaixa(const QDateTime &faixa);

// Slots from the start, an hour apart, while not later than the end minus
// nine minutes: a last hour shorter than that is not worth a file of its own.
QList<TFaixaHoraria> FaixasDoIntervalo(const QDateTime &inicio, const QDateTime &fim);

} // namespace agrupar
