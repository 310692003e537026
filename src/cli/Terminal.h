#pragma once

#include "common/Dialogs.h"

#include <QString>
#include <QTextStream>

// Where the command-line program writes: results and log lines on standard
// output, messages on standard error, progress there only for a person at a
// terminal.
namespace cli {

struct TTerminal
{
    QTextStream &saida;
    QTextStream &erro;
    bool progresso = false;
};

// The window's message boxes as lines on standard error; nothing is asked
// (a question answers Yes, a file or folder choice is cancelled).
class TDialogosTerminal : public IDialogs
{
public:
    explicit TDialogosTerminal(QTextStream &erro) : m_erro(erro) {}

    void warning(const QString &caption, const QString &text) override;
    void information(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    void message(const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    QString chooseFile(const QString &caption, const QString &startFolder,
                       const QString &filter) override;

private:
    QTextStream &m_erro;
};

// "label n/total" (or "label n" without a total) rewritten in place on standard error; silent
// unless the terminal asked for progress. Clears its line when done.
class TProgresso
{
public:
    TProgresso(TTerminal &terminal, QString rotulo);
    ~TProgresso();
    void passo(int feitos, int total);

private:
    TTerminal &m_terminal;
    QString m_rotulo;
    int m_largura = 0;
};

} // namespace cli
