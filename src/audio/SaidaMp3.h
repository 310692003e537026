#pragma once

#include "audio/Picos.h"
#include "common/ArquivoSaida.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace audio {

class TCanal;
class TEncoder;
class TReamostrador;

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
// is decoded in blocks of 80004 bytes. The encoder writes to a hidden
// temporary name (TArquivoSaida), which takes the final name only when every
// stretch went in and the encoder ended well. A stretch at another sample rate
// than the file's is converted to it. A stretch that cannot be used (recording
// missing or unreadable, starting beyond the recording's real end, a
// recording shorter than required, a damage of unknown length before the
// stretch's end, encoder not starting or gone) breaks the output: later
// stretches are ignored and the file is not written.
//
// Driven in steps that never wait, so that one thread feeds several encoders
// side by side (ExecucaoParalela.h): Enfileirar every stretch, Terminar, then
// Avancar until it reports Encerrada, and Concluir or Abortar. Destroying an
// output not concluded aborts it.
class TSaidaMp3
{
public:
    // Builds the encoder's command line for the file it must write, the rate
    // of the audio it is fed and whether the first recording is mono; asked
    // for once, when the first stretch has opened. An error it throws breaks
    // the output with its text.
    using TLinhaComando = std::function<QString(const QString &arquivo, int taxa, bool mono)>;

    // What one step did.
    enum class TPasso {
        Trabalhou,  // decoded or fed a block: call again
        Esperando,  // the encoder's pipe is full: wait for room on Descritor()
        Ocioso,     // every stretch queued is in, and Terminar was not called
        Encerrando, // the input has ended; the encoder is completing its file
        Encerrada,  // the encoder has ended: Concluir or Abortar
    };

    TSaidaMp3(const QString &caminho, TArquivoSaida::Modo modo, TLinhaComando linhaComando);
    ~TSaidaMp3();
    TSaidaMp3(const TSaidaMp3 &) = delete;
    TSaidaMp3 &operator=(const TSaidaMp3 &) = delete;

    // The rate of the file (before the first stretch): stretches at another
    // rate are converted to it. Without it, the first stretch's rate.
    void SetTaxa(int taxa) { m_taxa = taxa; }
    // Damage inside a stretch and rate conversions are told here, one line each.
    void SetAviso(std::function<void(const QString &)> aviso) { m_aviso = std::move(aviso); }

    // The stretches in order, then the end of them.
    void Enfileirar(const TTrecho &trecho) { m_fila.append(trecho); }
    void Terminar() { m_semMais = true; }
    // A bounded piece of work that never waits.
    TPasso Avancar();
    // The encoder's input, to wait on when Avancar says Esperando.
    int Descritor() const;
    // After Encerrada: gives the file its final name. True only when the file
    // holds every stretch, the encoder ended well and the file is there and
    // not empty.
    bool Concluir();
    // Ends the encoder at once and removes the unfinished file.
    void Abortar();
    // Asked by Concluir once the encoder ended well, before the final name:
    // a reason it returns breaks the output (the file is removed).
    void SetConferir(std::function<QString(const TSaidaMp3 &)> conferir)
    {
        m_conferir = std::move(conferir);
    }

    // Damage inside a stretch, decoded as silence of the length lost, placed
    // in the output (every stretch opened so far, in order).
    struct TDano
    {
        QString arquivo;     // the recording
        double naSaida = 0;  // seconds into the output where it was
        double segundos = 0; // the silence in its place
    };
    const QList<TDano> &Danos() const { return m_danos; }

    // Why the output failed, naming the file or the encoder; empty if it did not.
    QString Falha() const { return m_falha; }
    // The output broke while a stretch was going in (not at its end).
    bool FalhouNumTrecho() const { return m_falhouNumTrecho; }
    bool EncoderIniciado() const { return m_encoderIniciado; }
    // Rate of the audio fed to the encoder (0 before the first stretch).
    int Taxa() const { return m_taxa; }
    // Seconds of audio fed to the encoder so far.
    double Segundos() const { return m_segundos; }
    // The peaks of the audio fed to the encoder so far (the proof's picture).
    const TPicos &Picos() const { return m_picos; }
    // Seconds fed before stretch `i` (in queue order) began; -1 if it never did.
    double SegundosAntesDoTrecho(int i) const;

private:
    bool abrir(const TTrecho &trecho);
    void decodificar();
    bool enviar();
    void falhar(const QString &motivo);
    void avisar(const QString &linha);

    TArquivoSaida m_arquivo;
    TLinhaComando m_linhaComando;
    std::function<void(const QString &)> m_aviso;
    std::function<QString(const TSaidaMp3 &)> m_conferir;
    std::unique_ptr<TEncoder> m_encoder;
    int m_taxa = 0;
    bool m_encoderIniciado = false;
    bool m_fechado = false;
    QString m_falha;
    bool m_falhouNumTrecho = false;
    double m_segundos = 0;
    TPicos m_picos;

    QList<TTrecho> m_fila;
    int m_proximo = 0; // the next stretch of m_fila to open
    bool m_semMais = false;
    QList<double> m_segundosAntes;
    QList<TDano> m_danos;
    // The stretch under way.
    std::unique_ptr<TCanal> m_canal;
    std::unique_ptr<TReamostrador> m_reamostrador;
    int m_taxaCanal = 0;
    std::vector<std::int16_t> m_bloco;
    // Audio decoded and not yet taken by the encoder.
    std::vector<std::int16_t> m_pendente;
    std::size_t m_enviados = 0; // bytes of m_pendente already taken
    bool m_entradaFechada = false;
    bool m_encerrada = false;
};

} // namespace audio
