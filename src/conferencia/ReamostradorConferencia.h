#pragma once

#include "conferencia/AudioConferencia.h"

#include <soxr.h>

#include <cstddef>

namespace conferencia {

// Mono float audio to TaxaConferencia (libsoxr), fed block by block and
// appended to `saida`, so that a long stretch of air never sits in memory at
// its own rate (fresh pages of that size cost more than the filter). At
// TaxaConferencia already, the blocks are copied as they are.
class TReamostradorConferencia
{
public:
    TReamostradorConferencia(int taxa, TAmostras &saida);
    ~TReamostradorConferencia();
    TReamostradorConferencia(const TReamostradorConferencia &) = delete;
    TReamostradorConferencia &operator=(const TReamostradorConferencia &) = delete;

    // A null block flushes what the filter still holds. False once the
    // library failed.
    bool acrescenta(const float *bloco, std::size_t n);

private:
    TAmostras &m_saida;
    soxr_t m_soxr = nullptr;
    soxr_error_t m_erro = nullptr;
};

} // namespace conferencia
