/*
 * Turns the dialog calls into modal Qt boxes and choosers that block until the user answers.
 * janela() picks the parent anew at each call, so a dialog opens over whichever window is active
 * then.
 */
#include "gui/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QWidget *janela()
{
    // Null when no window of the program is active; Qt then shows the dialog without a parent.
    return QApplication::activeWindow();
}

} // namespace

void WidgetDialogs::warning(const QString &caption, const QString &text)
{
    QMessageBox::warning(janela(), caption, text);
}

void WidgetDialogs::information(const QString &caption, const QString &text)
{
    QMessageBox::information(janela(), caption, text);
}

void WidgetDialogs::error(const QString &caption, const QString &text)
{
    QMessageBox::critical(janela(), caption, text);
}

void WidgetDialogs::message(const QString &text)
{
    QMessageBox caixa(QMessageBox::NoIcon, QStringLiteral("Zelta Dedevad Verudurar"), text,
                      QMessageBox::Ok, janela());
    caixa.exec();
}

bool WidgetDialogs::question(const QString &caption, const QString &text)
{
    // Enter answers Yes; Escape or closing the box counts as No and gives false.
    return QMessageBox::question(janela(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString WidgetDialogs::chooseFolder(const QString &caption, const QString &startFolder)
{
    // A cancelled dialog gives an empty string, here and in chooseFile().
    return QFileDialog::getExistingDirectory(janela(), caption, startFolder);
}

QString WidgetDialogs::chooseFile(const QString &caption, const QString &startFolder,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(janela(), caption, startFolder, filter);
}
