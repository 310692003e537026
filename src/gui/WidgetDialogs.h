/*
 * Puts the IDialogs interface on top of Qt widgets, so code that holds only the interface can
 * warn, ask and choose paths without naming a widget class.
 */
#pragma once

#include "common/Dialogs.h"

// The program's message boxes and folder dialogs, shown over the active window.
class WidgetDialogs : public IDialogs
{
public:
    void warning(const QString &caption, const QString &text) override;
    void information(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    void message(const QString &text) override;
    // True only when the answer is Yes.
    bool question(const QString &caption, const QString &text) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    QString chooseFile(const QString &caption, const QString &startFolder,
                       const QString &filter) override;
};
