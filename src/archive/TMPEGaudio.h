#pragma once

#include "archive/CacheDuracoes.h"
#include "archive/ExameGravacao.h"
#include "common/Mpg123.h"

#include <QString>

#include <cstdint>

// MPEG audio header reader on libmpg123. One instance serves every read; the
// file is closed again before ReadFromFile returns. What it says of a
// recording (whether it can be read, its length) is the rule of
// ExameGravacao.h: a length from the LAME/Info frame when the file still
// holds what that frame declares, otherwise from the frames counted, kept
// in the cache (when there is one) while the file is unchanged.
class TMPEGaudio
{
public:
    explicit TMPEGaudio(TCacheDuracoes *cache = TCacheDuracoes::DoPrograma());
    ~TMPEGaudio();

    // Reads the header of the file at caminho (with Quadros, every frame);
    // the result is also Valid().
    bool ReadFromFile(const QString &caminho,
                      gravacao::TProfundidade profundidade = gravacao::TProfundidade::Cabecalho);

    bool Valid() const { return m_valid; }
    // Why the file is not valid, for the user.
    QString Motivo() const { return m_exame.motivo; }
    // The whole verdict of the last read.
    const gravacao::TExame &Exame() const { return m_exame; }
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
    // Two frames that follow each other begin the file (after an ID3v2 tag).
    bool StreamFound() const { return m_valid; }

private:
    void limpa();

    TMpg123 m_mpg;
    TCacheDuracoes *m_cache = nullptr;
    gravacao::TExame m_exame;
    bool m_mono = false;
    bool m_vbr = false;
    bool m_truncado = false;
    bool m_valid = false;
    std::int64_t m_fileLength = 0;
    std::uint16_t m_sampleRate = 0;
    std::uint16_t m_bitRate = 0;
    double m_duration = 0;
    QString m_channelMode;
    QString m_layer;
};
