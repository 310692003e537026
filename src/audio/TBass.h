#pragma once

#include <QString>

class IDialogs;

// The audio engine's process-wide state and its error texts for the user.
// Never instantiated: every operation is static.
class TBass
{
public:
    TBass() = delete;

    // The user text of an engine error code followed by " (code)"; -7 stands
    // for the engine's last error (audio::ErrorGetCode).
    static QString BassErrorString(int ACodigoErro);
    // Error box captioned "Erro": Msg, a line break, the last error's text.
    static void Error(IDialogs &dialogs, const QString &Msg);
    static void SetBASSCarregada(bool Value);
    static bool GetBASSCarregada();
    // Releases the engine (nothing in the program calls it).
    static void SetBASSFree();

    // Engine start, once per process (start-up step 3 of the main window):
    // release, start on the no-sound device at 44100 Hz, report a failure in
    // the error box, set the buffer option and mark the engine as started
    // whatever the outcome.
    static void IniciarMotor(IDialogs &dialogs, int dispositivo = 0);
};
