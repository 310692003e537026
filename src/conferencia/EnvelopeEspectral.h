#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The air's spectral envelope as the measure of a spot compares it: 46 ms
// frames every 11.6 ms at TaxaConferencia, in bands a fifth of an octave wide
// from 200 Hz to 5 kHz (a 6 % pitch change moves a band by a quarter); each
// band's log power less the frame's mean over the bands, in steps of an
// eighth. Small enough to keep in the archive's index beside the
// fingerprints (16 bytes a frame), so that measuring a spot found there needs
// no decoding of its air but for the few pieces its start is aligned on.
namespace conferencia {

inline constexpr int JanelaEnvelope = 512;
inline constexpr int PassoEnvelope = 128;
inline constexpr int BandasEnvelope = 16;

// Frames × BandasEnvelope, in steps of DegrauEnvelope.
using TQuadrosEnvelope = std::vector<std::int8_t>;
inline constexpr float DegrauEnvelope = 0.125f;

// The frame's Hann window; the fingerprint shares it, so that the index's
// envelope is the one a decoding of the same air gives.
const std::array<float, JanelaEnvelope> &JanelaHann();

// The frame whose windowed samples have this spectrum (FFTW's real transform
// of JanelaEnvelope samples: JanelaEnvelope / 2 + 1 bins of re, im) appended
// to `destino`.
void AcrescentarQuadro(const float (*espectro)[2], TQuadrosEnvelope &destino);

// The frames of audio at TaxaConferencia held whole: one every PassoEnvelope
// samples whose JanelaEnvelope samples are all there.
TQuadrosEnvelope EnvelopeDe(const float *amostras, std::size_t n);

inline std::size_t QuadrosEm(const TQuadrosEnvelope &e)
{
    return e.size() / BandasEnvelope;
}

// A stretch of a recording's envelope as kept: frame k's samples begin
// k × PassoEnvelope samples into the recording's audio at TaxaConferencia.
struct TTrechoEnvelope
{
    std::int64_t quadros = 0; // the recording's
    TQuadrosEnvelope valores; // the stretch asked for (less past the end)
};

} // namespace conferencia
