#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <optional>

class QFileInfo;

// Real decoded lengths of recordings that had to be read to their end (no
// LAME/Info frame, or one that a cut-short file contradicts), kept between
// runs: a year of such recordings could not be read again at every search.
// An entry is keyed by the file's name, size and modification time, so a file
// rewritten in place is read again. The file is written whole under a
// temporary name and renamed; a file that cannot be read or parsed is
// ignored (and replaced at the next save).
class TCacheDuracoes
{
public:
    // In memory only.
    TCacheDuracoes() = default;
    // Loads `arquivo` when it exists and reads well.
    explicit TCacheDuracoes(QString arquivo);

    // Decoded sample frames of the file, when known for its size and time.
    std::optional<std::int64_t> amostras(const QFileInfo &arquivo) const;
    void guardar(const QFileInfo &arquivo, std::int64_t amostras);

    // Writes the file when something was added, keeping entries another run
    // wrote meanwhile. False when it could not be written (the cache stays
    // usable in memory).
    bool salvar();

    const QString &arquivo() const { return m_arquivo; }
    int tamanho() const;

    // The program's own cache file in its Temp folder.
    static QString ArquivoEm(const QString &pastaTemp);
    // The cache the program's header readers and decoding channels use unless
    // given another; null until the program names its file (an empty name
    // puts it away again).
    static TCacheDuracoes *DoPrograma();
    static void UsarArquivoDoPrograma(const QString &arquivo);

private:
    struct Entrada
    {
        qint64 tamanho = 0;
        qint64 modificado = 0; // ms since the epoch
        std::int64_t amostras = 0;
    };
    static QHash<QString, Entrada> le(const QString &arquivo);

    QString m_arquivo;
    QHash<QString, Entrada> m_entradas;
    bool m_alterado = false;
    mutable QMutex m_mutex;
};
