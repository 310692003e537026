#pragma once

#include "common/Mpg123.h"

#include <QString>

#include <cstdint>

// MPEG audio header reader on libmpg123. One instance serves every read; the
// file is closed again before ReadFromFile returns.
//
// Duration: exact from a LAME/Info (or Xing) frame when the file still holds
// the stream it declares; otherwise every frame is counted, since the first
// frame alone misjudges files without such a frame.
class TMPEGaudio
{
public:
    TMPEGaudio();
    ~TMPEGaudio();

    // Reads the header of the file at caminho; the result is also Valid().
    bool ReadFromFile(const QString &caminho);

    bool Valid() const { return m_valid; }
    std::int64_t FileLength() const { return m_fileLength; }
    std::uint16_t SampleRate() const { return m_sampleRate; }
    std::uint16_t BitRate() const { return m_bitRate; }
    double Duration() const { return m_duration; }
    // "Mono", "Stereo", "Joint Stereo" or "Dual Channel".
    QString ChannelMode() const { return m_channelMode; }
    // "Layer I", "Layer II" or "Layer III".
    QString Layer() const { return m_layer; }

private:
    void limpa();
    bool le(const QString &caminho);

    TMpg123 m_mpg;
    bool m_valid = false;
    std::int64_t m_fileLength = 0;
    std::uint16_t m_sampleRate = 0;
    std::uint16_t m_bitRate = 0;
    double m_duration = 0;
    QString m_channelMode;
    QString m_layer;
};
