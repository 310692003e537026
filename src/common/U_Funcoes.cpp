/*
 * Small helpers that keep no state: one parses a spot length into seconds, one filters typed
 * characters, and one formats the current moment for a log. The parser reports bad input through
 * tempoInvalido, which always throws, so the code after each check can rely on its value.
 */
#include "common/U_Funcoes.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

[[noreturn]] void tempoInvalido(const QString &tempo)
{
    throw std::invalid_argument(
        QStringLiteral("'%1' não é um tempo válido (minutos:segundos)").arg(tempo).toStdString());
}

} // namespace

int TempoEmSegundos(const QString &ATempo)
{
    const QString texto = QString(ATempo).replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype doisPontos = texto.indexOf(QLatin1Char(':'));
    if (doisPontos < 0)
        tempoInvalido(ATempo);

    bool ok = false;
    const qint64 minutos = texto.left(doisPontos).toLongLong(&ok, 10);
    if (!ok)
        tempoInvalido(ATempo);
    // The seconds use the decimal comma; QString::toDouble wants a point.
    const QString segundosTexto =
        texto.mid(doisPontos + 1).replace(QLatin1Char(','), QLatin1Char('.'));
    const double segundos = segundosTexto.toDouble(&ok);
    if (!ok || !std::isfinite(segundos))
        tempoInvalido(ATempo);

    // nearbyint rounds half to even under the default rounding mode.
    const double total = static_cast<double>(minutos) * 60.0 + std::nearbyint(segundos);
    if (total < std::numeric_limits<int>::min() || total > std::numeric_limits<int>::max())
        tempoInvalido(ATempo);
    return static_cast<int>(total);
}

bool TeclaValida(QChar AKey)
{
    const char16_t c = AKey.unicode();
    if (c >= 32 && c <= 126) {
        switch (c) {
        case u'\'':
        case u'<':
        case u'>':
        case u'\\':
        case u'^':
        case u'`':
        case u'|':
        case u'~':
            return false;
        default:
            return true;
        }
    }
    return c == 168 || c == 170 || c == 186; // ¨ ª º
}

QString AgoraParaLog()
{
    // One clock reading serves both halves, so date and time agree even at midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    return agora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
           agora.toString(QStringLiteral("HH:mm:ss"));
}
