#pragma once

#include "conferencia/AudioConferencia.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

namespace conferencia {

// True when the bytes open a RIFF/WAVE file.
bool EhWav(const QByteArray &inicio);

// What a RIFF/WAVE file's header says of its samples.
struct TFormatoWav
{
    quint16 codigo = 0; // 1 integer PCM, 3 float (the extensible layout resolved)
    quint16 canais = 0;
    quint32 taxa = 0;
    quint16 bits = 0;
    qint64 inicioDados = 0; // byte of the first sample
    qint64 bytesDados = 0;  // of the data chunk, as far as the file holds it

    int bytesPorQuadro() const { return bits / 8 * canais; }
    qint64 quadros() const { return bytesDados / bytesPorQuadro(); }
    double segundos() const { return taxa ? double(quadros()) / taxa : 0; }
};

// The header of a RIFF/WAVE file read from `arquivo` (seekable), chunk by
// chunk, up to the start of its samples; `arquivo` is left there. Integer
// PCM of 8, 16, 24 or 32 bits or 32/64-bit float, plain or in the extensible
// layout. nullopt, with the reason, for any other coding or a file cut
// before its data. Nothing of the samples is read.
std::optional<TFormatoWav> LerFormatoWav(QIODevice &arquivo, QString *motivo = nullptr);

// `quadros` frames (at most QuadrosPorBloco) from the current position of
// `arquivo`, mixed to one channel into `mono`; the frames read, fewer at the
// end of the file.
inline constexpr qint64 QuadrosPorBloco = 4096;
qint64 LerQuadrosWav(QIODevice &arquivo, const TFormatoWav &formato, float *mono, qint64 quadros);

// The audio of a whole RIFF/WAVE file in memory, mixed to one channel.
std::optional<TPcmMono> LerWav(const QByteArray &arquivo);

} // namespace conferencia
