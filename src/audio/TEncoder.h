#pragma once

#include "common/TProcessoFilho.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace audio {

// The external encoder program, fed raw audio on its standard input (TSaidaMp3
// feeds it). The program runs as a child process started from the command
// line split back into arguments (LinhaComando.h), with LC_ALL=C.UTF-8 (under
// the C locale lame cuts accented titles), a lowered priority, and its output
// appended to LogPath(). A program that takes no input for LimiteSemLeitura()
// (60 s) is ended. Destroying a running encoder stops it.
class TEncoder
{
public:
    // Null on failure, with ErrorGetCode() ERROR_FILEOPEN (the program cannot
    // be started) or ERROR_ILLPARAM (an empty line); the reason goes to *motivo.
    static std::unique_ptr<TEncoder> Start(const QString &linhaComando, QString *motivo = nullptr);
    ~TEncoder();
    TEncoder(const TEncoder &) = delete;
    TEncoder &operator=(const TEncoder &) = delete;

    // Never waits: the bytes the program took (0 when its pipe is full; wait
    // on Descritor() for room), -1 once it stopped taking input.
    std::ptrdiff_t EscreverParte(const void *dados, std::size_t bytes);
    int Descritor() const { return m_processo.descritorEscrita(); }
    // False once the program stopped taking input (it exited or failed).
    bool IsActive() const { return m_processo.rodando() && m_escritaOk; }
    // Ends the input and waits for the program to complete its file. False when
    // it exited with an error or stopped taking input early; Motivo() says why.
    bool Stop();
    QString Motivo() const { return m_motivo; }
    // Stop in two steps, for a caller that must not wait: the end of the
    // input, then, polled, whether the program has ended (true: well; false:
    // Motivo() says why), nothing while it is still completing its file.
    void FecharEntrada() { m_processo.fecharEscrita(); }
    std::optional<bool> Encerrou();
    // Ends the program at once, its output unfinished.
    void Matar();

    // Where the encoder programs' messages go (default: the temporary folder).
    static void SetLogPath(const QString &caminho);
    static QString LogPath();
    // Added to the encoder's nice value: it stands for lame's "--priority 0"
    // (lowest), which Debian's lame lacks.
    static constexpr int kReducaoPrioridade = 10;
    // A program that takes no input this long is ended and its output fails.
    static void SetLimiteSemLeitura(int milissegundos);
    static int LimiteSemLeitura();

private:
    TEncoder() = default;
    QString ultimaLinhaDoLog() const;
    bool avaliar(int codigo);

    TProcessoFilho m_processo;
    bool m_escritaOk = true;
    bool m_parado = false;
    qint64 m_inicioLog = 0;
    QString m_programa;
    QString m_motivo;
};

} // namespace audio
