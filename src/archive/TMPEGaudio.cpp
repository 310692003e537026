#include "archive/TMPEGaudio.h"

#include <QFileInfo>

#include <mpg123.h>

#include <cmath>

namespace {

QString textoModo(int modo)
{
    switch (modo) {
    case MPG123_M_MONO: return QStringLiteral("Mono");
    case MPG123_M_JOINT: return QStringLiteral("Joint Stereo");
    case MPG123_M_DUAL: return QStringLiteral("Dual Channel");
    default: return QStringLiteral("Stereo");
    }
}

QString textoLayer(int layer)
{
    switch (layer) {
    case 1: return QStringLiteral("Layer I");
    case 2: return QStringLiteral("Layer II");
    case 3: return QStringLiteral("Layer III");
    default: return QStringLiteral("Unknown");
    }
}

// A constant-rate file shorter than the frame count its Info frame declares
// lost its end (a copy cut short, a recording still being written).
bool faltaFinal(mpg123_handle *mh, const mpg123_frameinfo2 &info, std::int64_t tamanho)
{
    if (info.vbr != MPG123_CBR || info.framesize <= 0)
        return false;
    const off_t quadros = mpg123_framelength(mh);
    if (quadros <= 0)
        return false;
    // Padding makes frames one byte longer at most; the bytes already read
    // (tags, Info frame, first frame) are counted with a few frames' slack.
    const std::int64_t restante = tamanho - std::int64_t(mpg123_tell_stream(mh));
    return restante + 4LL * info.framesize + quadros < std::int64_t(quadros) * info.framesize;
}

} // namespace

TMPEGaudio::TMPEGaudio() = default;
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
    if (!m_mpg.abre(caminho) || mpg123_getformat(mh, &rate, &canais, &codificacao) != MPG123_OK
        || mpg123_info2(mh, &info) != MPG123_OK || info.rate <= 0)
        return false;

    // Only a LAME/Info frame makes the length exact without a scan (the
    // library otherwise guesses from the size and the first frame); the
    // encoder delay it declares tells that such a frame was read.
    long atraso = -1;
    double ignorado = 0;
    mpg123_getstate2(mh, MPG123_ENC_DELAY, &atraso, &ignorado);
    if (atraso < 0 || faltaFinal(mh, info, m_fileLength))
        if (mpg123_scan(mh) != MPG123_OK)
            return false;
    const off_t amostras = mpg123_length(mh);
    if (amostras < 0)
        return false;

    m_sampleRate = std::uint16_t(info.rate);
    m_duration = double(amostras) / double(info.rate);
    switch (info.vbr) {
    case MPG123_ABR: m_bitRate = std::uint16_t(info.abr_rate); break;
    case MPG123_VBR:
        m_bitRate = m_duration > 0 ? std::uint16_t(std::lround(m_fileLength * 8 / m_duration / 1000)) : 0;
        break;
    default: m_bitRate = std::uint16_t(info.bitrate); break;
    }
    m_channelMode = textoModo(info.mode);
    m_layer = textoLayer(info.layer);
    return true;
}
