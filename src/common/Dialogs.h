#pragma once

#include <QString>

// Every message box and file or folder dialog of the program goes through this seam,
// so that tests answer them instead of a person and nothing modal blocks a test.
class IDialogs
{
public:
    virtual ~IDialogs() = default;

    // Warning box ("Atenção!" in the program), OK only.
    virtual void warning(const QString &caption, const QString &text) = 0;
    // Information box, OK only.
    virtual void information(const QString &caption, const QString &text) = 0;
    // Error box (error icon), OK only.
    virtual void error(const QString &caption, const QString &text) = 0;
    // Plain box with the application's title and an OK button.
    virtual void message(const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // Folder choice; an empty text when the user cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &startFolder) = 0;
    // Choice of an existing file matching `filter` ("Lista (*.sha256)"); empty when cancelled.
    virtual QString chooseFile(const QString &caption, const QString &startFolder,
                               const QString &filter) = 0;
};
