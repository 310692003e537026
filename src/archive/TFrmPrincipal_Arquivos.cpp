/*
 * Defines a form method that takes a string and does nothing.
 */
#include "app/TFrmPrincipal.h"

void TFrmPrincipal::LerInformacoesDoArquivoESalvarEmCache(const QString &)
{
}
