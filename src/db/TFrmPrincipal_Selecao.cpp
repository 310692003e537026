/*
 * Defines a group of TFrmPrincipal methods with empty bodies, so a call to one of them returns at
 * once without touching the form, the database or its arguments.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::ConectaBanco() {}
void TFrmPrincipal::LerNomeRadio() {}
void TFrmPrincipal::EdClienteKeyPress(QChar) {}
void TFrmPrincipal::EdMaterialKeyPress(QChar) {}
void TFrmPrincipal::EdContratoKeyPress(QChar) {}
void TFrmPrincipal::EdContratoChange() {}
void TFrmPrincipal::BPesquisaClienteClick() {}
void TFrmPrincipal::BPesquisaMaterialClick() {}
void TFrmPrincipal::BPesquisaContraroClick() {}
void TFrmPrincipal::BLimparClienteClick() {}
void TFrmPrincipal::BLimparMaterialClick() {}
void TFrmPrincipal::BLimparContratoClick() {}
