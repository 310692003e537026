#include "gui/TMaskEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr QChar kBranco = QLatin1Char('_');

// The text of a mask with every place filled by its widest likely character.
QString amostraDaMascara(const QString &mascara)
{
    QString amostra;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u'\\' && i + 1 < mascara.size())
            amostra += mascara.at(++i);
        else if (QStringView(u"90DdHhBb#").contains(c))
            amostra += u'0';
        else if (QStringView(u"AaNnXx").contains(c))
            amostra += u'W';
        else if (!QStringView(u"<>!").contains(c))
            amostra += c;
    }
    return amostra;
}

} // namespace

TMaskEdit::TMaskEdit(const QString &mascara, QWidget *parent)
    : QLineEdit(parent), m_amostra(amostraDaMascara(mascara))
{
    setInputMask(mascara + QLatin1Char(';') + kBranco);
}

QString TMaskEdit::text() const
{
    return displayText().replace(kBranco, QLatin1Char(' '));
}

QSize TMaskEdit::sizeHint() const
{
    // QLineEdit's least size holds its frame, margins and buttons around
    // one widest character; the sample and room for the caret go there.
    const QFontMetrics fm = fontMetrics();
    const QSize minimo = QLineEdit::minimumSizeHint();
    const int largura = minimo.width() - fm.maxWidth() + fm.horizontalAdvance(m_amostra) +
                        fm.horizontalAdvance(QLatin1Char('0'));
    return {std::max(largura, minimo.width()), QLineEdit::sizeHint().height()};
}

QSize TMaskEdit::minimumSizeHint() const
{
    return sizeHint();
}

void TMaskEdit::mousePressEvent(QMouseEvent *evento)
{
    QLineEdit::mousePressEvent(evento);
    // Only the literals: nothing typed yet.
    const QString digitado = QLineEdit::text();
    if (std::none_of(digitado.begin(), digitado.end(),
                     [](QChar c) { return c.isLetterOrNumber(); }))
        setCursorPosition(0);
}
