#include "gui/TMaskEdit.h"

namespace {
constexpr QChar kBranco = QLatin1Char('_');
}

TMaskEdit::TMaskEdit(const QString &mascara, QWidget *parent) : QLineEdit(parent)
{
    setInputMask(mascara + QLatin1Char(';') + kBranco);
}

QString TMaskEdit::text() const
{
    return displayText().replace(kBranco, QLatin1Char(' '));
}
