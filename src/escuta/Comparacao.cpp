#include "escuta/Comparacao.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace escuta {

namespace {

// A mark shared by the material and the recording.
struct TPar
{
    float gravacao;  // frame of the triplet's first peak in the recording
    float material;  // and in the material
    float andamento; // the gap in the material over the gap in the recording
};

constexpr double PassoAndamento = 0.005;
constexpr int PassosAndamento = int((AndamentoMaximo - AndamentoMinimo) / PassoAndamento + 0.5) + 1;
// A gap is known to a frame either side: its tempo to about this much.
constexpr double FolgaAndamento = 0.04;
constexpr int LarguraCaixa = 3;        // frames of start per vote's box
constexpr float ToleranciaQuadros = 3; // a mark agrees within this many frames
// Fewer agreeing marks than this, or than this share of the material's, is chance.
constexpr int MinimoPares = 12;
constexpr double MinimaFracao = 0.03;
constexpr int SoandosMaximos = 16; // in one recording

std::vector<TPar> pares(const std::vector<TMarca> &m, const std::vector<TMarca> &g)
{
    std::vector<TPar> r;
    auto i = m.begin();
    auto j = g.begin();
    while (i != m.end() && j != g.end()) {
        if (i->hash < j->hash) {
            ++i;
        } else if (j->hash < i->hash) {
            ++j;
        } else {
            const std::uint32_t h = i->hash;
            const auto fimI =
                std::find_if(i, m.end(), [h](const TMarca &x) { return x.hash != h; });
            const auto fimJ =
                std::find_if(j, g.end(), [h](const TMarca &x) { return x.hash != h; });
            // A hash common in both (a steady tone) says little: bounded.
            if ((fimI - i) * (fimJ - j) <= 64)
                for (auto a = i; a != fimI; ++a)
                    for (auto b = j; b != fimJ; ++b) {
                        const float andamento = float(a->vao()) / float(b->vao());
                        if (andamento >= AndamentoMinimo - FolgaAndamento &&
                            andamento <= AndamentoMaximo + FolgaAndamento)
                            r.push_back({float(b->quadro()), float(a->quadro()), andamento});
                    }
            i = fimI;
            j = fimJ;
        }
    }
    return r;
}

// The line gravacao = inicio + material / andamento through the pairs that agree with it.
struct TReta
{
    double inicio = 0;    // frames
    double andamento = 1; // material frames per recording frame
    double em(double material) const { return inicio + material / andamento; }
};

std::vector<std::size_t> concordantes(const std::vector<TPar> &p, const TReta &reta, float tol)
{
    std::vector<std::size_t> r;
    for (std::size_t k = 0; k < p.size(); ++k)
        if (std::abs(p[k].gravacao - reta.em(p[k].material)) <= tol)
            r.push_back(k);
    return r;
}

// Least squares over the agreeing pairs; the line as it was when they span too little.
TReta ajustar(const std::vector<TPar> &p, const std::vector<std::size_t> &quais, TReta reta)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const std::size_t k : quais) {
        sx += p[k].material;
        sy += p[k].gravacao;
        sxx += double(p[k].material) * p[k].material;
        sxy += double(p[k].material) * p[k].gravacao;
    }
    const double n = double(quais.size());
    const double var = sxx - sx * sx / n;
    if (n < 2 || var < 100.0 * 100.0 * n / 12) // under ~1 s of spread: keep the tempo
        return {sy / n - sx / n / reta.andamento, reta.andamento};
    const double inclinacao = (sxy - sx * sy / n) / var;
    if (inclinacao <= 0)
        return reta;
    const double andamento =
        std::clamp(1.0 / inclinacao, AndamentoMinimo - 0.01, AndamentoMaximo + 0.01);
    return {sy / n - sx / n / andamento, andamento};
}

} // namespace

double SegundosOuvidos(const std::vector<bool> &trechos, double segundos)
{
    const int n = int(trechos.size());
    const int lacunaMaxima = int(2.0 / SegundosTrecho);
    const int borda = int(1.0 / SegundosTrecho);
    int primeiro = -1, ultimo = -1, ouvidos = 0, anterior = -1;
    for (int k = 0; k < n; ++k) {
        if (!trechos[std::size_t(k)])
            continue;
        if (primeiro < 0)
            primeiro = k;
        ultimo = k;
        ouvidos += 1;
        if (anterior >= 0 && k - anterior - 1 <= lacunaMaxima)
            ouvidos += k - anterior - 1;
        anterior = k;
    }
    if (primeiro < 0)
        return 0;
    if (primeiro <= borda)
        ouvidos += primeiro;
    if (n - 1 - ultimo <= borda + int(1.0 / SegundosTrecho))
        ouvidos += n - 1 - ultimo;
    return std::min(segundos, ouvidos * SegundosTrecho);
}

void Estender(TSoando &s, const TMaterialImpressao &material, const std::vector<TMarca> &gravacao,
              double inicio)
{
    if (material.marcas.empty() || s.trechos.empty())
        return;
    const std::vector<TPar> p = pares(material.marcas, gravacao);
    const TReta reta{inicio * TaxaImpressao / PassoQuadro, s.andamento};
    const std::vector<std::size_t> quais = concordantes(p, reta, ToleranciaQuadros);
    // A couple of chance pairs on the line say nothing.
    if (int(quais.size()) < MinimoPares / 3)
        return;
    const double quadrosPorTrecho = SegundosTrecho * TaxaImpressao / PassoQuadro;
    const int trechos = int(s.trechos.size());
    for (const std::size_t q : quais)
        s.trechos[std::size_t(std::clamp(int(p[q].material / quadrosPorTrecho), 0, trechos - 1))] =
            true;
    s.semelhanca =
        std::min(1.0, s.semelhanca + double(quais.size()) / double(material.marcas.size()));
    s.ouvidos = SegundosOuvidos(s.trechos, material.segundos);
}

std::vector<TSoando> Procurar(const TMaterialImpressao &material,
                              const std::vector<TMarca> &gravacao)
{
    std::vector<TSoando> achados;
    if (material.marcas.empty())
        return achados;
    std::vector<TPar> p = pares(material.marcas, gravacao);
    const int minimo =
        std::max(MinimoPares, int(std::ceil(MinimaFracao * double(material.marcas.size()))));
    const double quadrosPorTrecho = SegundosTrecho * TaxaImpressao / PassoQuadro;
    const int trechos = std::max(1, int(std::ceil(material.segundos / SegundosTrecho)));

    while (int(p.size()) >= minimo && int(achados.size()) < SoandosMaximos) {
        // Votes for (tempo, start): each pair for every tempo its gap allows.
        std::unordered_map<std::int64_t, int> votos;
        std::int64_t melhor = 0;
        int maisVotos = 0;
        for (const TPar &par : p)
            for (int k = 0; k < PassosAndamento; ++k) {
                const double a = AndamentoMinimo + k * PassoAndamento;
                if (std::abs(a - par.andamento) > FolgaAndamento)
                    continue;
                const auto caixa =
                    std::int64_t(std::floor((par.gravacao - par.material / a) / LarguraCaixa));
                const std::int64_t chave = caixa * PassosAndamento + k;
                const int v = ++votos[chave];
                if (v > maisVotos) {
                    maisVotos = v;
                    melhor = chave;
                }
            }
        if (maisVotos < minimo / 2)
            break;
        const std::int64_t caixa = melhor >= 0
                                       ? melhor / PassosAndamento
                                       : -((-melhor + PassosAndamento - 1) / PassosAndamento);
        const int k = int(melhor - caixa * PassosAndamento);
        TReta reta{(double(caixa) + 0.5) * LarguraCaixa, AndamentoMinimo + k * PassoAndamento};
        std::vector<std::size_t> quais = concordantes(p, reta, 2 * ToleranciaQuadros);
        for (int volta = 0; volta < 3 && !quais.empty(); ++volta) {
            reta = ajustar(p, quais, reta);
            quais = concordantes(p, reta, ToleranciaQuadros);
        }
        if (int(quais.size()) < minimo)
            break;

        TSoando s;
        s.inicio = SegundosDoQuadro(reta.inicio);
        s.andamento = reta.andamento;
        s.trechos.assign(std::size_t(trechos), false);
        for (const std::size_t q : quais)
            s.trechos[std::size_t(
                std::clamp(int(p[q].material / quadrosPorTrecho), 0, trechos - 1))] = true;
        s.ouvidos = SegundosOuvidos(s.trechos, material.segundos);
        s.semelhanca = std::min(1.0, double(quais.size()) / double(material.marcas.size()));
        achados.push_back(std::move(s));

        // The pairs of this sounding vote no more.
        std::vector<bool> usado(p.size(), false);
        for (const std::size_t q : quais)
            usado[q] = true;
        std::vector<TPar> resto;
        for (std::size_t q = 0; q < p.size(); ++q)
            if (!usado[q])
                resto.push_back(p[q]);
        p = std::move(resto);
    }
    std::sort(achados.begin(), achados.end(),
              [](const TSoando &a, const TSoando &b) { return a.inicio < b.inicio; });
    return achados;
}

} // namespace escuta
