#include "app/TFrmPrincipal.h"

void TFrmPrincipal::btnGerarClick() {}
