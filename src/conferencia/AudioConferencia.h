#pragma once

#include <QString>

#include <optional>
#include <vector>

// Audio as the spot check compares it: one channel at 11,025 Hz, samples
// -1..1. A quarter of the usual 44.1 kHz keeps the speech and the tones that
// tell spots apart and makes the correlation sixteen times cheaper.
namespace conferencia {

inline constexpr int TaxaConferencia = 11025;

using TAmostras = std::vector<float>;

// Mono audio at its own rate, before the change to TaxaConferencia.
struct TPcmMono
{
    int taxa = 0;
    TAmostras amostras;
};

// To TaxaConferencia (libsoxr); the length becomes n × 11025 / taxa.
TAmostras ReamostrarParaConferencia(const TPcmMono &pcm);

// Seconds `de` to `ate` of an MP3 recording (gapless, exact to the sample;
// up to its end when it ends earlier), through the program's decoding
// channel, at TaxaConferencia. nullopt when the file cannot be opened or
// decoded, or the stretch lies past a damage of unknown length.
std::optional<TAmostras> DecodificarTrecho(const QString &caminho, double de, double ate);

// A material's whole audio at TaxaConferencia: a RIFF/WAVE file (PCM or
// float) or MPEG audio, told by its first bytes. nullopt when it cannot be read.
std::optional<TAmostras> LerMaterial(const QString &caminho);

} // namespace conferencia
