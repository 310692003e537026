#include "audit/JanelaClipe.h"

#include <algorithm>
#include <cmath>

namespace {

// Names carry whole seconds: closer than this is the same moment.
constexpr double kMesmoInstante = 0.5;

// The runs of unbroken audio: each a list of recordings, in order, whose
// audio meets the next one's start.
QList<QList<int>> trechosContinuos(const QList<TGravacaoNoEixo> &gravacoes)
{
    QList<QList<int>> trechos;
    double fim = 0;
    for (int i = 0; i < gravacoes.size(); ++i) {
        const TGravacaoNoEixo &g = gravacoes[i];
        if (g.duracaoReal <= 0 || g.duracaoNome <= 0)
            continue;
        if (trechos.isEmpty() || std::abs(g.inicio - fim) > kMesmoInstante ||
            !gravacoes[trechos.last().last()].inteira())
            trechos.append(QList<int>());
        trechos.last().append(i);
        fim = g.fimUtil();
    }
    return trechos;
}

// Where the span first lacks audio, and the recording that should hold it.
void localizarFalta(const QList<TGravacaoNoEixo> &gravacoes, const QList<QList<int>> &trechos,
                    TIntervalo irradiacao, TPlanoClipe &plano)
{
    double ponto = irradiacao.de;
    for (const QList<int> &t : trechos) {
        const double de = gravacoes[t.first()].inicio, ate = gravacoes[t.last()].fimUtil();
        if (de <= ponto + kMesmoInstante && ponto < ate)
            ponto = ate;
    }
    plano.faltaEm = ponto;
    for (int i = 0; i < gravacoes.size(); ++i) {
        const TGravacaoNoEixo &g = gravacoes[i];
        if (g.inicio <= ponto + kMesmoInstante && ponto < g.inicio + g.duracaoNome) {
            plano.gravacaoEmFalta = i;
            return;
        }
    }
}

} // namespace

TPlanoClipe PlanejarClipe(const QList<TGravacaoNoEixo> &gravacoes, int certa, TIntervalo janela,
                          TIntervalo irradiacao)
{
    TPlanoClipe plano;
    const QList<QList<int>> trechos = trechosContinuos(gravacoes);
    const QList<int> *trecho = nullptr;
    for (const QList<int> &t : trechos)
        if (gravacoes[t.first()].inicio <= irradiacao.de + kMesmoInstante &&
            irradiacao.ate <= gravacoes[t.last()].fimUtil() + kMesmoInstante)
            trecho = &t;
    if (!trecho) {
        localizarFalta(gravacoes, trechos, irradiacao, plano);
        return plano;
    }
    if (irradiacao.de < janela.de || irradiacao.ate > janela.ate) {
        plano.faltaEm = irradiacao.de < janela.de ? irradiacao.de : janela.ate;
        return plano;
    }
    plano.contem = {std::max(janela.de, gravacoes[trecho->first()].inicio),
                    std::min(janela.ate, gravacoes[trecho->last()].fimUtil())};
    for (const int i : *trecho) {
        const TGravacaoNoEixo &g = gravacoes[i];
        const double de = std::max(plano.contem.de, g.inicio);
        const double ate = std::min(plano.contem.ate, g.fimUtil());
        if (ate - de <= 0)
            continue;
        TParteClipe parte{i, de - g.inicio, std::nullopt, false};
        if (ate < g.fimUtil() - kMesmoInstante) {
            parte.fim = ate - g.inicio;
        } else if (i < certa && g.inteira()) {
            // Before the covering one: taken from its end, so that the two meet exactly.
            parte = {i, g.fimUtil() - de, std::nullopt, true};
        } else if (ate - g.inicio < g.duracaoReal - 0.001) {
            // A recording a little longer than its name: the next one starts at its name's end.
            parte.fim = ate - g.inicio;
        }
        plano.partes.append(parte);
    }
    return plano;
}
