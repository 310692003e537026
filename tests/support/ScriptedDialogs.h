#pragma once

#include "common/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the program's dialogs from a script and records what was shown.
class ScriptedDialogs : public IDialogs
{
public:
    struct Shown
    {
        QString kind; // "warning", "information", "error", "message", "question", "folder", "file"
        QString caption;
        QString text;
    };

    void setNextAnswer(bool yes) { m_answers.append(yes); }
    void setNextFileName(const QString &folder) { m_folders.append(folder); }

    const QList<Shown> &shown() const { return m_shown; }
    // Texts of every box shown, in order.
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    void warning(const QString &caption, const QString &text) override;
    void information(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    void message(const QString &text) override;
    // Without a scripted answer a question is answered No and a folder
    // dialog is cancelled: nothing runs that the test did not ask for.
    bool question(const QString &caption, const QString &text) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    // Takes its answer from the same queue as chooseFolder.
    QString chooseFile(const QString &caption, const QString &startFolder,
                       const QString &filter) override;

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
    QStringList m_folders;
};
