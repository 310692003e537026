#include "gui/TDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?")), this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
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
    setText(data.isValid() ? data.toString(kFormato) : QString());
}

void TDateEdit::conferir()
{
    setDate(date());
}

void TDateEdit::abrirCalendario()
{
    auto *calendario = new QCalendarWidget(this);
    calendario->setWindowFlags(Qt::Popup);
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
