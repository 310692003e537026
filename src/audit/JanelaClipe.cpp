#include "audit/JanelaClipe.h"

#include <algorithm>

QList<TGravacao> GravacoesDoClipe(int qtdArquivosAnalisar, qint64 P, qint64 L)
{
    if (qtdArquivosAnalisar <= 1)
        return {TGravacao::Certa};
    if (qtdArquivosAnalisar == 2)
        return P < L / 2 ? QList{TGravacao::Anterior, TGravacao::Certa}
                         : QList{TGravacao::Certa, TGravacao::Proxima};
    return {TGravacao::Anterior, TGravacao::Certa, TGravacao::Proxima};
}

QList<TParteClipe> PlanoJanelaClipe(int qtdArquivosAnalisar, qint64 P, qint64 L, qint64 A, qint64 D)
{
    QList<TParteClipe> partes;
    for (const TGravacao g : GravacoesDoClipe(qtdArquivosAnalisar, P, L)) {
        switch (g) {
        case TGravacao::Anterior:
            if (P < A)
                partes.append({g, A - P, std::nullopt, true});
            break;
        case TGravacao::Certa: {
            const qint64 inicio = std::max<qint64>(0, P - A);
            const qint64 fim = std::min(L, P + D);
            if (inicio < fim)
                partes.append({g, inicio, P + D < L ? std::optional(P + D) : std::nullopt, false});
            break;
        }
        case TGravacao::Proxima:
            if (P + D > L)
                partes.append({g, std::max<qint64>(0, P - A - L), P + D - L, false});
            break;
        }
    }
    return partes;
}
