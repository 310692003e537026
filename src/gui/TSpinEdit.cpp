/*
 * An integer spin box that lets half-typed numbers stand and corrects them when Qt calls fixup.
 * Edits of the text and changes of the value both trigger alterado, so one step can trigger it
 * twice. valorDigitado reads the raw text, with the minimum for what is no number.
 */
#include "gui/TSpinEdit.h"

#include <QLineEdit>

#include <algorithm>

TSpinEdit::TSpinEdit(int minimo, int maximo, int passo, int valor, QWidget *parent)
    : QSpinBox(parent)
{
    setRange(minimo, maximo);
    setSingleStep(passo);
    setValue(valor);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::alterado);
    connect(this, &QSpinBox::valueChanged, this, &TSpinEdit::alterado);
}

int TSpinEdit::valorDigitado() const
{
    bool ok = false;
    const int v = text().trimmed().toInt(&ok, 10);
    return ok ? v : minimum();
}

int TSpinEdit::valorAjustado() const
{
    return std::clamp(valorDigitado(), minimum(), maximum());
}

QValidator::State TSpinEdit::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || (t == QLatin1String("-") && minimum() < 0))
        return QValidator::Intermediate;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok || (v < 0 && minimum() >= 0))
        return QValidator::Invalid;
    // With a range of 10 to 99, a typed 1 must pass as Intermediate, or 12 could not be entered.
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const int v = input.trimmed().toInt(&ok, 10);
    input = QString::number(ok ? std::clamp(v, minimum(), maximum()) : minimum());
}
