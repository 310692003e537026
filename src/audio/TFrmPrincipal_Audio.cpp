/*
 * Gives the main window's audio start-up step an empty body.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::IniciarMotorAudio()
{
}
