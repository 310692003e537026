#include "audio/TCanal.h"

#include "archive/CacheDuracoes.h"
#include "audio/LeitorBufferizado.h"
#include "audio/Motor.h"
#include "audio/TEncoder.h"

#include <QFile>
#include <QFileInfo>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace audio {

namespace {
constexpr std::uint64_t kBytesPorAmostra = 4; // 16-bit stereo
}

void TCanal::Mpg123Deleter::operator()(mpg123_handle_struct *h) const
{
    mpg123_close(h);
    mpg123_delete(h);
}

TCanal::TCanal() = default;

TCanal::~TCanal()
{
    if (m_encoder)
        m_encoder->m_canal = nullptr;
}

std::unique_ptr<TCanal> TCanal::StreamCreateFile(const QString &caminho, Leitor leitor)
{
    std::unique_ptr<TCanal> canal(new TCanal);
    canal->m_caminho = caminho;

    if (leitor == Leitor::Bufferizado) {
        canal->m_leitor = std::make_unique<TLeitorBufferizado>();
        if (!canal->m_leitor->abrir(caminho)) {
            SetError(ERROR_FILEOPEN);
            return nullptr;
        }
    } else if (!QFileInfo(caminho).isFile()) {
        SetError(ERROR_FILEOPEN);
        return nullptr;
    }

    int erro = MPG123_OK;
    canal->m_mh.reset(mpg123_new(nullptr, &erro));
    if (!canal->m_mh) {
        SetError(ERROR_MEM);
        return nullptr;
    }
    mpg123_handle *mh = canal->m_mh.get();
    // Exact positions need gapless decoding, no resampling and no guessed seeks.
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    mpg123_format_none(mh);
    const long *taxas = nullptr;
    size_t nTaxas = 0;
    mpg123_rates(&taxas, &nTaxas);
    for (size_t i = 0; i < nTaxas; ++i)
        mpg123_format(mh, taxas[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

    int aberto;
    if (leitor == Leitor::Bufferizado) {
        mpg123_replace_reader_handle(mh, &TLeitorBufferizado::lerCallback,
                                     &TLeitorBufferizado::posicionarCallback, nullptr);
        aberto = mpg123_open_handle(mh, canal->m_leitor.get());
    } else {
        aberto = mpg123_open(mh, QFile::encodeName(caminho).constData());
    }
    if (aberto != MPG123_OK) {
        SetError(ERROR_FILEOPEN);
        return nullptr;
    }

    long taxa = 0;
    int canais = 0, codificacao = 0;
    mpg123_frameinfo info {};
    if (mpg123_getformat(mh, &taxa, &canais, &codificacao) != MPG123_OK
        || mpg123_info(mh, &info) != MPG123_OK || taxa <= 0) {
        SetError(ERROR_FILEFORM);
        return nullptr;
    }
    canal->m_info.freq = static_cast<int>(taxa);
    canal->m_info.origChans = info.mode == MPG123_M_MONO ? 1 : 2;
    SetError(OK);
    return canal;
}

std::uint64_t TCanal::Seconds2Bytes(double segundos) const
{
    if (segundos <= 0)
        return 0;
    return static_cast<std::uint64_t>(std::floor(segundos * m_info.freq)) * kBytesPorAmostra;
}

double TCanal::Bytes2Seconds(std::uint64_t bytes) const
{
    return static_cast<double>(bytes / kBytesPorAmostra) / m_info.freq;
}

std::uint64_t TCanal::GetLength()
{
    if (m_comprimento < 0) {
        mpg123_handle *mh = m_mh.get();
        long exato = 0;
        double ignorado = 0;
        TCacheDuracoes *cache = TCacheDuracoes::DoPrograma();
        std::optional<std::int64_t> guardadas;
        // Without an info tag the library's length is a guess from the
        // file's size, even when it calls its positions accurate.
        long atraso = -1;
        mpg123_getstate(mh, MPG123_ENC_DELAY, &atraso, &ignorado);
        if (mpg123_getstate(mh, MPG123_ACCURATE, &exato, &ignorado) != MPG123_OK || !exato || atraso < 0) {
            // The length the header reader counted before, or count the
            // frames once, then come back.
            if (cache)
                guardadas = cache->amostras(QFileInfo(m_caminho));
            if (!guardadas) {
                mpg123_scan(mh);
                mpg123_seek(mh, static_cast<off_t>(m_posicao / kBytesPorAmostra), SEEK_SET);
                if (cache && mpg123_length(mh) >= 0)
                    cache->guardar(QFileInfo(m_caminho), mpg123_length(mh));
            }
        }
        const off_t amostras = guardadas ? off_t(*guardadas) : mpg123_length(mh);
        m_comprimento = amostras > 0 ? amostras : 0;
    }
    SetError(OK);
    return static_cast<std::uint64_t>(m_comprimento) * kBytesPorAmostra;
}

bool TCanal::SetPosition(std::uint64_t bytes)
{
    const std::uint64_t amostra = bytes / kBytesPorAmostra;
    if (amostra * kBytesPorAmostra > GetLength()) {
        SetError(ERROR_POSITION);
        return false;
    }
    const off_t alcancada = mpg123_seek(m_mh.get(), static_cast<off_t>(amostra), SEEK_SET);
    if (alcancada < 0 || static_cast<std::uint64_t>(alcancada) != amostra) {
        SetError(ERROR_POSITION);
        return false;
    }
    m_posicao = amostra * kBytesPorAmostra;
    m_ativo = true;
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
        m_syncArmado = false;
        m_sync(1, *this, m_posSync);
    }
}

std::int64_t TCanal::GetData(void *destino, std::uint32_t bytes)
{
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
    if (m_syncArmado)
        limite = std::min(limite, m_posSync - m_posicao);

    auto *saida = static_cast<unsigned char *>(destino);
    std::uint64_t lidos = 0;
    bool falhou = false;
    while (lidos < limite) {
        size_t feito = 0;
        const int r = mpg123_read(m_mh.get(), saida + lidos, limite - lidos, &feito);
        lidos += feito;
        if (r == MPG123_DONE) {
            m_ativo = false;
            break;
        }
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            falhou = true;
            m_ativo = false;
            break;
        }
    }
    m_posicao += lidos;
    if (m_encoder && lidos > 0)
        m_encoder->escrever(saida, lidos);
    dispararSyncSeAlcancado();
    if (lidos == 0 && !m_ativo) {
        SetError(falhou ? ERROR_FILEFORM : ERROR_ENDED);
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
