#pragma once

#include <QDate>
#include <QLineEdit>

// A date edit that may be empty: the user types the digits of dd/mm/yyyy into
// the mask, which puts the slashes in (or picks a day from the calendar of its
// button). An entry that is not a date stays as typed, so that the search can
// say so instead of taking it for "no limit".
class TDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // Invalid when the edit is empty or does not hold a date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate &data);
    // Nothing typed but the mask's slashes.
    bool vazia() const;
    // Something typed that is not a date.
    bool invalida() const;

    static QDate lerData(const QString &texto);

protected:
    // A click anywhere in an empty edit starts the typing at the day.
    void mousePressEvent(QMouseEvent *evento) override;

private:
    void conferir();
    void abrirCalendario();
};
