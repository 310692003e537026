#include "conferencia/Correlacao.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <memory>

namespace conferencia {

namespace {

struct LiberaFftw
{
    void operator()(void *p) const noexcept { fftw_free(p); }
};
template <typename T> using TBufferFftw = std::unique_ptr<T[], LiberaFftw>;

template <typename T> TBufferFftw<T> aloca(size_t n)
{
    return TBufferFftw<T>(static_cast<T *>(fftw_malloc(sizeof(T) * n)));
}

struct LiberaPlano
{
    void operator()(fftw_plan p) const noexcept { fftw_destroy_plan(p); }
};
using TPlano = std::unique_ptr<std::remove_pointer_t<fftw_plan>, LiberaPlano>;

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

TPico MelhorCorrelacao(const TAmostras &ar, const TAmostras &trecho)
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
    auto x = aloca<double>(tam);
    auto y = aloca<double>(tam);
    auto fx = aloca<fftw_complex>(bins);
    auto fy = aloca<fftw_complex>(bins);
    for (size_t i = 0; i < tam; ++i) {
        x[i] = i < n ? ar[i] : 0.0;
        y[i] = i < m ? trecho[i] - mediaTrecho : 0.0;
    }
    const TPlano planoX(fftw_plan_dft_r2c_1d(int(tam), x.get(), fx.get(), FFTW_ESTIMATE));
    const TPlano planoY(fftw_plan_dft_r2c_1d(int(tam), y.get(), fy.get(), FFTW_ESTIMATE));
    fftw_execute(planoX.get());
    fftw_execute(planoY.get());
    for (size_t k = 0; k < bins; ++k) {
        const std::complex<double> a(fx[k][0], fx[k][1]);
        const std::complex<double> b(fy[k][0], -fy[k][1]);
        const std::complex<double> p = a * b;
        fx[k][0] = p.real();
        fx[k][1] = p.imag();
    }
    const TPlano inversa(fftw_plan_dft_c2r_1d(int(tam), fx.get(), x.get(), FFTW_ESTIMATE));
    fftw_execute(inversa.get());

    // Sums of the air and of its square over each stretch of m samples, running.
    const size_t lags = n - m + 1;
    std::vector<double> ncc(lags, 0.0);
    double soma = 0, somaQuad = 0;
    for (size_t i = 0; i < m; ++i) {
        soma += ar[i];
        somaQuad += double(ar[i]) * ar[i];
    }
    const double normaTrecho = std::sqrt(energiaTrecho);
    for (size_t k = 0; k < lags; ++k) {
        if (k > 0) {
            const double sai = ar[k - 1], entra = ar[k + m - 1];
            soma += entra - sai;
            somaQuad += entra * entra - sai * sai;
        }
        const double energia = somaQuad - soma * soma / double(m);
        // Far below the quietest air: a stretch of digital silence.
        if (energia > 1e-9 * double(m))
            ncc[k] = std::max(0.0, x[k] / double(tam) / (normaTrecho * std::sqrt(energia)));
    }

    size_t melhor = 0;
    for (size_t k = 1; k < lags; ++k)
        if (ncc[k] > ncc[melhor])
            melhor = k;
    TPico pico{double(melhor), std::min(1.0, ncc[melhor])};
    // A parabola through the peak and its neighbours places it between samples.
    if (melhor > 0 && melhor + 1 < lags) {
        const double a = ncc[melhor - 1], b = ncc[melhor], c = ncc[melhor + 1];
        const double d = a - 2 * b + c;
        if (d < 0)
            pico.posicao += std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
    }
    return pico;
}

} // namespace conferencia
