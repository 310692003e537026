#pragma once

#include <QString>

#include <optional>
#include <vector>

// Audio as the spot check compares it: one channel at 11,025 Hz, samples
// -1..1. A quarter of the usual 44.1 kHz keeps the speech and the tones that
// tell spots apart and makes the correlation sixteen times cheaper.
namespace conferencia {

inline constexpr int TaxaConferencia = 11025;
// A quarter of a sample, added to a place given in seconds so that the
// sample it names is not lost to rounding.
inline constexpr double QuartoDeAmostra = 0.25 / TaxaConferencia;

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
// decoded, or the stretch lies past a damage of unknown length. A recording
// that does not declare its encoder delay (low-bitrate loggers) is read as
// LAME makes it, the usual delay dropped.
std::optional<TAmostras> DecodificarTrecho(const QString &caminho, double de, double ate);

// A material is a spot: files beyond these bounds are no material, and are
// never read whole (a WAV header may claim anything).
inline constexpr int SegundosMaximosMaterial = 180;
inline constexpr int TaxaMinimaMaterial = 8000;
inline constexpr int TaxaMaximaMaterial = 192000;
inline constexpr int CanaisMaximosMaterial = 8;
inline constexpr qint64 BytesMaximosMp3 = 32 * 1024 * 1024; // 180 s at 320 kbit/s is 7 MB

// A material this much shorter than its spot is no proof of it: a few
// samples match anything. Under a second, or under half the logged length.
inline constexpr qint64 DuracaoMinimaMaterialMs = 1000;
// The reason ("arquivo curto demais ...") when `materialMs` is too short for
// a spot logged at `logadoMs` (0: unknown); empty when it will do.
QString MotivoMaterialCurto(qint64 materialMs, qint64 logadoMs);

struct TMaterial
{
    TAmostras amostras; // at TaxaConferencia; empty when there is no audio
    QString motivo;     // why there is none
};

// A material's whole audio at TaxaConferencia: a RIFF/WAVE file (PCM or
// float) or MPEG audio, told by its first bytes. The file is opened under
// `pasta` (by default its own folder) without leaving it through a link,
// never blocking, and must be a regular file; then it must keep to the
// bounds above. Otherwise, or when it cannot be decoded, no audio and the
// reason.
TMaterial LerMaterial(const QString &caminho, const QString &pasta = {});

} // namespace conferencia
