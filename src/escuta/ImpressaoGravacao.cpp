/*
 * Fingerprints a recording in one pass: decoded blocks go through the resampler into a reused
 * buffer and on to the fingerprint calculation, so the audio is never held whole. A failed read or
 * conversion gives no partial result.
 */
#include "escuta/ImpressaoGravacao.h"

#include "conferencia/DecodificacaoMono.h"
#include "conferencia/ReamostradorConferencia.h"

#include <array>

namespace escuta {

// `motivo` must not be null, as the failure paths write through it.
std::optional<TImpressaoGravacao> ImpressaoDaGravacao(const QString &caminho, QString *motivo)
{
    const auto mono = conferencia::TDecodificacaoMono::Abrir(caminho, true, motivo);
    if (!mono)
        return std::nullopt;
    TCalculoImpressao calculo;
    conferencia::TAmostras convertidas;
    conferencia::TReamostradorConferencia reamostrador(mono->taxa(), convertidas);
    std::array<float, 16384> bloco{};
    std::int64_t lidas = 0;
    const auto entrega = [&](const float *x, std::size_t n) {
        if (!reamostrador.acrescenta(x, n))
            return false;
        calculo.alimentar(convertidas.data(), convertidas.size());
        convertidas.clear();
        return true;
    };
    for (;;) {
        const std::int64_t n = mono->ler(bloco.data(), bloco.size());
        if (n < 0) {
            *motivo = mono->erro();
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (!entrega(bloco.data(), std::size_t(n))) {
            *motivo = QStringLiteral("falha ao converter a taxa de amostragem");
            return std::nullopt;
        }
        lidas += n;
    }
    // The empty last call draws out what the resampler still holds, so it must come before
    // concluir.
    if (!entrega(nullptr, 0)) {
        *motivo = QStringLiteral("falha ao converter a taxa de amostragem");
        return std::nullopt;
    }
    TImpressaoGravacao g;
    g.marcas = calculo.concluir(&g.envelope);
    // Counted in samples as decoded, before conversion: 110250 at 11025 Hz give 10 s.
    g.segundos = double(lidas) / mono->taxa();
    g.abertura = mono->abertura();
    return g;
}

} // namespace escuta
