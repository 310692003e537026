#include "conferencia/Correlacao.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>

namespace conferencia {

namespace {

struct LiberaFftw
{
    void operator()(void *p) const noexcept { fftwf_free(p); }
};
template <typename T> using TBufferFftw = std::unique_ptr<T[], LiberaFftw>;

template <typename T> TBufferFftw<T> aloca(size_t n)
{
    return TBufferFftw<T>(static_cast<T *>(fftwf_malloc(sizeof(T) * n)));
}

struct LiberaPlano
{
    void operator()(fftwf_plan p) const noexcept { fftwf_destroy_plan(p); }
};
using TPlano = std::unique_ptr<std::remove_pointer_t<fftwf_plan>, LiberaPlano>;

// Planning costs as much as a transform, and fresh buffers of this size cost
// as much again in page faults; the windows of a search share a few lengths,
// so each length keeps its plans and buffers (the few last ones used).
struct TEspaco
{
    explicit TEspaco(size_t tam)
        : x(aloca<float>(tam)), y(aloca<float>(tam)), fx(aloca<fftwf_complex>(tam / 2 + 1)),
          fy(aloca<fftwf_complex>(tam / 2 + 1)),
          direto(fftwf_plan_dft_r2c_1d(int(tam), x.get(), fx.get(), FFTW_ESTIMATE)),
          inverso(fftwf_plan_dft_c2r_1d(int(tam), fx.get(), x.get(), FFTW_ESTIMATE))
    {
    }
    TBufferFftw<float> x, y;
    TBufferFftw<fftwf_complex> fx, fy;
    TPlano direto, inverso;
};

constexpr size_t EspacosGuardados = 4;

// The smallest length of the form 2^a 3^b 5^c 7^d not below n: FFTW is
// fastest there, and a power of two alone may nearly double the work.
size_t tamanhoFft(size_t n)
{
    size_t melhor = 1;
    while (melhor < n)
        melhor *= 2;
    for (size_t p7 = 1; p7 < melhor; p7 *= 7)
        for (size_t p5 = p7; p5 < melhor; p5 *= 5)
            for (size_t p3 = p5; p3 < melhor; p3 *= 3) {
                size_t v = p3;
                while (v < n)
                    v *= 2;
                melhor = std::min(melhor, v);
            }
    return melhor;
}

} // namespace

TPico LocalizarTrecho(const TAmostras &ar, const TAmostras &trecho)
{
    const size_t n = ar.size();
    const size_t m = trecho.size();
    if (m == 0 || m > n)
        return {};

    double mediaTrecho = 0;
    for (const float v : trecho)
        mediaTrecho += v;
    mediaTrecho /= double(m);
    double energiaTrecho = 0;
    for (const float v : trecho)
        energiaTrecho += (v - mediaTrecho) * (v - mediaTrecho);
    if (energiaTrecho <= 1e-12 * double(m))
        return {};

    // Circular correlation of length >= n has no wrap-around at the m..n lags asked.
    const size_t tam = tamanhoFft(n);
    const size_t bins = tam / 2 + 1;
    // FFTW's planner is not reentrant, and the buffers are shared.
    static std::mutex trava;
    static std::map<size_t, std::unique_ptr<TEspaco>> espacos;
    const std::lock_guard guarda(trava);
    auto it = espacos.find(tam);
    if (it == espacos.end()) {
        if (espacos.size() >= EspacosGuardados)
            espacos.clear();
        it = espacos.emplace(tam, std::make_unique<TEspaco>(tam)).first;
    }
    TEspaco &e = *it->second;
    float *x = e.x.get(), *y = e.y.get();
    fftwf_complex *fx = e.fx.get(), *fy = e.fy.get();
    for (size_t i = 0; i < tam; ++i) {
        x[i] = i < n ? ar[i] : 0.0f;
        y[i] = i < m ? float(trecho[i] - mediaTrecho) : 0.0f;
    }
    fftwf_execute_dft_r2c(e.direto.get(), x, fx);
    fftwf_execute_dft_r2c(e.direto.get(), y, fy);
    for (size_t k = 0; k < bins; ++k) {
        const std::complex<float> a(fx[k][0], fx[k][1]);
        const std::complex<float> b(fy[k][0], -fy[k][1]);
        const std::complex<float> c = a * b;
        fx[k][0] = c.real();
        fx[k][1] = c.imag();
    }
    fftwf_execute_dft_c2r(e.inverso.get(), fx, x);

    // Sums of the air and of its square over each stretch of m samples,
    // running; the best score is kept with its two neighbours.
    const size_t lags = n - m + 1;
    double soma = 0, somaQuad = 0;
    for (size_t i = 0; i < m; ++i) {
        soma += ar[i];
        somaQuad += double(ar[i]) * ar[i];
    }
    const double normaTrecho = std::sqrt(energiaTrecho);
    size_t melhor = 0;
    double anterior = 0, antesDoMelhor = 0, noMelhor = -1, depoisDoMelhor = 0;
    for (size_t k = 0; k < lags; ++k) {
        if (k > 0) {
            const double sai = ar[k - 1], entra = ar[k + m - 1];
            soma += entra - sai;
            somaQuad += entra * entra - sai * sai;
        }
        const double energia = somaQuad - soma * soma / double(m);
        double ncc = 0;
        // Far below the quietest air: a stretch of digital silence.
        if (energia > 1e-9 * double(m))
            ncc = std::max(0.0, x[k] / double(tam) / (normaTrecho * std::sqrt(energia)));
        if (k == melhor + 1)
            depoisDoMelhor = ncc;
        if (ncc > noMelhor) {
            melhor = k;
            noMelhor = ncc;
            antesDoMelhor = anterior;
            depoisDoMelhor = 0;
        }
        anterior = ncc;
    }

    TPico pico{double(melhor), std::min(1.0, noMelhor)};
    // A parabola through the peak and its neighbours places it between samples.
    if (melhor > 0 && melhor + 1 < lags) {
        const double a = antesDoMelhor, b = noMelhor, c = depoisDoMelhor;
        const double d = a - 2 * b + c;
        if (d < 0)
            pico.posicao += std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
    }
    return pico;
}

} // namespace conferencia
