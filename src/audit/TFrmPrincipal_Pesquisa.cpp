/*
 * Defines three methods of the window with empty bodies.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::CriarTabelaRelIrradiacao() {}
void TFrmPrincipal::btnPesquisarClick() {}
void TFrmPrincipal::btnLimparClick() {}
