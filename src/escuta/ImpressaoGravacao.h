#pragma once

#include "conferencia/DecodificacaoMono.h"
#include "escuta/Impressao.h"

#include <QString>

#include <optional>
#include <vector>

// A recording's fingerprint, from its audio decoded cheaply: libmpg123 gives
// one channel (the channels mixed, as the measure hears them) at a quarter
// (or half) of the file's rate, which costs a
// fraction of full decoding and keeps the band the peaks come from. Damage
// is decoded as silence of the audio it cost (gravacao::Examinar), so that
// every mark keeps its place; the audio after a damage of unknown length is
// left out, as its time is not known.
namespace escuta {

struct TImpressaoGravacao
{
    std::vector<TMarca> marcas; // sorted by hash
    double segundos = 0;        // audio fingerprinted
    // The measure's envelope of the same audio, when made now (the index
    // keeps it and reads it back by pieces: TIndiceImpressoes::envelope).
    conferencia::TQuadrosEnvelope envelope;
    // What opening the recording found (its exam, its frames' places), when
    // made now: the index keeps it, so that the measure opens the recording
    // and seeks in it without walking its frames.
    std::optional<conferencia::TAbertura> abertura;
};

// nullopt, with the reason in `motivo`, when the recording cannot be read.
std::optional<TImpressaoGravacao> ImpressaoDaGravacao(const QString &caminho, QString *motivo);

} // namespace escuta
