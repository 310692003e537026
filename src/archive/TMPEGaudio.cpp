#include "archive/TMPEGaudio.h"

#include "archive/QuadrosMpeg.h"

#include <QFileInfo>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString textoModo(int modo)
{
    switch (modo) {
    case MPG123_M_MONO:
        return QStringLiteral("Mono");
    case MPG123_M_JOINT:
        return QStringLiteral("Joint Stereo");
    case MPG123_M_DUAL:
        return QStringLiteral("Dual Channel");
    default:
        return QStringLiteral("Stereo");
    }
}

QString textoLayer(int layer)
{
    switch (layer) {
    case 1:
        return QStringLiteral("Layer I");
    case 2:
        return QStringLiteral("Layer II");
    case 3:
        return QStringLiteral("Layer III");
    default:
        return QStringLiteral("Unknown");
    }
}

// Whether the file holds less than its Info frame declares: fewer bytes than
// its byte count, or, at a constant rate, than bit rate x declared length.
// Slack: a frame or two of padding and rounding, and an ID3v1 tag.
bool faltaFinal(const std::optional<mpeg::TInicio> &inicio, const mpg123_frameinfo2 &info,
                double segundosDeclarados, std::int64_t tamanho)
{
    if (!inicio || !inicio->info)
        return false;
    const std::int64_t folga = 2LL * std::max(inicio->quadro.tamanho, info.framesize) + 128;
    // Encoders differ on whether the byte count takes in an ID3v2 tag they
    // wrote: the whole file is compared, the benefit of the doubt.
    if (inicio->info->bytes && tamanho + folga < std::int64_t(*inicio->info->bytes))
        return true;
    const std::int64_t presentes = tamanho - inicio->posicao;
    if (info.vbr != MPG123_CBR || info.bitrate <= 0)
        return false;
    const double esperados = segundosDeclarados * info.bitrate * 1000 / 8;
    return double(presentes + folga) < esperados;
}

} // namespace

TMPEGaudio::TMPEGaudio(TCacheDuracoes *cache) : m_cache(cache) {}
TMPEGaudio::~TMPEGaudio() = default;

void TMPEGaudio::limpa()
{
    m_valid = false;
    m_fileLength = 0;
    m_sampleRate = 0;
    m_bitRate = 0;
    m_duration = 0;
    m_channelMode.clear();
    m_layer.clear();
    m_mono = false;
    m_vbr = false;
    m_truncado = false;
    m_streamFound = false;
}

bool TMPEGaudio::ReadFromFile(const QString &caminho)
{
    limpa();
    m_valid = le(caminho);
    m_mpg.fecha();
    if (!m_valid)
        limpa();
    return m_valid;
}

bool TMPEGaudio::le(const QString &caminho)
{
    const QFileInfo arquivo(caminho);
    if (!arquivo.isFile())
        return false;
    m_fileLength = arquivo.size();

    mpg123_handle *mh = m_mpg.get();
    long rate = 0;
    int canais = 0, codificacao = 0;
    mpg123_frameinfo2 info{};
    if (!m_mpg.abre(caminho) || mpg123_getformat(mh, &rate, &canais, &codificacao) != MPG123_OK ||
        mpg123_info2(mh, &info) != MPG123_OK || info.rate <= 0)
        return false;

    // Only a LAME/Info frame makes the length exact without a scan (the
    // library otherwise guesses from the size and the first frame); the
    // encoder delay it declares tells that such a frame was read.
    long atraso = -1;
    double ignorado = 0;
    mpg123_getstate2(mh, MPG123_ENC_DELAY, &atraso, &ignorado);
    const auto inicio = mpeg::LerInicio(mpeg::CabecaDoArquivo(caminho));
    m_streamFound = inicio.has_value();
    std::int64_t amostras = -1;
    if (atraso >= 0) {
        amostras = mpg123_length(mh);
        m_truncado =
            amostras >= 0 && faltaFinal(inicio, info, double(amostras) / info.rate, m_fileLength);
    }
    if (atraso < 0 || m_truncado)
        amostras = amostrasContadas(caminho);
    if (amostras < 0)
        return false;

    m_sampleRate = std::uint16_t(info.rate);
    m_duration = double(amostras) / double(info.rate);
    switch (info.vbr) {
    case MPG123_ABR:
        m_bitRate = std::uint16_t(info.abr_rate);
        break;
    case MPG123_VBR:
        m_bitRate =
            m_duration > 0 ? std::uint16_t(std::lround(m_fileLength * 8 / m_duration / 1000)) : 0;
        break;
    default:
        m_bitRate = std::uint16_t(info.bitrate);
        break;
    }
    m_vbr = info.vbr != MPG123_CBR;
    m_mono = info.mode == MPG123_M_MONO;
    m_channelMode = textoModo(info.mode);
    m_layer = textoLayer(info.layer);
    return true;
}

std::int64_t TMPEGaudio::amostrasContadas(const QString &caminho)
{
    const QFileInfo arquivo(caminho);
    if (m_cache)
        if (const auto guardadas = m_cache->amostras(arquivo))
            return *guardadas;
    if (mpg123_scan(m_mpg.get()) != MPG123_OK)
        return -1;
    const std::int64_t amostras = mpg123_length(m_mpg.get());
    if (m_cache && amostras >= 0)
        m_cache->guardar(arquivo, amostras);
    return amostras;
}
