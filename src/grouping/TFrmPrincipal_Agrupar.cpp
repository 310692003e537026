/*
 * Gives the main window's grouping table and button handlers empty bodies.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::CriarTabelaAgrupar() {}
void TFrmPrincipal::btnPesquisarAgrupamentoClick() {}
void TFrmPrincipal::btnGerarAgrupamentoClick() {}
