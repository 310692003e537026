#pragma once

#include "conferencia/AudioConferencia.h"

namespace conferencia {

// Where a short sound best matches inside a longer one.
struct TPico
{
    double posicao = 0;    // sample of `ar` where `trecho` starts (with fraction)
    double semelhanca = 0; // normalised cross-correlation there, 0..1
};

// Normalised cross-correlation (Pearson's coefficient) of `trecho` against
// every stretch of `ar` of its length, computed by FFT (FFTW); negative
// values count as 0 and a silent stretch scores 0, since a level change or
// an inverted polarity must not hide a spot and silence must not match it.
// Returns the best; semelhanca 0 when `trecho` is silent or longer than `ar`.
TPico LocalizarTrecho(const TAmostras &ar, const TAmostras &trecho);

} // namespace conferencia
