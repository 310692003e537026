/*
 * Hidden appends go to the list alone; showing the log rebuilds the document from that list, so no
 * line is missed, and limpar empties both together.
 */
#include "gui/TLogPesquisa.h"

TLogPesquisa::TLogPesquisa(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setReadOnly(true);
}

void TLogPesquisa::acrescentar(const QString &linha)
{
    m_linhas.append(linha);
    if (isVisible())
        appendPlainText(linha);
}

void TLogPesquisa::limpar()
{
    m_linhas.clear();
    clear();
}

QString TLogPesquisa::texto() const
{
    return m_linhas.join(QLatin1Char('\n'));
}

void TLogPesquisa::showEvent(QShowEvent *event)
{
    setPlainText(texto());
    QPlainTextEdit::showEvent(event);
}
