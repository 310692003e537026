/*
 * Turns the verdict of gravacao::Examinar on a recording into plain fields: length in seconds,
 * rates, and texts for mode and layer. ReadFromFile clears the fields, runs the examination and
 * copies its values only when the file is legible, so after a failure they read as zero or empty
 * while m_exame still holds the reason.
 */
#include "archive/TMPEGaudio.h"

#include <QFileInfo>

#include <mpg123.h>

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
    // Plain stereo has no case of its own and lands here with every other value.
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
}

bool TMPEGaudio::ReadFromFile(const QString &caminho, gravacao::TProfundidade profundidade)
{
    limpa();
    m_exame = gravacao::Examinar(m_mpg, caminho, profundidade, m_cache);
    m_mpg.fecha();
    m_valid = m_exame.legivel;
    if (!m_valid)
        return false;
    m_fileLength = QFileInfo(caminho).size();
    m_sampleRate = std::uint16_t(m_exame.taxa);
    // Both sides are made double before dividing: 66150 samples at 44100 Hz give 1.5 s, not 1.
    m_duration = double(m_exame.amostras) / double(m_exame.taxa);
    m_bitRate = std::uint16_t(m_exame.bitRate);
    m_vbr = m_exame.vbr;
    m_truncado = m_exame.truncado;
    m_mono = m_exame.modo == MPG123_M_MONO;
    m_channelMode = textoModo(m_exame.modo);
    m_layer = textoLayer(m_exame.layer);
    return true;
}
