/*
 * Turns the digits typed into a masked line edit into a QDate and back. The text is the only
 * state: whoever asks for the date has it parsed afresh by lerData, and conferir tidies it once
 * editing ends.
 */
#include "gui/TDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}

// Optional digits: a day typed as "1/3/16" still fits, a slash moving on.
TDateEdit::TDateEdit(QWidget *parent) : TMaskEdit(QStringLiteral("00/00/0000"), parent)
{
    QAction *calendario =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(calendario, &QAction::triggered, this, &TDateEdit::abrirCalendario);
    connect(this, &QLineEdit::editingFinished, this, &TDateEdit::conferir);
}

QDate TDateEdit::lerData(const QString &texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        // Two-digit years are this century's.
        d = QDate::fromString(t, QStringLiteral("d/M/yy"));
        // Qt puts a two-digit year in the 1900s: "1/3/16" fails the four-digit pattern, reads as
        // 1916 here and leaves as 2016.
        if (d.isValid())
            d = d.addYears(100);
    }
    return d;
}

QDate TDateEdit::date() const
{
    return lerData(text());
}

void TDateEdit::setDate(const QDate &data)
{
    if (data.isValid())
        setText(data.toString(kFormato));
    else
        clear();
}

bool TDateEdit::vazia() const
{
    return QString(text()).remove(QLatin1Char('/')).trimmed().isEmpty();
}

bool TDateEdit::invalida() const
{
    return !vazia() && !date().isValid();
}

void TDateEdit::conferir()
{
    // A date is rewritten in full, "1/3/16" as "01/03/2016". An entry that is neither a date nor
    // blank is left alone, which is what invalida reports.
    if (date().isValid())
        setDate(date());
    else if (vazia())
        clear();
}

void TDateEdit::abrirCalendario()
{
    auto *calendario = new QCalendarWidget(this);
    calendario->setWindowFlags(Qt::Popup);
    // A new calendar is made for each opening, so closing must free it.
    calendario->setAttribute(Qt::WA_DeleteOnClose);
    if (date().isValid())
        calendario->setSelectedDate(date());
    connect(calendario, &QCalendarWidget::clicked, this, [this, calendario](QDate d) {
        setDate(d);
        calendario->close();
    });
    calendario->move(mapToGlobal(rect().bottomLeft()));
    calendario->show();
}
