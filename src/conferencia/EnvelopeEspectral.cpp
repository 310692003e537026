/*
 * Turns audio into a compact spectral envelope: each frame is windowed, transformed by FFT, summed
 * into logarithmic bands and stored as one signed byte per band. EnvelopeDe runs the whole path; a
 * caller with its own transform can combine JanelaHann and AcrescentarQuadro instead. The window,
 * band limits and FFT plan are built once, on first use, and shared afterwards.
 */
#include "conferencia/EnvelopeEspectral.h"

#include "conferencia/AudioConferencia.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace conferencia {

namespace {

constexpr double HzMinimo = 200, HzMaximo = 5000;
// Keeps the logarithm finite when a band holds no energy.
constexpr double PisoEnergia = 1e-3;

struct LiberaFftw
{
    void operator()(void *p) const noexcept { fftwf_free(p); }
};

// One plan for the program (FFTW's planner is not reentrant), executed on
// each caller's own buffers.
fftwf_plan PlanoQuadro()
{
    static std::once_flag feito;
    static fftwf_plan plano = nullptr;
    std::call_once(feito, [] {
        // These buffers serve planning only and are freed here, while the plan stays for the whole
        // run.
        std::unique_ptr<float[], LiberaFftw> x(
            static_cast<float *>(fftwf_malloc(sizeof(float) * JanelaEnvelope)));
        std::unique_ptr<fftwf_complex[], LiberaFftw> f(static_cast<fftwf_complex *>(
            fftwf_malloc(sizeof(fftwf_complex) * (JanelaEnvelope / 2 + 1))));
        plano = fftwf_plan_dft_r2c_1d(JanelaEnvelope, x.get(), f.get(), FFTW_ESTIMATE);
    });
    return plano;
}

} // namespace

const std::array<float, JanelaEnvelope> &JanelaHann()
{
    static const std::array<float, JanelaEnvelope> hann = [] {
        std::array<float, JanelaEnvelope> h{};
        // Dividing by the full length makes the window periodic: it starts at 0 and peaks at 1 in
        // the middle, but its last value is not 0.
        for (int i = 0; i < JanelaEnvelope; ++i)
            h[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / JanelaEnvelope));
        return h;
    }();
    return hann;
}

void AcrescentarQuadro(const float (*espectro)[2], TQuadrosEnvelope &destino)
{
    static const std::array<int, BandasEnvelope + 1> limites = [] {
        std::array<int, BandasEnvelope + 1> l{};
        for (int b = 0; b <= BandasEnvelope; ++b) {
            // Edges grow by a constant ratio, so the halfway edge is 200 * sqrt(25) = 1000 Hz.
            const double hz = HzMinimo * std::pow(HzMaximo / HzMinimo, double(b) / BandasEnvelope);
            l[size_t(b)] = int(std::lround(hz * JanelaEnvelope / TaxaConferencia));
        }
        return l;
    }();
    std::array<float, BandasEnvelope> linha{};
    float media = 0;
    for (int b = 0; b < BandasEnvelope; ++b) {
        double e = 0;
        // Edges 7 and 10 sum bins 7 to 9; edges that round to the same bin still read that one.
        for (int k = limites[size_t(b)];
             k < std::max(limites[size_t(b) + 1], limites[size_t(b)] + 1); ++k)
            e += double(espectro[k][0]) * espectro[k][0] + double(espectro[k][1]) * espectro[k][1];
        linha[size_t(b)] = float(std::log(e + PisoEnergia));
        media += linha[size_t(b)];
    }
    // Taking out the mean log level cancels gain: doubling the amplitude adds about log 4 to every
    // band well above the floor.
    media /= BandasEnvelope;
    for (const float v : linha)
        destino.push_back(
            std::int8_t(std::clamp(std::lround((v - media) / DegrauEnvelope), -127L, 127L)));
}

TQuadrosEnvelope EnvelopeDe(const float *amostras, std::size_t n)
{
    // The test keeps the unsigned subtraction from wrapping; a tail too short for another full
    // step gives no frame.
    const std::size_t quadros =
        n < std::size_t(JanelaEnvelope) ? 0 : (n - JanelaEnvelope) / PassoEnvelope + 1;
    TQuadrosEnvelope env;
    env.reserve(quadros * BandasEnvelope);
    if (quadros == 0)
        return env;
    const std::array<float, JanelaEnvelope> &hann = JanelaHann();
    const fftwf_plan plano = PlanoQuadro();
    std::unique_ptr<float[], LiberaFftw> x(
        static_cast<float *>(fftwf_malloc(sizeof(float) * JanelaEnvelope)));
    std::unique_ptr<fftwf_complex[], LiberaFftw> f(static_cast<fftwf_complex *>(
        fftwf_malloc(sizeof(fftwf_complex) * (JanelaEnvelope / 2 + 1))));
    for (std::size_t q = 0; q < quadros; ++q) {
        const float *s = amostras + q * PassoEnvelope;
        for (int i = 0; i < JanelaEnvelope; ++i)
            x[size_t(i)] = s[i] * hann[size_t(i)];
        // Running the shared plan on other arrays requires the alignment it was planned with,
        // hence fftwf_malloc.
        fftwf_execute_dft_r2c(plano, x.get(), f.get());
        AcrescentarQuadro(f.get(), env);
    }
    return env;
}

} // namespace conferencia
