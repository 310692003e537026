#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Short test recordings for the engine's own tests: a deterministic signal
// (a tone sweeping with the sample index plus a little noise, so that a shift
// of one sample shows) encoded by the system's lame with its info tag.
namespace sinalteste {

// Path of the encoder the build links beside the executables.
QString caminhoLame();

// Writes `segundos` seconds at `taxa` Hz with `canais` channels to `arquivo`.
// Throws std::runtime_error when lame fails.
void gerarMp3(const QString &arquivo, double segundos, int taxa, int canais);

// The whole decoded stream as interleaved stereo 16-bit samples.
std::vector<std::int16_t> decodificar(const QString &arquivo);

// Largest absolute difference between two equally long sample runs.
int diferencaMaxima(const std::int16_t *a, const std::int16_t *b, std::size_t n);

} // namespace sinalteste
