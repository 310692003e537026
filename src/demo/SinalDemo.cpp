/*
 * Synthesises the demo station's sound as 16-bit stereo from a sine table and hashed noise. The
 * constructor turns insertions into jingles placed in frames since midnight; Sintetizar lays the
 * bed for a block and adds the jingles that overlap it, while SintetizarSpot renders one jingle
 * over silence. Both use somarJingle, which adds into a float mix, and paraPcm, which converts
 * that mix. No state passes from one block to the next, so phase and noise must stay functions of
 * the frame number.
 */
#include "demo/SinalDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace demo {

namespace {

// A sine table indexed by the top bits of a 32-bit phase: fast, and the phase
// of frame n is n times a fixed increment, a function of n alone.
constexpr int kBitsTabela = 12;

const std::array<float, (1 << kBitsTabela)> &tabelaSeno()
{
    // Built on the first call and then shared; C++ runs the initialiser once even if several
    // threads arrive together.
    static const auto tabela = [] {
        std::array<float, (1 << kBitsTabela)> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = float(std::sin(2 * std::numbers::pi * double(i) / double(t.size())));
        return t;
    }();
    return tabela;
}

// Phase step per frame, with 2^32 as one full turn: 110 Hz at 48000 frames a second gives 9842633.
std::uint64_t incremento(double hz, int taxa)
{
    return std::uint64_t(std::llround(hz / taxa * 4294967296.0));
}

float seno(std::uint64_t incremento, std::int64_t n)
{
    // The cast drops whole turns and keeps the position within one, so a product that wraps at 64
    // bits, or a negative n, still lands on the right phase.
    const auto fase = std::uint32_t(incremento * std::uint64_t(n));
    return tabelaSeno()[fase >> (32 - kBitsTabela)];
}

// Uniform noise in [-1, 1] from the frame number.
float ruido(std::int64_t n)
{
    std::uint64_t x = std::uint64_t(n) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    // The top 24 bits give 0 to 2^24 - 1, which becomes -1 up to just under 1.
    return float(x >> 40) / float(1 << 23) - 1.0f;
}

} // namespace

TSinalDemo::TSinalDemo(const QList<TInsercao> &insercoes, const QDateTime &dia, int taxa)
    : m_taxa(taxa)
{
    for (const TInsercao &i : insercoes) {
        if (!i.tocado.isValid() || !i.noAr)
            continue;
        const std::int64_t inicio = (dia.secsTo(i.tocado) + i.atrasoAr) * taxa;
        // A tempo above 1 shortens the spot: 30 s at 1.03 takes about 29.13 s.
        const std::int64_t inteiro =
            inicio + std::llround(Spots()[i.spot].segundos * double(taxa) / i.andamento);
        const std::int64_t fim =
            i.segundosNoAr > 0 ? std::min(inteiro, inicio + std::int64_t(i.segundosNoAr) * taxa)
                               : inteiro;
        m_jingles.push_back({inicio, fim, i.spot, inteiro, i.andamento});
    }
    // Sintetizar's binary search and its early stop both need this order.
    std::sort(m_jingles.begin(), m_jingles.end(),
              [](const TJingle &a, const TJingle &b) { return a.inicio < b.inicio; });
}

void TSinalDemo::Sintetizar(std::int64_t inicio, int frames,
                            std::vector<std::int16_t> &destino) const
{
    const std::uint64_t acorde[] = {incremento(110.0, m_taxa), incremento(164.81, m_taxa),
                                    incremento(220.0, m_taxa)};
    const std::uint64_t ondulacao = incremento(1.0 / 8, m_taxa); // the bed swells every 8 s

    std::vector<float> mix(static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        const std::int64_t n = inicio + k;
        // The divisor is the sum of the three weights, so the chord stays within 1; the swell then
        // moves between 0.30 and 1.00 of it.
        const float cama =
            (seno(acorde[0], n) + seno(acorde[1], n) + 0.5f * seno(acorde[2], n)) / 2.5f;
        const float volume = 0.65f + 0.35f * seno(ondulacao, n);
        mix[std::size_t(k)] =
            kAmplitudeFundo * (0.7f * volume * cama + 0.3f * 0.5f * (ruido(n) + ruido(n - 1)));
    }

    const std::int64_t fimBloco = inicio + frames;
    // Looks back 60 s for spots begun before the block, so a spot may last at most a minute on
    // air: a longer one would lose its tail.
    auto j =
        std::lower_bound(m_jingles.begin(), m_jingles.end(), inicio - std::int64_t(60) * m_taxa,
                         [](const TJingle &a, std::int64_t v) { return a.inicio < v; });
    for (; j != m_jingles.end() && j->inicio < fimBloco; ++j)
        if (j->fim > inicio)
            somarJingle(*j, inicio, frames, mix);
    paraPcm(mix, destino);
}

void TSinalDemo::SintetizarSpot(int spot, std::int64_t inicio, int frames,
                                std::vector<std::int16_t> &destino) const
{
    std::vector<float> mix(static_cast<std::size_t>(frames));
    const std::int64_t fim = std::int64_t(Spots()[spot].segundos) * m_taxa;
    // Starts at frame 0 at normal tempo; frames past the end keep the mix's zeros.
    somarJingle({0, fim, spot, fim, 1.0}, inicio, frames, mix);
    paraPcm(mix, destino);
}

void TSinalDemo::paraPcm(const std::vector<float> &mix, std::vector<std::int16_t> &destino) const
{
    const int frames = int(mix.size());
    destino.resize(std::size_t(frames) * 2);
    for (int k = 0; k < frames; ++k) {
        // Clamped first, because converting a float outside the 16-bit range is undefined.
        const auto s = std::int16_t(std::clamp(mix[std::size_t(k)], -1.0f, 1.0f) * 32767.0f);
        destino[std::size_t(k) * 2] = s;
        destino[std::size_t(k) * 2 + 1] = s;
    }
}

// The melody's notes in turn, each struck and decaying, with two harmonics;
// the last second holds the whole chord and the edges fade, so no click.
void TSinalDemo::somarJingle(const TJingle &j, std::int64_t inicio, int frames,
                             std::vector<float> &mix) const
{
    const QList<double> &notas = Spots()[j.spot].notas;
    std::vector<std::array<std::uint64_t, 3>> inc;
    for (double f : notas)
        inc.push_back(
            {incremento(f, m_taxa), incremento(2 * f, m_taxa), incremento(3 * f, m_taxa)});
    // The phase follows real frames, not tSpot, so a changed tempo leaves the pitch alone. The
    // weights add up to 1.6, which the final scaling divides out.
    const auto timbre = [&](std::size_t nota, std::int64_t t) {
        return seno(inc[nota][0], t) + 0.4f * seno(inc[nota][1], t) + 0.2f * seno(inc[nota][2], t);
    };
    const std::int64_t frameNota = std::llround(kDuracaoNota * m_taxa);
    // The melody runs at the spot's tempo on its own clock; the notes keep their pitch.
    const std::int64_t inicioAcorde = j.fimInteiro - std::llround(m_taxa / j.andamento);
    const double borda = 0.02 * m_taxa;

    const std::int64_t de = std::max(inicio, j.inicio);
    const std::int64_t ate = std::min(inicio + frames, j.fim);
    for (std::int64_t n = de; n < ate; ++n) {
        const std::int64_t t = n - j.inicio;
        const auto tSpot = std::int64_t(double(t) * j.andamento);
        float v;
        if (n < inicioAcorde) {
            // At 48000 frames a second a note lasts 14400 frames, so tSpot 50000 falls in note 3;
            // a four-note melody starts over at 57600. An empty notas would divide by zero here.
            const auto nota = std::size_t((tSpot / frameNota) % std::int64_t(notas.size()));
            const double tn = double(tSpot % frameNota) / m_taxa;
            v = float(std::min(1.0, tn / 0.005) * std::exp(-4.0 * tn)) * timbre(nota, t);
        } else {
            v = 0;
            for (std::size_t nota = 0; nota < inc.size(); ++nota)
                v += timbre(nota, t) / float(inc.size());
            // Falls from 1 at the chord's start to 0 at the end of the whole spot.
            v *= float(double(j.fimInteiro - n) * j.andamento / m_taxa);
        }
        // Measured to fim, so a spot cut off early also fades over its last 20 ms.
        const double ataque = std::min({1.0, double(t) / borda, double(j.fim - n) / borda});
        mix[std::size_t(n - inicio)] += kAmplitudeSpot / 1.6f * float(ataque) * v;
    }
}

} // namespace demo
