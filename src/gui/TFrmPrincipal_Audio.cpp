#include "gui/TFrmPrincipal.h"

#include "audio/TBass.h"

#include <QDir>

void TFrmPrincipal::IniciarMotorAudio()
{
    // Start-up step 2 normally sets it; the engine must not depend on that order.
    if (FLamePath.isEmpty())
        FLamePath = exeDir() + QStringLiteral("Encoders") + QDir::separator() + QStringLiteral("lame");
    TBass::IniciarMotor(dialogs());
}
