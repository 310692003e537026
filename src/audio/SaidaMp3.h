#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace audio {

class TEncoder;

// A stretch of one recording, in the recording's own seconds.
struct TTrecho
{
    QString arquivo;
    double inicio = 0;            // start; with doFim: seconds counted back from the end
    std::optional<double> fim;    // end (exact, by a position sync); none: to the end
    bool doFim = false;           // take the last `inicio` seconds (cut at the start)
};

// One MP3 file made by one encoder fed with stretches of recordings in order,
// as one continuous input: the audio pump both generations share. Each stretch
// is decoded in blocks of 80004 bytes with `pump` called after every block.
// A stretch that cannot be used (recording missing, encoder not starting or
// gone) breaks the output: later stretches are ignored and Fechar() fails.
class TSaidaMp3
{
public:
    // `linhaComando` is asked for once, when the first stretch has opened; a
    // conversion error it throws leaves Acrescentar (close the output then).
    TSaidaMp3(std::function<QString()> linhaComando, std::function<void()> pump);
    ~TSaidaMp3();
    TSaidaMp3(const TSaidaMp3 &) = delete;
    TSaidaMp3 &operator=(const TSaidaMp3 &) = delete;

    // Feeds the stretch to the encoder; false when the output is broken.
    // A stretch lying wholly beyond its recording's end adds nothing.
    bool Acrescentar(const TTrecho &trecho);
    // Stops the encoder, which completes the file. True only when the file
    // holds every stretch and the encoder ended well.
    bool Fechar();
    // Why the output failed, naming the file or the encoder; empty if it did not.
    QString Falha() const { return m_falha; }
    bool EncoderIniciado() const { return m_encoderIniciado; }
    // Seconds of audio fed to the encoder so far.
    double Segundos() const { return m_segundos; }

private:
    std::function<QString()> m_linhaComando;
    std::function<void()> m_pump;
    std::unique_ptr<TEncoder> m_encoder;
    bool m_encoderIniciado = false;
    bool m_fechado = false;
    QString m_falha;
    double m_segundos = 0;
};

} // namespace audio
