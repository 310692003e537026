/*
 * Defines two copy handlers of the window with empty bodies.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::btnCopiarArquivosClick() {}
void TFrmPrincipal::CopiarListaArquivosClick() {}
