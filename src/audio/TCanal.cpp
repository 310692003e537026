/*
 * Opens a recording through libmpg123 and serves it as 16-bit stereo bytes, with seeking and one
 * position callback. StreamCreateFile runs the decoder twice over the file: first to examine it,
 * then to reopen it with the trimming and patches the examination produced. After that,
 * SetPosition and GetData share the position, the active and failed flags and the sync's armed
 * flag. GetData shortens its reads so that they end exactly on the sync or on the last exact
 * position. Outcomes go out through SetError.
 */
#include "audio/TCanal.h"

#include "audio/Motor.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace audio {

namespace {
// Dividing by this and multiplying back drops a partial frame: 4099 bytes become 4096.
constexpr std::uint64_t kBytesPorAmostra = 4; // 16-bit stereo
}

TCanal::TCanal() = default;

TCanal::~TCanal() = default;

std::unique_ptr<TCanal> TCanal::StreamCreateFile(const QString &caminho, Leitor leitor,
                                                 QString *motivo)
{
    std::unique_ptr<TCanal> canal(new TCanal);
    canal->m_caminho = caminho;
    const auto falhar = [&](int erro, const QString &porque) {
        if (motivo)
            *motivo = porque;
        SetError(erro);
        return nullptr;
    };

    canal->m_exame =
        gravacao::Examinar(canal->m_mpg, caminho, gravacao::TProfundidade::Quadros, nullptr);
    const gravacao::TExame &exame = canal->m_exame;
    if (!exame.aberto)
        return falhar(ERROR_FILEOPEN, exame.motivo);
    if (!exame.legivel)
        return falhar(ERROR_FILEFORM, exame.motivo);
    // Again, with the damage replaced by silence.
    const auto modo =
        leitor == Leitor::Bufferizado ? TMpg123::Leitor::Bufferizado : TMpg123::Leitor::Padrao;
    canal->m_mpg.aparar(exame.aparado);
    if (!canal->m_mpg.abre(caminho, modo, exame.remendos))
        return falhar(ERROR_FILEOPEN, QStringLiteral("o arquivo não pode ser lido"));
    mpg123_handle *mh = canal->m_mpg.get();

    long taxa = 0;
    int canais = 0, codificacao = 0;
    mpg123_frameinfo info{};
    // A rate of zero is refused here because Bytes2Seconds divides by it.
    if (mpg123_getformat(mh, &taxa, &canais, &codificacao) != MPG123_OK ||
        mpg123_info(mh, &info) != MPG123_OK || taxa <= 0)
        return falhar(ERROR_FILEFORM, QStringLiteral("não é áudio MPEG"));
    canal->m_info.freq = static_cast<int>(taxa);
    canal->m_info.origChans = info.mode == MPG123_M_MONO ? 1 : 2;
    if (motivo)
        motivo->clear();
    SetError(OK);
    return canal;
}

std::uint64_t TCanal::Seconds2Bytes(double segundos) const
{
    if (segundos <= 0)
        return 0;
    // Floors to a whole frame before scaling, so the result is a multiple of 4: 0.5 s at 44100 Hz
    // gives 22050 frames, 88200 bytes.
    return static_cast<std::uint64_t>(std::floor(segundos * m_info.freq)) * kBytesPorAmostra;
}

double TCanal::Bytes2Seconds(std::uint64_t bytes) const
{
    return static_cast<double>(bytes / kBytesPorAmostra) / m_info.freq;
}

std::uint64_t TCanal::GetLength()
{
    SetError(OK);
    return static_cast<std::uint64_t>(m_exame.amostras) * kBytesPorAmostra;
}

std::uint64_t TCanal::GetExactLength() const
{
    return static_cast<std::uint64_t>(m_exame.amostrasExatas()) * kBytesPorAmostra;
}

bool TCanal::SetPosition(std::uint64_t bytes)
{
    const std::uint64_t amostra = bytes / kBytesPorAmostra;
    // The end itself is a valid target. This test precedes the exact-length one, so a position
    // past the end reports ERROR_POSITION even in a damaged recording.
    if (amostra * kBytesPorAmostra > GetLength()) {
        SetError(ERROR_POSITION);
        return false;
    }
    if (amostra * kBytesPorAmostra > GetExactLength()) {
        SetError(ERROR_FILEFORM);
        return false;
    }
    const off_t alcancada = m_mpg.posiciona(static_cast<off_t>(amostra));
    if (alcancada < 0 || static_cast<std::uint64_t>(alcancada) != amostra) {
        SetError(ERROR_POSITION);
        return false;
    }
    m_posicao = amostra * kBytesPorAmostra;
    m_ativo = true;
    m_falhou = false;
    // Going back to or before the sync arms it again after it fired; going past it disarms it,
    // which keeps the subtraction in GetData from wrapping.
    m_syncArmado = m_sync && m_posSync >= m_posicao;
    SetError(OK);
    return true;
}

int TCanal::SetSync(std::uint64_t bytes, TSyncProc proc)
{
    if (!proc) {
        SetError(ERROR_ILLPARAM);
        return 0;
    }
    // Rounded down to a frame, since reads advance by whole frames and must be able to land on it.
    m_posSync = bytes / kBytesPorAmostra * kBytesPorAmostra;
    m_sync = std::move(proc);
    m_syncArmado = m_posSync >= m_posicao;
    SetError(OK);
    return 1;
}

void TCanal::Stop()
{
    m_ativo = false;
    SetError(OK);
}

void TCanal::dispararSyncSeAlcancado()
{
    if (m_syncArmado && m_posicao >= m_posSync) {
        // Disarmed before the call, so that a procedure that seeks back can arm it again without
        // that being undone here.
        m_syncArmado = false;
        m_sync(1, *this, m_posSync);
    }
}

std::int64_t TCanal::GetData(void *destino, std::uint32_t bytes)
{
    // Tested before m_ativo, so a failed channel keeps answering ERROR_FILEFORM, not ERROR_ENDED,
    // until SetPosition clears the flag.
    if (m_falhou) {
        m_ativo = false;
        SetError(ERROR_FILEFORM);
        return -1;
    }
    if (!m_ativo) {
        SetError(ERROR_ENDED);
        return -1;
    }
    dispararSyncSeAlcancado(); // a sync at the very position we stand on
    if (!m_ativo) {
        SetError(OK);
        return 0;
    }
    std::uint64_t limite = bytes / kBytesPorAmostra * kBytesPorAmostra;
    // At position 1000 with the sync at 1400, a request for 4096 bytes reads 400.
    if (m_syncArmado)
        limite = std::min(limite, m_posSync - m_posicao);
    // Past a damage of unknown length no sample is where it should be.
    const std::uint64_t exato = GetExactLength();
    if (exato < GetLength()) {
        if (m_posicao >= exato) {
            m_falhou = true;
            m_ativo = false;
            SetError(ERROR_FILEFORM);
            return -1;
        }
        limite = std::min(limite, exato - m_posicao);
    }

    auto *saida = static_cast<unsigned char *>(destino);
    std::uint64_t lidos = 0;
    while (lidos < limite) {
        size_t feito = 0;
        const int r = m_mpg.ler(saida + lidos, limite - lidos, &feito);
        // Counted before the result is examined, so bytes delivered along with an end or an error
        // are kept.
        lidos += feito;
        if (r == MPG123_DONE) {
            m_ativo = false;
            break;
        }
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            m_falhou = true; // reported now when nothing was read, else by the next call
            break;
        }
    }
    m_posicao += lidos;
    // A procedure that stops the channel here does not discard this read: its bytes are still
    // returned, and the next call gives ERROR_ENDED.
    dispararSyncSeAlcancado();
    if (lidos == 0 && m_falhou) {
        m_ativo = false;
        SetError(ERROR_FILEFORM);
        return -1;
    }
    if (lidos == 0 && !m_ativo) {
        SetError(ERROR_ENDED);
        return -1;
    }
    SetError(OK);
    return static_cast<std::int64_t>(lidos);
}

void PararCanal(int, TCanal &canal, std::uint64_t)
{
    canal.Stop();
}

} // namespace audio
