#include "escuta/Impressao.h"

#include "conferencia/EnvelopeEspectral.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <type_traits>

namespace escuta {

namespace {

constexpr int TamanhoJanela = 512; // 46 ms: fine enough in time for a start within a frame
// The same frames give the measure's envelope, kept in the index beside the marks.
static_assert(TamanhoJanela == conferencia::JanelaEnvelope &&
              PassoQuadro == conferencia::PassoEnvelope);
constexpr int Bins = TamanhoJanela / 2 + 1;
// 215 Hz to 4.3 kHz: above the hum and below what a 24 kbit/s logger keeps.
constexpr int BinMinimo = 10;
constexpr int BinMaximo = 200;
constexpr int BinsUteis = BinMaximo - BinMinimo + 1;
// A peak is the greatest of its neighbourhood: ±RaioTempo frames, ±RaioFreq bins.
constexpr int RaioTempo = 10;
constexpr int RaioFreq = 8;
constexpr int PicosPorQuadro = 2;
// Power over the frame's mean (natural log: 10 dB) and over silence (-80 dBFS).
constexpr float AcimaDaMedia = 2.3f;
constexpr float PisoSilencio = -18.4f;
// Triplets from each peak and the next ones within this reach.
constexpr int VizinhosPorPico = 4;
constexpr int AlcanceQuadros = 64;
constexpr int VaoMinimo = 2;

struct LiberaFftw
{
    void operator()(void *p) const noexcept { fftwf_free(p); }
};
struct LiberaPlano
{
    void operator()(fftwf_plan p) const noexcept { fftwf_destroy_plan(p); }
};

struct TPico
{
    std::uint32_t quadro;
    float semitom; // above 100 Hz, interpolated between bins
    float forca;
};

// Quantised pitch step between two peaks: whole semitones, -31..31.
std::uint32_t passo(float de, float para)
{
    const int d = std::clamp(int(std::lround(para - de)), -31, 31);
    return std::uint32_t(d + 32) & 0x3F;
}

std::uint32_t hashTrinca(const TPico &a, const TPico &b, const TPico &c)
{
    const float vao = float(c.quadro - a.quadro);
    const float razao = float(b.quadro - a.quadro) / vao; // kept by any tempo
    const std::uint32_t r = std::uint32_t(std::clamp(int(razao * 8.f), 0, 7));
    const std::uint32_t banda = std::uint32_t(std::clamp(int(a.semitom / 3.f), 0, 31));
    // The gap on steps of a quarter: a tempo change of 6 % rarely crosses one.
    const std::uint32_t v =
        std::uint32_t(std::clamp(int(std::log(vao / VaoMinimo) / std::log(1.25f)), 0, 7));
    return (passo(a.semitom, b.semitom) << 17) | (passo(b.semitom, c.semitom) << 11) | (r << 8) |
           (banda << 3) | v;
}

// Natural log to about 0.01, from the float's exponent and a cubic on its
// mantissa: a peak is chosen by comparisons, and std::log on every bin of
// every frame cost a quarter of the fingerprint.
float logRapido(float x)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int expoente = int((bits >> 23) & 0xFF) - 127;
    bits = (bits & 0x007FFFFF) | 0x3F800000;
    float m = 0;
    std::memcpy(&m, &bits, sizeof m);
    const float log2m = ((0.15871f * m - 1.05020f) * m + 3.04822f) * m - 2.15673f;
    return (float(expoente) + log2m) * 0.69314718f;
}

} // namespace

struct TCalculoImpressao::Estado
{
    std::unique_ptr<float, LiberaFftw> entrada{
        static_cast<float *>(fftwf_malloc(sizeof(float) * TamanhoJanela))};
    std::unique_ptr<fftwf_complex, LiberaFftw> saida{
        static_cast<fftwf_complex *>(fftwf_malloc(sizeof(fftwf_complex) * Bins))};
    std::unique_ptr<std::remove_pointer_t<fftwf_plan>, LiberaPlano> plano;
    const std::array<float, TamanhoJanela> &hann = conferencia::JanelaHann();
    std::vector<float> pendentes; // samples not yet in a frame
    conferencia::TQuadrosEnvelope envelope;

    // The last 2·RaioTempo+1 frames: their log power and its maximum over ±RaioFreq bins.
    struct Quadro
    {
        std::array<float, BinsUteis> potencia;
        std::array<float, BinsUteis> maximoFreq;
        float media = 0;
    };
    std::deque<Quadro> janela;
    std::uint32_t proximoQuadro = 0; // index of the next frame computed

    std::deque<TPico> picos; // not yet anchors of all their triplets
    std::vector<TMarca> marcas;

    Estado()
    {
        plano.reset(
            fftwf_plan_dft_r2c_1d(TamanhoJanela, entrada.get(), saida.get(), FFTW_ESTIMATE));
    }

    // The maximum over ±RaioFreq bins of each bin, in three passes whatever
    // the radius (van Herk, Gil and Werman): blocks of 2·RaioFreq+1, the
    // running maximum from each block's start and from its end.
    static void maximoDeslizante(const std::array<float, BinsUteis> &x,
                                 std::array<float, BinsUteis> &saida)
    {
        constexpr int L = 2 * RaioFreq + 1;
        constexpr int N = BinsUteis + 2 * RaioFreq;
        std::array<float, N> v{}, g{}, h{};
        v.fill(-1e30f);
        std::copy(x.begin(), x.end(), v.begin() + RaioFreq);
        for (int i = 0; i < N; ++i)
            g[std::size_t(i)] =
                i % L == 0 ? v[std::size_t(i)] : std::max(g[std::size_t(i - 1)], v[std::size_t(i)]);
        for (int i = N - 1; i >= 0; --i)
            h[std::size_t(i)] = (i == N - 1 || (i + 1) % L == 0)
                                    ? v[std::size_t(i)]
                                    : std::max(h[std::size_t(i + 1)], v[std::size_t(i)]);
        for (int b = 0; b < BinsUteis; ++b)
            saida[std::size_t(b)] = std::max(h[std::size_t(b)], g[std::size_t(b + L - 1)]);
    }

    void espectro(const float *x)
    {
        for (int i = 0; i < TamanhoJanela; ++i)
            entrada.get()[i] = x[i] * hann[std::size_t(i)];
        fftwf_execute(plano.get());
        conferencia::AcrescentarQuadro(saida.get(), envelope);
        Quadro q;
        double soma = 0;
        for (int b = 0; b < BinsUteis; ++b) {
            const fftwf_complex &c = saida.get()[b + BinMinimo];
            const float p = logRapido(c[0] * c[0] + c[1] * c[1] + 1e-12f);
            q.potencia[std::size_t(b)] = p;
            soma += p;
        }
        q.media = float(soma / BinsUteis);
        maximoDeslizante(q.potencia, q.maximoFreq);
        janela.push_back(q);
        ++proximoQuadro;
        if (int(janela.size()) > 2 * RaioTempo + 1)
            janela.pop_front();
        if (int(janela.size()) == 2 * RaioTempo + 1)
            procurarPicos(proximoQuadro - 1 - RaioTempo, RaioTempo);
    }

    // Peaks of the frame at `meio` of the window (frame number `quadro`).
    void procurarPicos(std::uint32_t quadro, int meio)
    {
        const Quadro &q = janela[std::size_t(meio)];
        std::array<TPico, PicosPorQuadro> melhores{};
        int n = 0;
        for (int b = 1; b + 1 < BinsUteis; ++b) {
            const float p = q.potencia[std::size_t(b)];
            if (p < q.maximoFreq[std::size_t(b)] || p < q.media + AcimaDaMedia || p < PisoSilencio)
                continue;
            bool maior = true;
            for (int t = 0; t < int(janela.size()) && maior; ++t)
                if (t != meio && janela[std::size_t(t)].maximoFreq[std::size_t(b)] >= p)
                    maior = false;
            if (!maior)
                continue;
            // Parabolic interpolation of the peak between its neighbours.
            const float a = q.potencia[std::size_t(b - 1)], c = q.potencia[std::size_t(b + 1)];
            const float den = a - 2 * p + c;
            const float delta = den < 0 ? std::clamp(0.5f * (a - c) / den, -0.5f, 0.5f) : 0.f;
            const float hz = (float(b + BinMinimo) + delta) * TaxaImpressao / TamanhoJanela;
            const TPico pico{quadro, 12.f * std::log2(hz / 100.f), p};
            if (n < PicosPorQuadro) {
                melhores[std::size_t(n++)] = pico;
            } else {
                auto fraco = std::min_element(
                    melhores.begin(), melhores.end(),
                    [](const TPico &x, const TPico &y) { return x.forca < y.forca; });
                if (fraco->forca < p)
                    *fraco = pico;
            }
        }
        for (int i = 0; i < n; ++i)
            picos.push_back(melhores[std::size_t(i)]);
        fecharAncoras(quadro);
    }

    // Every peak whose reach lies before `quadro` makes its triplets.
    void fecharAncoras(std::uint32_t quadro)
    {
        while (!picos.empty() && picos.front().quadro + AlcanceQuadros < quadro) {
            trincas();
            picos.pop_front();
        }
    }

    void trincas()
    {
        const TPico &a = picos.front();
        std::array<const TPico *, VizinhosPorPico> vizinhos{};
        int n = 0;
        for (std::size_t i = 1; i < picos.size() && n < VizinhosPorPico; ++i) {
            const TPico &p = picos[i];
            if (p.quadro > a.quadro + AlcanceQuadros)
                break;
            if (p.quadro >= a.quadro + VaoMinimo)
                vizinhos[std::size_t(n++)] = &p;
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const TPico &b = *vizinhos[std::size_t(i)];
                const TPico &c = *vizinhos[std::size_t(j)];
                if (c.quadro < b.quadro + VaoMinimo)
                    continue;
                marcas.push_back({hashTrinca(a, b, c), (a.quadro << 8) | (c.quadro - a.quadro)});
            }
    }
};

TCalculoImpressao::TCalculoImpressao() : m(std::make_unique<Estado>()) {}

TCalculoImpressao::~TCalculoImpressao() = default;

void TCalculoImpressao::alimentar(const float *amostras, std::size_t n)
{
    std::vector<float> &p = m->pendentes;
    p.insert(p.end(), amostras, amostras + n);
    std::size_t inicio = 0;
    while (p.size() - inicio >= std::size_t(TamanhoJanela)) {
        m->espectro(p.data() + inicio);
        inicio += PassoQuadro;
    }
    p.erase(p.begin(), p.begin() + std::ptrdiff_t(inicio));
}

std::vector<TMarca> TCalculoImpressao::concluir(conferencia::TQuadrosEnvelope *envelope)
{
    // The last frames are peaks only against what came before them.
    m->fecharAncoras(m->proximoQuadro + AlcanceQuadros + 1);
    std::vector<TMarca> marcas = std::move(m->marcas);
    std::sort(marcas.begin(), marcas.end());
    if (envelope)
        *envelope = std::move(m->envelope);
    m = std::make_unique<Estado>();
    return marcas;
}

std::vector<TMarca> Impressao(const std::vector<float> &amostras)
{
    TCalculoImpressao calculo;
    calculo.alimentar(amostras.data(), amostras.size());
    return calculo.concluir();
}

} // namespace escuta
