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

namespace {

const soxr_io_spec_t EntradaSaidaFloat = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
// Medium quality: the check needs a clean band up to ~5 kHz, not a hi-fi filter.
const soxr_quality_spec_t Qualidade = soxr_quality_spec(SOXR_MQ, 0);

// libsoxr fed block by block, so that a long stretch of air never sits in
// memory at its own rate (fresh pages of that size cost more than the filter).
class TReamostrador
{
public:
    TReamostrador(int taxa, TAmostras &saida) : m_saida(saida)
    {
        if (taxa != TaxaConferencia)
            m_soxr = soxr_create(taxa, TaxaConferencia, 1, &m_erro, &EntradaSaidaFloat, &Qualidade,
                                 nullptr);
    }
    ~TReamostrador() { soxr_delete(m_soxr); }
    TReamostrador(const TReamostrador &) = delete;
    TReamostrador &operator=(const TReamostrador &) = delete;

    // A null block flushes what the filter still holds.
    bool acrescenta(const float *bloco, size_t n)
    {
        if (m_erro)
            return false;
        if (!m_soxr) {
            if (bloco)
                m_saida.insert(m_saida.end(), bloco, bloco + n);
            return true;
        }
        size_t usados = 0;
        do {
            const size_t antes = m_saida.size();
            m_saida.resize(antes + 2 * n + 4096);
            size_t feitos = 0, consumidos = 0;
            m_erro =
                soxr_process(m_soxr, bloco ? bloco + usados : nullptr, bloco ? n - usados : 0,
                             &consumidos, m_saida.data() + antes, m_saida.size() - antes, &feitos);
            m_saida.resize(antes + feitos);
            usados += consumidos;
            if (!bloco && feitos == 0)
                break;
        } while (!m_erro && (bloco ? usados < n : true));
        return !m_erro;
    }

private:
    TAmostras &m_saida;
    soxr_t m_soxr = nullptr;
    soxr_error_t m_erro = nullptr;
};

} // namespace

TAmostras ReamostrarParaConferencia(const TPcmMono &pcm)
{
    TAmostras saida;
    saida.reserve(pcm.amostras.size() * TaxaConferencia / std::max(1, pcm.taxa) + 1);
    TReamostrador r(pcm.taxa, saida);
    if (!r.acrescenta(pcm.amostras.data(), pcm.amostras.size()) || !r.acrescenta(nullptr, 0))
        return {};
    return saida;
}

std::optional<TAmostras> DecodificarTrecho(const QString &caminho, double de, double ate)
{
    auto canal = audio::TCanal::StreamCreateFile(caminho);
    if (!canal)
        return std::nullopt;
    TAmostras saida;
    if (de > 0 && !canal->SetPosition(canal->Seconds2Bytes(de))) {
        // Past a damage of unknown length no position can be trusted.
        if (audio::ErrorGetCode() == audio::ERROR_FILEFORM)
            return std::nullopt;
        return saida; // the recording ends before the stretch
    }
    saida.reserve(static_cast<size_t>(std::clamp(ate - de, 0.0, 600.0) * TaxaConferencia) + 1);
    TReamostrador reamostrador(canal->GetInfo().freq, saida);
    const std::uint64_t fim = canal->Seconds2Bytes(ate);
    std::array<std::int16_t, 16384> bloco; // interleaved stereo
    std::array<float, 8192> mono;
    while (canal->IsActive() && canal->GetPosition() < fim) {
        const std::uint64_t falta = fim - canal->GetPosition();
        const auto pedir =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(falta, sizeof(bloco)));
        const std::int64_t lidos = canal->GetData(bloco.data(), pedir);
        if (lidos < 0)
            break;
        const auto quadros = static_cast<size_t>(lidos / 4);
        for (size_t i = 0; i < quadros; ++i)
            mono[i] = (bloco[2 * i] + bloco[2 * i + 1]) / 65536.0f;
        if (!reamostrador.acrescenta(mono.data(), quadros))
            return std::nullopt;
    }
    // A decoding error in the middle of the stretch is not a recording to trust.
    if (audio::ErrorGetCode() == audio::ERROR_FILEFORM || !reamostrador.acrescenta(nullptr, 0))
        return std::nullopt;
    return saida;
}

std::optional<TAmostras> LerMaterial(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (EhWav(arquivo.peek(12))) {
        const auto pcm = LerWav(arquivo.readAll());
        if (!pcm)
            return std::nullopt;
        return ReamostrarParaConferencia(*pcm);
    }
    arquivo.close();
    auto amostras = DecodificarTrecho(caminho, 0, 24.0 * 3600);
    if (!amostras || amostras->empty())
        return std::nullopt;
    return amostras;
}

} // namespace conferencia
