/*
 * Turns a trimmed decimal text with an optional sign into an int, or throws std::invalid_argument.
 */
#include "common/StrToInt.h"

#include <limits>
#include <stdexcept>

int StrToInt(const QString &texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negativo = t[i++] == u'-';
    qint64 valor = 0;
    const int inicioDigitos = i;
    for (; i < t.size(); ++i) {
        // Stopping once past the int range keeps qint64 from overflowing; 2147483648 still gets
        // through, valid only with a minus.
        if (t[i] < u'0' || t[i] > u'9' || valor > std::numeric_limits<int>::max())
            break;
        valor = valor * 10 + (t[i].unicode() - u'0');
    }
    if (negativo)
        valor = -valor;
    if (i == inicioDigitos || i != t.size() || valor > std::numeric_limits<int>::max() ||
        valor < std::numeric_limits<int>::min())
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(texto).toStdString());
    return static_cast<int>(valor);
}
