#pragma once

#include "conferencia/CacheAr.h"
#include "escuta/ImpressaoGravacao.h"

#include <QString>

#include <cstdint>
#include <optional>

// The fingerprints of the archive's recordings (their marks, and the
// measure's envelope of the same audio), kept between runs in a folder
// beside the length cache (Temp/ZeltaVedirudZevevurez.impressoes): one file
// per recording, named by a digest of its full path and keyed inside by that
// path, its size and its modification time, so that a recording changed or
// replaced is fingerprinted again. One file per recording, each written
// whole under a temporary name and renamed, lets any number of runs (and the
// index's worker processes) write at once with no lock: none rewrites what
// another wrote, so no entry is lost and none is seen half written. A file
// that is not exactly what this program writes (cut short, changed bytes, a
// count beyond its size, another recording's key) is built again and
// replaced, never trusted; deleting the folder is always safe.
namespace escuta {

class TIndiceImpressoes
{
public:
    // `pasta` is made when missing.
    explicit TIndiceImpressoes(QString pasta);

    // The program's index folder in its Temp folder.
    static QString PastaEm(const QString &pastaTemp);

    const QString &pasta() const { return m_pasta; }

    // The kept fingerprint of the recording as it is now; nullopt when there
    // is none or it cannot be trusted.
    std::optional<TImpressaoGravacao> carregar(const QString &gravacao) const;

    struct TObtida
    {
        std::optional<TImpressaoGravacao> impressao;
        QString motivo;          // why the recording has none (unreadable)
        bool construida = false; // made now, not read from the index
    };
    // The kept fingerprint, else one made now and kept.
    TObtida obter(const QString &gravacao) const;

    // Frames `de` to `ate` of the recording's envelope as kept (fewer past
    // its end), with the count it has; nullopt when there is no entry or it
    // cannot be trusted (such an entry is removed, to be made again).
    std::optional<conferencia::TTrechoEnvelope> envelope(const QString &gravacao, std::int64_t de,
                                                         std::int64_t ate) const;

    // What opening the recording found, as kept; nullopt when there is no
    // entry, it cannot be trusted or keeps none.
    std::optional<conferencia::TAbertura> abertura(const QString &gravacao) const;

    // The file that holds the recording's fingerprint.
    QString arquivoDe(const QString &gravacao) const;

private:
    QString m_pasta;
};

// What the measure reads from the index (TCacheAr::usarIndice); `indice`
// must outlive it.
conferencia::TCacheAr::TIndiceAr IndiceAr(const TIndiceImpressoes &indice);

} // namespace escuta
