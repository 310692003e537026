// The decoding path through the one libmpg123 wrapper, on short inputs: a
// recording through the channel (whole, then from a position) and through
// the cheap mono decoding of the audio check and the index, and a material
// through LerMaterial (MP3 or WAV, told by its first bytes).
#include "ApoioFuzz.h"

#include "audio/Motor.h"
#include "audio/TCanal.h"
#include "conferencia/AudioConferencia.h"
#include "conferencia/DecodificacaoMono.h"

#include <cmath>
#include <vector>

namespace {

// As in FuzzQuadrosMpeg: at most 24 sample frames a byte.
std::uint64_t BytesDecodificadosMaximos(std::size_t tamanho)
{
    // A sample frame is 4 bytes, and one more MPEG frame of 1152 is allowed on top. An input of
    // 100 bytes gives 104 * 96 + 4608 = 14592 bytes.
    return (std::uint64_t(tamanho) + 4) * 24 * 4 + 1152 * 4;
}

// Reads the channel to its end in large blocks, then seeks back and reads up to a sync, comparing
// the reported position with the bytes received.
void ConferirCanal(const QString &caminho, std::size_t tamanho)
{
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    QString motivo;
    auto canal =
        audio::TCanal::StreamCreateFile(caminho, audio::TCanal::Leitor::Bufferizado, &motivo);
    // Refusing the input is a valid outcome, but only with one of these two codes and a reason in
    // `motivo`.
    if (!canal) {
        const int codigo = audio::ErrorGetCode();
        EXIGIR(codigo == audio::ERROR_FILEFORM || codigo == audio::ERROR_FILEOPEN,
               d + ": " + QString::number(codigo));
        EXIGIR(!motivo.isEmpty(), d);
        return;
    }
    const std::uint64_t total = canal->GetLength();
    EXIGIR(total % 4 == 0 && total <= BytesDecodificadosMaximos(tamanho),
           d + ": " + QString::number(total));
    EXIGIR(canal->GetExactLength() <= total, d);

    // 80004 is a multiple of 4, so a full block still ends on a whole sample frame.
    std::vector<char> bloco(80004);
    std::uint64_t lidos = 0;
    for (int voltas = 0; canal->IsActive(); ++voltas) {
        // Turns a channel that stays active without ever finishing into a finding instead of an
        // endless loop.
        EXIGIR(voltas < 100000, d);
        const std::int64_t n = canal->GetData(bloco.data(), std::uint32_t(bloco.size()));
        if (n < 0)
            break;
        EXIGIR(n % 4 == 0 && std::uint64_t(n) <= bloco.size(), d);
        lidos += std::uint64_t(n);
        EXIGIR(canal->GetPosition() == lidos, d);
    }
    EXIGIR(lidos <= total, d + QStringLiteral(": %1 read of %2").arg(lidos).arg(total));
    // Only when the exact length covers the whole total must a short read be explained by
    // ERROR_FILEFORM.
    if (canal->GetExactLength() == total)
        EXIGIR(lidos == total || audio::ErrorGetCode() == audio::ERROR_FILEFORM,
               d + QStringLiteral(": %1 read of %2").arg(lidos).arg(total));

    // From the middle of what is exact, to a sync at its end.
    const std::uint64_t meio = canal->GetExactLength() / 8 * 4;
    // Dividing by 8 before multiplying by 4 keeps the position on a whole sample frame: 1004 gives
    // 125 * 4 = 500. A refused seek just skips this part.
    if (canal->SetPosition(meio)) {
        EXIGIR(canal->GetPosition() == meio, d);
        // The sync must stop the channel at the exact length, even when a read of 4608 bytes asks
        // for more than is left.
        canal->SetSync(canal->GetExactLength(), audio::PararCanal);
        while (canal->IsActive() && canal->GetData(bloco.data(), 4608) >= 0)
            EXIGIR(canal->GetPosition() <= canal->GetExactLength(), d);
    }
}

// All that it tells, at its reduced rate, unless the decoder fails or a
// damage of unknown length comes first; never more.
void ConferirMono(const QString &caminho, std::size_t tamanho)
{
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    QString motivo;
    const auto mono = conferencia::TDecodificacaoMono::Abrir(caminho, true, &motivo);
    if (!mono) {
        EXIGIR(!motivo.isEmpty(), d);
        return;
    }
    EXIGIR(mono->amostrasExatas() <= mono->amostras() &&
               std::uint64_t(mono->amostras()) * 4 <= BytesDecodificadosMaximos(tamanho),
           d);
    std::vector<float> bloco(20001);
    std::int64_t lidas = 0;
    bool falhou = false;
    for (int voltas = 0;; ++voltas) {
        EXIGIR(voltas < 100000, d);
        const std::int64_t n = mono->ler(bloco.data(), bloco.size());
        if (n < 0) {
            falhou = true;
            break;
        }
        if (n == 0)
            break;
        EXIGIR(std::size_t(n) <= bloco.size(), d);
        for (std::int64_t i = 0; i < n; ++i)
            EXIGIR(std::isfinite(bloco[std::size_t(i)]), d);
        lidas += n;
    }
    EXIGIR(lidas <= mono->amostrasExatas(),
           d + QStringLiteral(": %1 read of %2").arg(lidas).arg(mono->amostrasExatas()));
    // As the channel: past a damage of unknown length nothing is promised.
    if (!falhou && mono->amostrasExatas() == mono->amostras())
        EXIGIR(lidas == mono->amostrasExatas(),
               d + QStringLiteral(": %1 read of %2").arg(lidas).arg(mono->amostrasExatas()));
}

void ConferirMaterial(const QString &caminho, std::size_t tamanho)
{
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    const conferencia::TMaterial m = conferencia::LerMaterial(caminho);
    // Exactly one of the two is filled: samples without a reason, or a reason without samples.
    EXIGIR(m.amostras.empty() != m.motivo.isEmpty(), d + ": " + m.motivo);
    EXIGIR(m.amostras.size() <=
               std::size_t(conferencia::SegundosMaximosMaterial) * conferencia::TaxaConferencia,
           d);
    for (const float a : m.amostras)
        EXIGIR(std::isfinite(a), d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QString caminho = fuzz::GravarArquivo(QStringLiteral("material.mp3"), dados, tamanho);
    fuzz::TMedidaMemoria memoria;
    ConferirCanal(caminho, tamanho);
    ConferirMono(caminho, tamanho);
    ConferirMaterial(caminho, tamanho);
    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 512, 24 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
