#pragma once

#include "conferencia/EnvelopeEspectral.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The fingerprint of a sound: landmark hashes of its spectral peaks, made
// to find a spot inside hours of air fast, through noise and at a changed
// tempo. Peaks of a short-time spectrum (one channel at 11,025 Hz) are taken
// three at a time, in order: the hash keeps only what a change of tempo
// (pitch kept or not) leaves alone: the ratio of the two time gaps, the
// pitch steps between the peaks in semitones, the first peak's band and the
// whole gap on a coarse log scale. A match then gives the tempo from the
// gaps, and the start from where the peaks lie.
namespace escuta {

inline constexpr int TaxaImpressao = 11025;
inline constexpr int PassoQuadro = 128; // samples between spectra: 11.6 ms

// One triplet: its hash and where it starts (in frames of PassoQuadro),
// with the gap to its third peak, packed as the index file keeps them.
struct TMarca
{
    std::uint32_t hash = 0;
    std::uint32_t tempo = 0; // quadro << 8 | gap (frames, up to 255)

    std::uint32_t quadro() const { return tempo >> 8; }
    std::uint32_t vao() const { return tempo & 0xFF; }
    bool operator<(const TMarca &o) const
    {
        return hash != o.hash ? hash < o.hash : tempo < o.tempo;
    }
    bool operator==(const TMarca &o) const { return hash == o.hash && tempo == o.tempo; }
};

// Frames to seconds and back.
inline double SegundosDoQuadro(double quadro)
{
    return quadro * PassoQuadro / TaxaImpressao;
}

// Fingerprints audio fed in blocks, with memory that does not grow with its
// length but for the marks themselves.
class TCalculoImpressao
{
public:
    TCalculoImpressao();
    ~TCalculoImpressao();
    TCalculoImpressao(const TCalculoImpressao &) = delete;
    TCalculoImpressao &operator=(const TCalculoImpressao &) = delete;

    // Samples at TaxaImpressao, -1..1.
    void alimentar(const float *amostras, std::size_t n);
    // Ends the audio; the marks sorted by hash, and into `envelope` (when
    // given) the measure's envelope of the same frames.
    std::vector<TMarca> concluir(conferencia::TQuadrosEnvelope *envelope = nullptr);

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

// The whole fingerprint of audio held in memory.
std::vector<TMarca> Impressao(const std::vector<float> &amostras);

} // namespace escuta
