#pragma once

#include <QDate>
#include <QLineEdit>

// A date edit that may be empty: the user types dd/mm/yyyy (or picks a day from
// the calendar of its button); an entry that is not a date reads as empty and
// is cleared when the user leaves the edit.
class TDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // Invalid when the edit is empty or does not hold a date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate &data);

    static QDate lerData(const QString &texto);

private:
    void conferir();
    void abrirCalendario();
};
