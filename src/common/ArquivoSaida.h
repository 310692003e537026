#pragma once

#include <QString>

class QFile;

// An output file that appears whole or not at all: it is written under a
// hidden temporary name in its own folder ("." + name + a unique suffix, so
// no listing takes it for a recording or an output) and renamed to its final
// name only by Concluir(). Until then, and whenever it is destroyed
// unconcluded, the temporary file is removed; a signal handler removes it too
// (EmAndamento.h).
class TArquivoSaida
{
public:
    // Substituir: the final name may replace an earlier file (a rerun of the
    // same clip); NuncaSubstituir: Concluir fails rather than replace one.
    enum class Modo { Substituir, NuncaSubstituir };

    explicit TArquivoSaida(QString caminhoFinal, Modo modo = Modo::Substituir);
    ~TArquivoSaida();
    TArquivoSaida(const TArquivoSaida &) = delete;
    TArquivoSaida &operator=(const TArquivoSaida &) = delete;

    const QString &caminhoFinal() const { return m_final; }
    const QString &caminhoTemporario() const { return m_temporario; }
    // For an output the program writes itself: creates the temporary file
    // (never through a link, never over an existing file) and opens
    // `arquivo` on it for writing. False, with the reason, when it cannot.
    bool Criar(QFile &arquivo, QString *motivo);
    // Moves the complete temporary file to the final name. False, with the
    // reason in *motivo, when it is missing or empty or cannot be renamed; the
    // temporary file is then removed.
    bool Concluir(QString *motivo);
    void Descartar();

private:
    QString m_final;
    QString m_temporario;
    Modo m_modo;
    bool m_pendente = true;
    bool m_criado = false; // by Criar: an empty file is then a valid output
};
