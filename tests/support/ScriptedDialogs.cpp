/*
 * Each call is logged rather than opening a window, and calls needing a reply consume queues
 * filled beforehand, oldest first. Clearing the log leaves unused replies queued.
 */
#include "support/ScriptedDialogs.h"

// Folder and file entries contribute their start folder here, since that is what they store as
// text.
QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out.append(s.text);
    return out;
}

void ScriptedDialogs::warning(const QString &caption, const QString &text)
{
    m_shown.append({QStringLiteral("warning"), caption, text});
}

void ScriptedDialogs::information(const QString &caption, const QString &text)
{
    m_shown.append({QStringLiteral("information"), caption, text});
}

void ScriptedDialogs::error(const QString &caption, const QString &text)
{
    m_shown.append({QStringLiteral("error"), caption, text});
}

void ScriptedDialogs::message(const QString &text)
{
    m_shown.append({QStringLiteral("message"), QString(), text});
}

bool ScriptedDialogs::question(const QString &caption, const QString &text)
{
    m_shown.append({QStringLiteral("question"), caption, text});
    // takeFirst needs a non-empty list, hence the check. With only yes queued, the first question
    // returns true and the second false.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

QString ScriptedDialogs::chooseFolder(const QString &caption, const QString &startFolder)
{
    m_shown.append({QStringLiteral("folder"), caption, startFolder});
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

// The filter is neither recorded nor applied to the scripted name.
QString ScriptedDialogs::chooseFile(const QString &caption, const QString &startFolder,
                                    const QString &)
{
    m_shown.append({QStringLiteral("file"), caption, startFolder});
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}
