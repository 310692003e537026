#include "common/TextoCsv.h"

#include "common/TMemTable.h"

#include <QDate>

QString CampoCsv(const QString &texto)
{
    if (!texto.contains(u',') && !texto.contains(u'"') && !texto.contains(u'\n') &&
        !texto.contains(u'\r'))
        return texto;
    QString aspas = texto;
    aspas.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + aspas + u'"';
}

QString LinhaCsv(const QStringList &campos)
{
    QStringList cotados;
    cotados.reserve(campos.size());
    for (const QString &c : campos)
        cotados << CampoCsv(c);
    return cotados.join(u',') + u'\n';
}

QString TextoDoValor(const TCampo &campo, const QVariant &valor)
{
    if (campo.tipo == QMetaType::QDateTime || campo.tipo == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}
