#pragma once

#include "common/ArquivoSaida.h"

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
    double inicio = 0;         // start; with doFim: seconds counted back from the end
    std::optional<double> fim; // end (exact, by a position sync); none: to the end
    bool doFim = false;        // take the last `inicio` seconds (cut at the start)
    // The recording must last at least this long (its name says so); a
    // shorter one would leave a hole in the output.
    std::optional<double> duracaoMinima;
};

// One MP3 file made by one encoder fed with stretches of recordings in order,
// as one continuous input: the audio pump both generations share. Each stretch
// is decoded in blocks of 80004 bytes with `pump` called after every block.
// The encoder writes to a hidden temporary name (TArquivoSaida), which takes
// the final name only when every stretch went in and the encoder ended well.
// A stretch at another sample rate than the file's is converted to it.
// A stretch that cannot be used (recording missing or undecodable, starting
// beyond the recording's real end, a recording shorter than required, encoder
// not starting or gone) breaks the output: later stretches are ignored and
// Fechar() fails, removing the temporary file.
class TSaidaMp3
{
public:
    // Builds the encoder's command line for the file it must write, the rate
    // of the audio it is fed and whether the first recording is mono; asked for once, when the
    // first stretch has opened. A conversion error it throws leaves Acrescentar (close the output
    // then).
    using TLinhaComando = std::function<QString(const QString &arquivo, int taxa, bool mono)>;

    TSaidaMp3(const QString &caminho, TArquivoSaida::Modo modo, TLinhaComando linhaComando,
              std::function<void()> pump);
    ~TSaidaMp3();
    TSaidaMp3(const TSaidaMp3 &) = delete;
    TSaidaMp3 &operator=(const TSaidaMp3 &) = delete;

    // The rate of the file (before the first stretch): stretches at another
    // rate are converted to it. Without it, the first stretch's rate.
    void SetTaxa(int taxa) { m_taxa = taxa; }
    // Damage skipped inside a recording and rate conversions are told here,
    // one line each.
    void SetAviso(std::function<void(const QString &)> aviso) { m_aviso = std::move(aviso); }

    // Feeds the stretch to the encoder; false when the output is broken.
    bool Acrescentar(const TTrecho &trecho);
    // Stops the encoder, which completes the file, and gives it its final
    // name. True only when the file holds every stretch, the encoder ended
    // well and the file is there and not empty.
    bool Fechar();
    // Why the output failed, naming the file or the encoder; empty if it did not.
    QString Falha() const { return m_falha; }
    bool EncoderIniciado() const { return m_encoderIniciado; }
    // Rate of the audio fed to the encoder (0 before the first stretch).
    int Taxa() const { return m_taxa; }
    // Seconds of audio fed to the encoder so far.
    double Segundos() const { return m_segundos; }

private:
    TArquivoSaida m_arquivo;
    TLinhaComando m_linhaComando;
    std::function<void()> m_pump;
    std::function<void(const QString &)> m_aviso;
    std::unique_ptr<TEncoder> m_encoder;
    int m_taxa = 0;
    bool m_encoderIniciado = false;
    bool m_fechado = false;
    QString m_falha;
    double m_segundos = 0;
};

} // namespace audio
