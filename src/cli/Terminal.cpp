/*
 * Puts dialogs and progress on the error stream, so that results on the other stream stay unmixed.
 * Each write is flushed at once, so it shows while the work is still going on.
 */
#include "cli/Terminal.h"

namespace cli {

void TDialogosTerminal::warning(const QString &, const QString &text)
{
    m_erro << text << '\n' << Qt::flush;
}

// Dropped without a trace: a notice that must be seen has to go through one of the other calls.
void TDialogosTerminal::information(const QString &, const QString &) {}

void TDialogosTerminal::error(const QString &, const QString &text)
{
    m_erro << text << '\n' << Qt::flush;
}

void TDialogosTerminal::message(const QString &text)
{
    m_erro << text << '\n' << Qt::flush;
}

bool TDialogosTerminal::question(const QString &, const QString &)
{
    return true;
}

QString TDialogosTerminal::chooseFolder(const QString &, const QString &)
{
    return {};
}

QString TDialogosTerminal::chooseFile(const QString &, const QString &, const QString &)
{
    return {};
}

TProgresso::TProgresso(TTerminal &terminal, QString rotulo)
    : m_terminal(terminal), m_rotulo(std::move(rotulo))
{
}

TProgresso::~TProgresso()
{
    // The width stays 0 when nothing was drawn, so a silent run writes no stray blanks.
    if (m_largura > 0)
        m_terminal.erro << '\r' << QString(m_largura, u' ') << '\r' << Qt::flush;
}

void TProgresso::passo(int feitos, int total)
{
    if (!m_terminal.progresso)
        return;
    const QString linha = total > 0
                              ? QStringLiteral("%1 %2/%3").arg(m_rotulo).arg(feitos).arg(total)
                              : QStringLiteral("%1 %2").arg(m_rotulo).arg(feitos);
    // Keeps the widest line for the final blanking: "a 9/10" then "a 10/10" leaves 7.
    m_largura = std::max(m_largura, int(linha.size()));
    m_terminal.erro << '\r' << linha << Qt::flush;
}

} // namespace cli
