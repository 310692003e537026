/*
 * Turns values into CSV text: LinhaCsv passes each field through CampoCsv, which first disarms
 * formulas and then quotes where needed.
 */
#include "common/TextoCsv.h"

#include <QDate>
#include <QRegularExpression>

namespace {

bool pareceFormula(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (texto.isEmpty() || !QStringView(u"=+-@\t\r").contains(texto.front()))
        return false;
    // "-12.5" stays a number, while "+5" and "-1,5" do not match and count as formulas.
    return !numero.match(texto).hasMatch();
}

} // namespace

QString CampoCsv(const QString &campo)
{
    // The apostrophe goes in before the quoting, so it lands inside the quotes: =A,B becomes
    // "'=A,B".
    const QString texto = pareceFormula(campo) ? u'\'' + campo : campo;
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

QString TextoDoValor(const QVariant &valor)
{
    const int tipo = valor.metaType().id();
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}
