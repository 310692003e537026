/*
 * Decides which measured soundings count and which logged line each one answers. FimNoAr turns a
 * measurement into an end time, and SemEcos uses it to compare soundings on the wall clock.
 * ParearSoandos then joins lines and soundings by distance in time, taking the nearest pairs
 * first. Both work on indices into the caller's lists, so the lists must stay unchanged while the
 * results are used.
 */
#include "conferencia/PareamentoSoandos.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace conferencia {

QDateTime FimNoAr(const TAudicao &a)
{
    // A 30 s spot at tempo 1.02 lasts 30 / 1.02 = 29.412 s on air. The floor of 0.5 keeps a zero
    // tempo from dividing.
    const double segundos = a.segundosMaterial / std::max(0.5, a.andamento);
    return a.inicio.addMSecs(qint64(std::llround(segundos * 1000)));
}

std::vector<int> SemEcos(const QList<TSoandoMedido> &soandos)
{
    // Strongest first, so a candidate is compared only with kept soundings that score at least as
    // high.
    std::vector<int> ordem(std::size_t(soandos.size()));
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return soandos[a].audicao.semelhanca > soandos[b].audicao.semelhanca;
    });
    std::vector<int> r;
    for (const int i : ordem) {
        const TSoandoMedido &s = soandos[i];
        const auto quarto = qint64(s.audicao.segundosMaterial * 1000 / 4);
        const bool eco = std::any_of(r.cbegin(), r.cend(), [&](int k) {
            const TSoandoMedido &o = soandos[k];
            if (o.material != s.material)
                return false;
            const QDateTime de = std::max(o.audicao.inicio, s.audicao.inicio);
            const QDateTime ate = std::min(FimNoAr(o.audicao), FimNoAr(s.audicao));
            // Soundings that don't meet give a negative span, never an echo. For 30 s the limit is
            // 7500 ms: an 8 s overlap drops the weaker.
            return de.msecsTo(ate) > quarto;
        });
        if (!eco)
            r.push_back(i);
    }
    std::stable_sort(r.begin(), r.end(), [&](int a, int b) {
        return soandos[a].audicao.inicio < soandos[b].audicao.inicio;
    });
    return r;
}

std::vector<int> ParearSoandos(const QList<TLinhaPareada> &linhas,
                               const QList<TSoandoMedido> &soandos, int tolerancia)
{
    struct TPar
    {
        qint64 distanciaMs;
        int linha;
        int soando;
    };
    const qint64 janelaMs = qint64(tolerancia + MargemIndice) * 1000;
    std::vector<TPar> pares;
    for (int l = 0; l < linhas.size(); ++l)
        for (int s = 0; s < soandos.size(); ++s) {
            if (soandos[s].material != linhas[l].material)
                continue;
            const qint64 d = std::abs(linhas[l].centro.msecsTo(soandos[s].audicao.inicio));
            if (d <= janelaMs)
                pares.push_back({d, l, s});
        }
    std::sort(pares.begin(), pares.end(), [](const TPar &x, const TPar &y) {
        return x.distanciaMs != y.distanciaMs ? x.distanciaMs < y.distanciaMs : x.linha < y.linha;
    });
    std::vector<int> soandoDe(std::size_t(linhas.size()), -1);
    std::vector<bool> usado(std::size_t(soandos.size()), false);
    // With lines at 10:00:00 and 10:01:00 and one sounding at 10:00:50, the 10 s pair wins and the
    // first line keeps -1.
    for (const TPar &p : pares)
        if (soandoDe[std::size_t(p.linha)] < 0 && !usado[std::size_t(p.soando)]) {
            soandoDe[std::size_t(p.linha)] = p.soando;
            usado[std::size_t(p.soando)] = true;
        }
    return soandoDe;
}

} // namespace conferencia
