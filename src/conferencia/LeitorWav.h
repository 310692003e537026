#pragma once

#include "conferencia/AudioConferencia.h"

#include <QByteArray>

#include <optional>

namespace conferencia {

// True when the bytes open a RIFF/WAVE file.
bool EhWav(const QByteArray &inicio);

// The audio of a RIFF/WAVE file mixed to one channel: integer PCM of 8, 16,
// 24 or 32 bits or 32/64-bit float, plain or in the extensible layout.
// nullopt for any other coding or a file cut before its data.
std::optional<TPcmMono> LerWav(const QByteArray &arquivo);

} // namespace conferencia
