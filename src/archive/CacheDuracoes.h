#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <optional>

// Real decoded lengths of recordings that had to be read to their end (no
// LAME/Info frame, or one that a cut-short file contradicts), kept between
// runs: a year of such recordings could not be read again at every search.
// An entry is keyed by the file's full path and its identity (device, inode,
// size, modification and change times, to the nanosecond), so a recording
// copied elsewhere, rewritten in place or given back its old time (`touch
// -r`) is read again. The file is written whole under a new temporary name
// and renamed over the old one (a link at its name is replaced, never
// followed); a file that cannot be read, does not end where it should or
// holds one bad line is ignored and replaced at the next save. Deleting it
// is always safe.
class TCacheDuracoes
{
public:
    // In memory only.
    TCacheDuracoes() = default;
    // Loads `arquivo` when it exists and reads well.
    explicit TCacheDuracoes(QString arquivo);

    // Decoded sample frames of the recording at `caminho`, when known for
    // the file as it is now.
    std::optional<std::int64_t> amostras(const QString &caminho) const;
    void guardar(const QString &caminho, std::int64_t amostras);

    // Writes the file when something was added, keeping entries another run
    // wrote meanwhile. False when it could not be written (the cache stays
    // usable in memory).
    bool salvar();

    const QString &arquivo() const { return m_arquivo; }
    int tamanho() const;

    // The program's own cache file in its Temp folder.
    static QString ArquivoEm(const QString &pastaTemp);
    // The cache the program's header readers use unless given another; null
    // until the program names its file (an empty name puts it away again).
    static TCacheDuracoes *DoPrograma();
    static void UsarArquivoDoPrograma(const QString &arquivo);

private:
    struct Entrada
    {
        std::int64_t dispositivo = 0, inode = 0, tamanho = 0;
        std::int64_t modificado = 0, alterado = 0; // ns since the epoch
        std::int64_t amostras = 0;
        bool mesmoArquivo(const Entrada &o) const
        {
            return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho &&
                   modificado == o.modificado && alterado == o.alterado;
        }
    };
    static std::optional<Entrada> identidade(const QString &caminho);
    static QString chave(const QString &caminho);
    static QHash<QString, Entrada> le(const QString &arquivo);

    QString m_arquivo;
    QHash<QString, Entrada> m_entradas; // by full path
    bool m_alterado = false;
    mutable QMutex m_mutex;
};
