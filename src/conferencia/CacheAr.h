#pragma once

#include "conferencia/AudioConferencia.h"
#include "conferencia/DecodificacaoMono.h"
#include "conferencia/EnvelopeEspectral.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace conferencia {

// Air decoded once for many windows: the audio check's rows lie near each
// other in time and look again without a sounding another row took, so
// their windows ask for much the same air. Per recording the last span
// decoded is kept, with its decoder standing at the span's end, so that a
// window that begins inside it (or a little after it) decodes only what is
// new, and one further on is a seek of a decoder already open. Bounded:
// GravacoesGuardadas recordings, SegundosGuardados each beyond the window
// asked for.
class TCacheAr
{
public:
    static constexpr int GravacoesGuardadas = 3;
    static constexpr double SegundosGuardados = 300;

    TCacheAr();
    ~TCacheAr();
    TCacheAr(const TCacheAr &) = delete;
    TCacheAr &operator=(const TCacheAr &) = delete;

    // Seconds `de` to `ate` of an MP3 recording as DecodificarTrecho gives them.
    std::optional<TAmostras> trecho(const QString &caminho, double de, double ate);

    // What the archive's index keeps of the recordings: frames `de` to `ate`
    // of a recording's envelope, and what opening it found (it is then
    // opened and sought without walking its frames); nullopt when not kept.
    struct TIndiceAr
    {
        std::function<std::optional<TTrechoEnvelope>(const QString &caminho, std::int64_t de,
                                                     std::int64_t ate)>
            envelope;
        std::function<std::optional<TAbertura>(const QString &caminho)> abertura;
    };
    void usarIndice(TIndiceAr indice) { m_indice = std::move(indice); }

    // The stretch `de` to `ate` as the measure reads it: the envelope's
    // frames (on the recording's own grid) that begin in it, kept or made
    // from its audio, which then comes too. Read as trecho reads, with its
    // failures.
    struct TParte
    {
        double inicio = 0; // seconds (as trecho counts them) where the first frame begins
        TQuadrosEnvelope envelope;
        std::optional<TAmostras> amostras; // from `inicio`, when decoded
    };
    std::optional<TParte> parte(const QString &caminho, double de, double ate);

private:
    struct TEntrada;
    TEntrada *entrada(const QString &caminho);
    void descartar(const TEntrada *e);

    std::vector<std::unique_ptr<TEntrada>> m_entradas; // the most recent last
    TIndiceAr m_indice;
};

} // namespace conferencia
