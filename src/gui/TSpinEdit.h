#pragma once

#include <QSpinBox>

// A spin box that takes any whole number as typed and puts it into its range
// only when it loses the focus (or is set from code), as the station's users
// expect from their old spin edits: a typed 5 in a box of 10 to 1440 counts as 5
// until the user leaves the box, then it becomes 10.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    TSpinEdit(int minimo, int maximo, int passo, int valor, QWidget *parent = nullptr);

    // The text as a whole number; the minimum when it is not one. Not yet
    // put into the range while the user is typing.
    int valorDigitado() const;
    // valorDigitado() put into the range.
    int valorAjustado() const;

signals:
    // Every change of the text, typed or set (also while the text is outside
    // the range, when valueChanged stays silent).
    void alterado();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
