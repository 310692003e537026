#pragma once

#include "gui/TMaskEdit.h"

#include <QDate>

// A date edit that may be empty: the user types the digits of dd/mm/yyyy into
// the mask, which puts the slashes in (or picks a day from the calendar of its
// button). An entry that is not a date stays as typed, so that the search can
// say so instead of taking it for "no limit". Sized and clicked as a
// TMaskEdit; its text() is QLineEdit's, which drops the unfilled places, so
// that "1/3/16" typed with the optional digits reads as a date.
class TDateEdit : public TMaskEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    using QLineEdit::text;

    // Invalid when the edit is empty or does not hold a date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate &data);
    // Nothing typed but the mask's slashes.
    bool vazia() const;
    // Something typed that is not a date.
    bool invalida() const;

    static QDate lerData(const QString &texto);

private:
    void conferir();
    void abrirCalendario();
};
