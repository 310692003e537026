#include "conferencia/MedidaAudicao.h"

#include "conferencia/Correlacao.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace conferencia {

namespace {

constexpr int Passo = PassoEnvelope;
constexpr int Bandas = BandasEnvelope;
// The search runs on every other frame; the parts are then placed at full
// resolution around the line found.
constexpr int Decimacao = 2;
// Each band's level is taken relative to its mean over ±0.37 s (the frame's
// own is already relative to its mean over the bands): a level change, the
// air's equaliser or compressor leave the envelope as it was.
constexpr int MeiaMedia = 32;
// A part at or above this match sounds there; on processed air a part scores
// 0.6 and more where it sounded and under 0.35 elsewhere.
constexpr double CorrelacaoOuvida = 0.45;
// In the search for the line a part counts only above what any air gives it,
// so that many parts over the wrong air never outweigh a few over the right.
constexpr double PisoCurva = 0.2;
// A part whose envelope holds less than this share of the spot's mean
// (silence, a steady tone) tells nothing: it follows its neighbour.
constexpr double EnergiaParteMinima = 0.15;
constexpr double SegundosParte = 1.0;
// The waveform's alignment: a few short pieces of the spot, each sought this
// far on each side of where the envelope's line puts it.
constexpr double SegundosAlinhamento = 0.2;
constexpr int PecasAlinhamento = 7;
constexpr double MargemBorda = TaxaConferencia / 1000.0; // a millisecond
constexpr double FolgaAlinhamentoMs = 20;
constexpr double SemelhancaAlinhamento = 0.3;

const int FramesParte = int(std::lround(SegundosParte * TaxaConferencia / Passo));

// Frames × Bandas as floats, each band less its running mean (see MeiaMedia).
std::vector<float> Branqueado(const TQuadrosEnvelope &quantizado)
{
    const int quadros = int(QuadrosEm(quantizado));
    std::vector<float> env(size_t(quadros) * Bandas);
    for (size_t i = 0; i < env.size(); ++i)
        env[i] = float(quantizado[i]) * DegrauEnvelope;
    // Prefix sums over the frames.
    std::vector<double> soma(static_cast<size_t>(quadros + 1));
    std::vector<float> coluna(static_cast<size_t>(quadros));
    for (int b = 0; b < Bandas; ++b) {
        for (int q = 0; q < quadros; ++q)
            soma[size_t(q) + 1] = soma[size_t(q)] + env[size_t(q) * Bandas + size_t(b)];
        for (int q = 0; q < quadros; ++q) {
            const int de = std::max(0, q - MeiaMedia), ate = std::min(quadros, q + MeiaMedia + 1);
            coluna[size_t(q)] = float((soma[size_t(ate)] - soma[size_t(de)]) / (ate - de));
        }
        for (int q = 0; q < quadros; ++q)
            env[size_t(q) * Bandas + size_t(b)] -= coluna[size_t(q)];
    }
    return env;
}

// Every `passo`-th frame of an envelope.
std::vector<float> Decimar(const std::vector<float> &env, int passo)
{
    const size_t quadros = env.size() / Bandas;
    std::vector<float> d;
    d.reserve((quadros / size_t(passo) + 1) * Bandas);
    for (size_t q = 0; q < quadros; q += size_t(passo))
        d.insert(d.end(), env.begin() + qsizetype(q * Bandas),
                 env.begin() + qsizetype((q + 1) * Bandas));
    return d;
}

// In eight running sums: one sum in order is a chain the compiler may not
// reorder, and the measure spends most of its time here.
double Produto(const float *a, const float *b, size_t n)
{
    std::array<float, 8> s{};
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (size_t j = 0; j < 8; ++j)
            s[j] += a[i + j] * b[i + j];
    float t = ((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7]));
    for (; i < n; ++i)
        t += a[i] * b[i];
    return t;
}

// The norm of every run of `tamanho` frames of an envelope, by its start.
std::vector<double> NormasCorridas(const std::vector<float> &env, int tamanho)
{
    const int quadros = int(env.size() / Bandas);
    std::vector<double> prefixo(static_cast<size_t>(quadros + 1));
    for (int q = 0; q < quadros; ++q)
        prefixo[size_t(q) + 1] = prefixo[size_t(q)] + Produto(&env[size_t(q) * Bandas],
                                                              &env[size_t(q) * Bandas], Bandas);
    std::vector<double> normas(size_t(std::max(0, quadros - tamanho + 1)));
    for (size_t q = 0; q < normas.size(); ++q)
        normas[q] = std::sqrt(std::max(0.0, prefixo[q + size_t(tamanho)] - prefixo[q]));
    return normas;
}

} // namespace

namespace {

// The match of a part (`tamanho` frames of `mat`, of norm `normaParte`) with
// the air's frames from `quadro` on; 0 outside the air.
double Correlacao(const std::vector<float> &ar, int quadro, const float *mat, int tamanho,
                  double normaParte)
{
    const int quadrosAr = int(ar.size() / Bandas);
    if (quadro < 0 || quadro + tamanho > quadrosAr || normaParte <= 0)
        return 0;
    const float *a = &ar[size_t(quadro) * Bandas];
    const double pa = Produto(a, a, size_t(tamanho) * Bandas);
    if (pa <= 1e-9)
        return 0;
    return std::max(0.0, Produto(a, mat, size_t(tamanho) * Bandas) / (normaParte * std::sqrt(pa)));
}

} // namespace

TPerfilMaterial::TPerfilMaterial(const TAmostras &material)
    : m_amostras(material), m_segundos(double(material.size()) / TaxaConferencia),
      m_envelope(Branqueado(EnvelopeDe(material.data(), material.size())))
{
    const int quadros = int(m_envelope.size() / Bandas);
    for (int q = 0; q < quadros; q += FramesParte) {
        const int tam = std::min(FramesParte, quadros - q);
        // A short tail joins the part before it.
        if (tam < FramesParte / 2 && !m_inicioParte.empty())
            m_tamanhoParte.back() += tam;
        else {
            m_inicioParte.push_back(q);
            m_tamanhoParte.push_back(tam);
        }
    }
    std::vector<double> energia;
    double media = 0;
    for (size_t k = 0; k < m_inicioParte.size(); ++k) {
        const float *e = &m_envelope[size_t(m_inicioParte[k]) * Bandas];
        const size_t n = size_t(m_tamanhoParte[k]) * Bandas;
        energia.push_back(Produto(e, e, n) / double(n));
        media += energia.back();
    }
    media /= std::max<size_t>(1, energia.size());
    for (const double e : energia)
        m_parteMuda.push_back(e < EnergiaParteMinima * media);
}

namespace {

// Parabolic placement of a peak between its neighbours.
double Refinar(double antes, double pico, double depois)
{
    const double d = antes - 2 * pico + depois;
    return d < 0 ? std::clamp(0.5 * (antes - depois) / d, -0.5, 0.5) : 0.0;
}

// `trecho` resampled to take 1/andamento of its length (linear: the
// alignment needs the waveform's place, not its fidelity).
TAmostras Esticar(const TAmostras &trecho, double andamento)
{
    const auto n = size_t(double(trecho.size()) / andamento);
    TAmostras saida(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = double(i) * andamento;
        const auto j = size_t(x);
        const double f = x - double(j);
        const float a = trecho[std::min(j, trecho.size() - 1)];
        const float b = trecho[std::min(j + 1, trecho.size() - 1)];
        saida[i] = float(a + (b - a) * f);
    }
    return saida;
}

} // namespace

TAudicao MedirAudicao(const TPerfilMaterial &perfil, const TAmostras &ar, const QDateTime &inicioAr,
                      const QDateTime &esperado)
{
    TArMedido medido;
    medido.envelope = EnvelopeDe(ar.data(), ar.size());
    medido.amostras = std::int64_t(ar.size());
    medido.ler = [&ar](std::int64_t de, std::int64_t ate, TAmostras &saida) {
        saida.assign(ar.begin() + qsizetype(de), ar.begin() + qsizetype(ate));
        return true;
    };
    return MedirAudicao(perfil, medido, inicioAr, esperado);
}

TAudicao MedirAudicao(const TPerfilMaterial &perfil, const TArMedido &ar, const QDateTime &inicioAr,
                      const QDateTime &esperado)
{
    TAudicao r;
    r.segundosMaterial = perfil.segundos();
    const int partes = perfil.partes();
    r.ouvidos.assign(size_t(partes), false);
    const std::vector<float> envAr = Branqueado(ar.envelope);
    const int quadrosAr = int(envAr.size() / Bandas);
    const int quadrosMat = int(perfil.m_envelope.size() / Bandas);
    if (partes == 0 || quadrosAr < FramesParte)
        return r;

    // 1. Each part's match at every place of the air, on every other frame.
    const std::vector<float> arD = Decimar(envAr, Decimacao);
    const std::vector<float> matD = Decimar(perfil.m_envelope, Decimacao);
    const int quadrosArD = int(arD.size() / Bandas);
    std::vector<std::vector<float>> curvas(static_cast<size_t>(partes));
    std::vector<int> inicioD(static_cast<size_t>(partes));
    std::vector<double> normaParte(static_cast<size_t>(partes)),
        normaParteD(static_cast<size_t>(partes));
    for (int k = 0; k < partes; ++k) {
        const int ini = perfil.m_inicioParte[size_t(k)], tam = perfil.m_tamanhoParte[size_t(k)];
        const float *m = &perfil.m_envelope[size_t(ini) * Bandas];
        normaParte[size_t(k)] = std::sqrt(Produto(m, m, size_t(tam) * Bandas));
        if (perfil.m_parteMuda[size_t(k)])
            continue;
        inicioD[size_t(k)] = (ini + Decimacao - 1) / Decimacao;
        const int tamD = std::max(1, tam / Decimacao);
        const int iniD = std::min(inicioD[size_t(k)], int(matD.size() / Bandas) - tamD);
        inicioD[size_t(k)] = iniD;
        const float *md = &matD[size_t(iniD) * Bandas];
        normaParteD[size_t(k)] = std::sqrt(Produto(md, md, size_t(tamD) * Bandas));
        const std::vector<double> normas = NormasCorridas(arD, tamD);
        std::vector<float> &curva = curvas[size_t(k)];
        curva.assign(size_t(quadrosArD), 0.0f);
        if (normaParteD[size_t(k)] <= 0)
            continue;
        for (size_t q = 0; q < normas.size(); ++q)
            if (normas[q] > 1e-6)
                curva[q] =
                    float(std::max(0.0, Produto(&arD[q * Bandas], md, size_t(tamD) * Bandas) /
                                                (normaParteD[size_t(k)] * normas[q]) -
                                            PisoCurva));
        // A frame's slack each way, so that the tempo's steps may be coarse.
        std::vector<float> dilatada(curva.size());
        for (size_t q = 0; q < curva.size(); ++q)
            dilatada[q] = std::max({curva[q], q > 0 ? curva[q - 1] : 0.0f,
                                    q + 1 < curva.size() ? curva[q + 1] : 0.0f});
        curva = std::move(dilatada);
    }

    // 2. The line (start, tempo) along which the parts match best.
    const double duracaoD = double(quadrosMat) / Decimacao;
    const double passoAndamento = 1.5 / std::max(1.0, duracaoD);
    double melhorSoma = -1, melhorInicio = 0, melhorAndamento = 1;
    // A melody that repeats matches a cut spot as well further on: of equal
    // lines, the one that hears the spot's opening wins.
    std::vector<double> preferencia(static_cast<size_t>(partes));
    for (int k = 0; k < partes; ++k)
        preferencia[size_t(k)] = 1.0 - 0.05 * k / partes;
    const double quadroEsperado =
        esperado.isValid()
            ? double(inicioAr.msecsTo(esperado)) * TaxaConferencia / 1000.0 / Passo / Decimacao
            : 0.0;
    for (double t = AndamentoMinimo; t <= AndamentoMaximo + 1e-9; t += passoAndamento) {
        std::vector<int> desloc(static_cast<size_t>(partes));
        for (int k = 0; k < partes; ++k)
            desloc[size_t(k)] = int(std::lround(inicioD[size_t(k)] / t));
        for (int s = 0; s < quadrosArD; ++s) {
            double soma = 0;
            for (int k = 0; k < partes; ++k) {
                if (curvas[size_t(k)].empty())
                    continue;
                const int q = s + desloc[size_t(k)];
                if (q < quadrosArD)
                    soma += curvas[size_t(k)][size_t(q)] * preferencia[size_t(k)];
            }
            if (esperado.isValid())
                soma *= 1.0 - 0.1 * std::fabs(s - quadroEsperado) / std::max(1, quadrosArD);
            if (soma > melhorSoma) {
                melhorSoma = soma;
                melhorInicio = s;
                melhorAndamento = t;
            }
        }
    }

    // 3. Each part placed at full resolution near the line; the line fitted
    // again through the parts heard, twice.
    double inicio = melhorInicio * Decimacao, andamento = melhorAndamento;
    std::vector<double> valor(static_cast<size_t>(partes));
    int raio = 2 * Decimacao;
    for (int volta = 0; volta < 2; ++volta) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0, sw = 0;
        for (int k = 0; k < partes; ++k) {
            valor[size_t(k)] = 0;
            if (perfil.m_parteMuda[size_t(k)])
                continue;
            const int ini = perfil.m_inicioParte[size_t(k)], tam = perfil.m_tamanhoParte[size_t(k)];
            const int previsto = int(std::lround(inicio + ini / andamento));
            double melhor = -1;
            int onde = previsto;
            std::vector<double> c(size_t(2 * raio + 3), 0.0);
            for (int d = -raio - 1; d <= raio + 1; ++d) {
                c[size_t(d + raio + 1)] =
                    Correlacao(envAr, previsto + d, &perfil.m_envelope[size_t(ini) * Bandas], tam,
                               normaParte[size_t(k)]);
            }
            for (int d = -raio; d <= raio; ++d)
                if (c[size_t(d + raio + 1)] > melhor) {
                    melhor = c[size_t(d + raio + 1)];
                    onde = previsto + d;
                }
            valor[size_t(k)] = melhor;
            if (melhor >= CorrelacaoOuvida) {
                const int i = onde - previsto + raio + 1;
                const double y = onde + Refinar(c[size_t(i - 1)], c[size_t(i)], c[size_t(i + 1)]);
                const double w = melhor;
                sx += w * ini;
                sy += w * y;
                sxx += w * double(ini) * ini;
                sxy += w * double(ini) * y;
                sw += w;
            }
        }
        if (sw <= 0)
            break;
        const double mx = sx / sw, my = sy / sw;
        const double vx = sxx / sw - mx * mx;
        if (vx > double(FramesParte) * FramesParte / 4) {
            const double inclinacao = (sxy / sw - mx * my) / vx;
            if (inclinacao > 0)
                andamento =
                    std::clamp(1.0 / inclinacao, AndamentoMinimo - 0.005, AndamentoMaximo + 0.005);
        }
        inicio = my - mx / andamento;
        raio = 2;
    }

    // 4. What was heard: the parts at or above the mark; a part that tells
    // nothing follows the one before it (the first, the one after).
    std::vector<bool> ouvido(size_t(partes), false);
    for (int k = 0; k < partes; ++k)
        ouvido[size_t(k)] = !perfil.m_parteMuda[size_t(k)] && valor[size_t(k)] >= CorrelacaoOuvida;
    for (int k = 0; k < partes; ++k)
        if (perfil.m_parteMuda[size_t(k)]) {
            int vizinho = k - 1;
            while (vizinho >= 0 && perfil.m_parteMuda[size_t(vizinho)])
                --vizinho;
            if (vizinho < 0) {
                vizinho = k + 1;
                while (vizinho < partes && perfil.m_parteMuda[size_t(vizinho)])
                    ++vizinho;
            }
            ouvido[size_t(k)] = vizinho >= 0 && vizinho < partes && ouvido[size_t(vizinho)] &&
                                valor[size_t(vizinho)] >= CorrelacaoOuvida;
        }
    double somaValor = 0;
    int contados = 0;
    for (int k = 0; k < partes; ++k) {
        const double segundos = std::min(
            double(perfil.m_tamanhoParte[size_t(k)]) * Passo / TaxaConferencia,
            r.segundosMaterial - double(perfil.m_inicioParte[size_t(k)]) * Passo / TaxaConferencia);
        if (k == partes - 1 && ouvido[size_t(k)])
            r.segundosOuvidos += r.segundosMaterial -
                                 double(perfil.m_inicioParte[size_t(k)]) * Passo / TaxaConferencia;
        else if (ouvido[size_t(k)])
            r.segundosOuvidos += segundos;
        if (!perfil.m_parteMuda[size_t(k)]) {
            somaValor += ouvido[size_t(k)] ? valor[size_t(k)] : 0.0;
            ++contados;
        }
    }
    r.ouvidos = ouvido;
    r.semelhanca = contados ? somaValor / contados : 0.0;
    r.segundosOuvidos = std::min(r.segundosOuvidos, r.segundosMaterial);
    r.encontrado = r.segundosOuvidos >=
                   std::min(SegundosMinimosOuvidos, ParteMinimaInteira * r.segundosMaterial);
    r.inteiro = r.segundosOuvidos >= ParteMinimaInteira * r.segundosMaterial - 1e-9;
    r.andamento = andamento;
    double inicioAmostra = inicio * Passo;

    // 5. The start on the waveform. A steady tone matches itself a period
    // away, so the pieces aligned are the spot's most changing moments (its
    // envelope's strongest frames) in the parts heard, each as it is (tempo
    // changed with the pitch kept copies the waveform piece by piece) and
    // resampled at the tempo (played faster), sought around where the line
    // puts it; the start is the median of what they say.
    if (r.encontrado) {
        const TAmostras &mat = perfil.m_amostras;
        const auto n = size_t(SegundosAlinhamento * TaxaConferencia);
        std::vector<std::pair<double, int>> fortes; // (strength, frame)
        for (int k = 0; k < partes; ++k) {
            if (!ouvido[size_t(k)] || perfil.m_parteMuda[size_t(k)])
                continue;
            for (int q = perfil.m_inicioParte[size_t(k)];
                 q < perfil.m_inicioParte[size_t(k)] + perfil.m_tamanhoParte[size_t(k)]; ++q) {
                const float *e = &perfil.m_envelope[size_t(q) * Bandas];
                fortes.emplace_back(Produto(e, e, Bandas), q);
            }
        }
        std::sort(fortes.begin(), fortes.end(), std::greater<>());
        std::vector<int> escolhidos;
        const int afastamento = FramesParte / 2;
        for (const auto &[forca, q] : fortes) {
            if (int(escolhidos.size()) >= PecasAlinhamento)
                break;
            if (std::none_of(escolhidos.begin(), escolhidos.end(),
                             [&, q = q](int e) { return std::abs(e - q) < afastamento; }))
                escolhidos.push_back(q);
        }
        // Read in time order: the air then comes by seeking forward.
        std::sort(escolhidos.begin(), escolhidos.end());
        const double folga = FolgaAlinhamentoMs * TaxaConferencia / 1000;
        std::vector<double> inicios;
        int mudado = 0;
        TAmostras lido;
        for (const int q : escolhidos) {
            const auto de = size_t(q) * Passo;
            if (de + n > mat.size())
                continue;
            const TAmostras trecho(mat.begin() + qsizetype(de), mat.begin() + qsizetype(de + n));
            const double previsto = inicioAmostra + double(de) / andamento;
            // The air around it, once for the piece as it is and resampled.
            const auto a = std::int64_t(std::max(0.0, std::floor(previsto - folga)));
            const auto b = std::int64_t(
                std::min(double(ar.amostras),
                         std::ceil(previsto + folga) + double(n) / std::min(1.0, andamento) + 2));
            if (b <= a || !ar.ler(a, b, lido))
                continue;
            double melhor = SemelhancaAlinhamento, onde = 0;
            bool esticado = false;
            for (const bool esticar : {false, true}) {
                const TAmostras peca = esticar ? Esticar(trecho, andamento) : trecho;
                const auto fim = std::min(
                    b, std::int64_t(std::ceil(previsto + folga) + double(peca.size()) + 1));
                if (peca.empty() || fim - a < std::int64_t(peca.size()))
                    continue;
                const TPico pico = LocalizarTrecho(
                    TAmostras(lido.begin(), lido.begin() + qsizetype(fim - a)), peca);
                // At the edge of the search: a tone matching itself a period away.
                const double desvio = double(a) + pico.posicao - previsto;
                if (std::fabs(desvio) > folga - MargemBorda)
                    continue;
                if (pico.semelhanca > melhor) {
                    melhor = pico.semelhanca;
                    onde = double(a) + pico.posicao - double(de) / andamento;
                    esticado = esticar;
                }
            }
            if (melhor > SemelhancaAlinhamento) {
                inicios.push_back(onde);
                mudado += esticado ? 1 : -1;
            }
        }
        if (!inicios.empty()) {
            std::nth_element(inicios.begin(), inicios.begin() + qsizetype(inicios.size() / 2),
                             inicios.end());
            inicioAmostra = inicios[inicios.size() / 2];
        }
        r.tomMantido = mudado <= 0 || std::fabs(andamento - 1) < 0.01;
    }
    r.inicioMs = inicioAmostra * 1000.0 / TaxaConferencia;
    r.inicio = inicioAr.addMSecs(std::llround(r.inicioMs));
    return r;
}

} // namespace conferencia
