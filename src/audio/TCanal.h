#pragma once

#include "archive/ExameGravacao.h"
#include "common/Mpg123.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace audio {

// Information of a decoding channel: it always delivers 16-bit signed
// interleaved stereo at the recording's own rate (mono is sent as two equal
// channels), so one sample frame is 4 bytes.
struct TInfoCanal
{
    int freq = 0;
    int chans = 2;
    int origChans = 0; // channels of the recording itself
    int bits = 16;
};

// A recording opened for decoding (libmpg123, gapless, no resampling, exact
// seeks). Every frame is read when it opens (gravacao::Examinar): a recording
// that cannot be trusted does not open, and damage is decoded as silence of
// the length lost, so that positions stay exact; past a damage of unknown
// length they are not, and the channel neither goes nor reads there.
// Positions are in bytes of the decoded stream. Destroying the channel is
// StreamFree.
class TCanal
{
public:
    // Sync procedure: sync handle, channel, data (the position), user data.
    using TSyncProc = std::function<void(int sync, TCanal &canal, std::uint64_t data)>;
    // Padrao (the library's own reads, damage not replaced) only serves the benchmark.
    enum class Leitor { Bufferizado, Padrao };

    // Null on failure, with ErrorGetCode() ERROR_FILEOPEN (missing, unreadable,
    // a folder, a FIFO) or ERROR_FILEFORM (not MPEG audio to trust: see
    // ExameGravacao.h), and the reason in *motivo.
    static std::unique_ptr<TCanal> StreamCreateFile(const QString &caminho,
                                                    Leitor leitor = Leitor::Bufferizado,
                                                    QString *motivo = nullptr);
    ~TCanal();
    TCanal(const TCanal &) = delete;
    TCanal &operator=(const TCanal &) = delete;

    const QString &caminho() const { return m_caminho; }
    TInfoCanal GetInfo() const { return m_info; }
    // Whether the recording declares its encoder delay (a LAME/Info frame),
    // which the decoding then drops; a low-bitrate frame has no room for one.
    bool temQuadroInfo() const { return m_mpg.temQuadroInfo(); }

    // Whole sample frames: seconds × rate × 4.
    std::uint64_t Seconds2Bytes(double segundos) const;
    double Bytes2Seconds(std::uint64_t bytes) const;
    // Decoded length in bytes (the one rule of ExameGravacao.h).
    std::uint64_t GetLength();
    // Bytes from the start whose place is exact: GetLength(), or up to the
    // first damage of unknown length.
    std::uint64_t GetExactLength() const;
    std::uint64_t GetPosition() const { return m_posicao; }
    // Exact to the sample; false with ERROR_POSITION beyond the end,
    // ERROR_FILEFORM beyond GetExactLength(). Makes a stopped channel active again.
    bool SetPosition(std::uint64_t bytes);
    // A mixtime position sync: GetData never reads past `bytes` in one call,
    // and calls `proc` as soon as the stream reaches that position. Returns the
    // sync handle (non-zero). One sync per channel; a new one replaces it.
    int SetSync(std::uint64_t bytes, TSyncProc proc);
    void Stop();
    bool IsActive() const { return m_ativo; }
    // Decodes up to `bytes` (whole frames) into `destino`. Returns the bytes
    // read, or -1 (ERROR_ENDED at the end or after Stop, ERROR_FILEFORM on a
    // decoding error or at GetExactLength() before the end); the channel
    // turns inactive at its end. A decoding error never reads as the end: the
    // bytes decoded before it are returned, and the next call fails.
    std::int64_t GetData(void *destino, std::uint32_t bytes);
    // Every damaged stretch of the recording, each decoded as silence (see
    // TPuloDecodificacao), known from the start.
    const QList<TPuloDecodificacao> &Pulos() const { return m_exame.danos; }

private:
    TCanal();
    void dispararSyncSeAlcancado();

    QString m_caminho;
    TMpg123 m_mpg{TMpg123::Opcoes{true, true}};
    bool m_falhou = false;
    TInfoCanal m_info;
    std::uint64_t m_posicao = 0;
    gravacao::TExame m_exame;
    bool m_ativo = true;
    std::uint64_t m_posSync = 0;
    bool m_syncArmado = false;
    TSyncProc m_sync;
};

// The stop callback both generations set at the end of a stretch: it only
// stops the channel it is called for; the read loop notices through IsActive.
void PararCanal(int sync, TCanal &canal, std::uint64_t data);

} // namespace audio
