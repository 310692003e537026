/*
 * Builds the main window by passing the parent to QMainWindow and keeping the database module, the
 * dialogs and the folder it is given.
 */
#include "app/TFrmPrincipal.h"

#include "app/IniFile.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "common/Dialogs.h"

TFrmPrincipal::TFrmPrincipal(TDMBanco &banco, IDialogs &dialogs, const QString &exeDir,
                             QWidget *parent)
    : QMainWindow(parent), m_banco(banco), m_dialogs(dialogs), m_exeDir(exeDir)
{
}

TFrmPrincipal::~TFrmPrincipal() = default;
