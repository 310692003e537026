#pragma once

#include <QList>

#include <optional>

// Which recordings a clip uses and which part of each falls in its window.
// Time axis: zero at the covering recording's start; the clip runs from
// P - A to P + D; the previous recording ends at 0, the next starts at L.

enum class TGravacao { Anterior, Certa, Proxima };

struct TParteClipe
{
    TGravacao gravacao;
    qint64 inicio = 0; // in the recording's own seconds; with doFim counted back from its end
    std::optional<qint64> fim; // none: to the recording's end
    bool doFim = false;        // the recording's last `inicio` seconds

    bool operator==(const TParteClipe &) const = default;
};

// The recordings listed for a clip by how many may be used (1, 2 or 3; P
// below half of L, remainder dropped, takes the previous one with 2).
QList<TGravacao> GravacoesDoClipe(int qtdArquivosAnalisar, qint64 P, qint64 L);

// The non-empty parts of the window on the listed recordings, in order.
QList<TParteClipe> PlanoJanelaClipe(int qtdArquivosAnalisar, qint64 P, qint64 L, qint64 A,
                                    qint64 D);
