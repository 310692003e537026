#include "conferencia/AudioConferencia.h"

#include "audio/Motor.h"
#include "audio/TCanal.h"
#include "conferencia/LeitorWav.h"

#include <QFile>

#include <soxr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace conferencia {

TAmostras ParaTaxaConferencia(const TPcmMono &pcm)
{
    if (pcm.taxa == TaxaConferencia || pcm.amostras.empty())
        return pcm.amostras;
    const double razao = double(TaxaConferencia) / pcm.taxa;
    TAmostras saida(static_cast<size_t>(std::llround(pcm.amostras.size() * razao)));
    // Medium quality: the check needs a clean band up to ~5 kHz, not a hi-fi filter.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t qualidade = soxr_quality_spec(SOXR_MQ, 0);
    size_t feitas = 0;
    const soxr_error_t erro =
        soxr_oneshot(pcm.taxa, TaxaConferencia, 1, pcm.amostras.data(), pcm.amostras.size(),
                     nullptr, saida.data(), saida.size(), &feitas, &io, &qualidade, nullptr);
    if (erro)
        return {};
    saida.resize(feitas);
    return saida;
}

std::optional<TPcmMono> DecodificaTrecho(const QString &caminho, double de, double ate)
{
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    if (!canal)
        return std::nullopt;
    TPcmMono pcm;
    pcm.taxa = canal->GetInfo().freq;
    if (de > 0 && !canal->SetPosition(canal->Seconds2Bytes(de)))
        return pcm; // the recording ends before the stretch
    const std::uint64_t fim = canal->Seconds2Bytes(ate);
    pcm.amostras.reserve(static_cast<size_t>(std::clamp(ate - de, 0.0, 600.0) * pcm.taxa) + 1);
    std::array<std::int16_t, 16384> bloco; // interleaved stereo
    while (canal->IsActive() && canal->GetPosition() < fim) {
        const std::uint64_t falta = fim - canal->GetPosition();
        const auto pedir =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(falta, sizeof(bloco)));
        const std::int64_t lidos = canal->GetData(bloco.data(), pedir);
        if (lidos < 0)
            break;
        for (std::int64_t i = 0; i + 1 < lidos / 2; i += 2)
            pcm.amostras.push_back((bloco[i] + bloco[i + 1]) / 65536.0f);
    }
    // A decoding error in the middle of the stretch is not a recording to trust.
    if (audio::ErrorGetCode() == audio::ERROR_FILEFORM)
        return std::nullopt;
    return pcm;
}

std::optional<TAmostras> LeMaterial(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (EhWav(arquivo.peek(12))) {
        const auto pcm = LeWav(arquivo.readAll());
        if (!pcm)
            return std::nullopt;
        return ParaTaxaConferencia(*pcm);
    }
    arquivo.close();
    const auto pcm = DecodificaTrecho(caminho, 0, 24.0 * 3600);
    if (!pcm || pcm->amostras.empty())
        return std::nullopt;
    return ParaTaxaConferencia(*pcm);
}

} // namespace conferencia
