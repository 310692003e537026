#pragma once

#include <QLineEdit>

// An edit with a fixed input mask (Qt's mask syntax: 9 a required digit, 0 an
// optional one) whose text() keeps the literals and reads every unfilled place
// as a blank, so that the fields sit at fixed positions: "  :  " when nothing
// is typed, " 9:30" or "09:3 " when partly filled.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit(const QString &mascara, QWidget *parent = nullptr);

    // Hides QLineEdit::text on purpose: QLineEdit drops unfilled places,
    // which would move the fields.
    QString text() const;
};
