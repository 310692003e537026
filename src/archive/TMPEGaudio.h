#pragma once

#include "archive/CacheDuracoes.h"
#include "common/Mpg123.h"

#include <QString>

#include <cstdint>

// MPEG audio header reader on libmpg123. One instance serves every read; the
// file is closed again before ReadFromFile returns.
//
// Duration: exact from a LAME/Info (or Xing) frame when the file still holds
// the stream it declares; otherwise every frame is counted, since the first
// frame alone misjudges files without such a frame. A truncated file usually
// keeps an Info frame claiming its full length, so that frame is believed
// only when the file's size agrees with the byte count it gives and, at a
// constant bit rate, with bit rate x length. Counted lengths are kept in the
// cache (when there is one) and taken from it while the file is unchanged.
class TMPEGaudio
{
public:
    explicit TMPEGaudio(TCacheDuracoes *cache = TCacheDuracoes::DoPrograma());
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
    int Channels() const { return m_mono ? 1 : 2; }
    // Variable (or average) bit rate: BitRate() is then the file's mean.
    bool Vbr() const { return m_vbr; }
    // The file holds less than its Info frame declares (Duration() is then
    // the length of what it holds).
    bool Truncated() const { return m_truncado; }
    // Two frames that follow each other begin the file (after an ID3v2 tag);
    // the library also takes a lone header-like pattern in other data.
    bool StreamFound() const { return m_streamFound; }

private:
    void limpa();
    bool le(const QString &caminho);

    std::int64_t amostrasContadas(const QString &caminho);

    TMpg123 m_mpg;
    TCacheDuracoes *m_cache = nullptr;
    bool m_mono = false;
    bool m_vbr = false;
    bool m_truncado = false;
    bool m_streamFound = false;
    bool m_valid = false;
    std::int64_t m_fileLength = 0;
    std::uint16_t m_sampleRate = 0;
    std::uint16_t m_bitRate = 0;
    double m_duration = 0;
    QString m_channelMode;
    QString m_layer;
};
