#include "conferencia/Correlacao.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace conferencia;

TAmostras ruido(size_t n, unsigned semente, float nivel = 1.0f)
{
    std::mt19937 g(semente);
    std::normal_distribution<float> d(0.0f, nivel);
    TAmostras v(n);
    for (float &x : v)
        x = d(g);
    return v;
}

// A sound hidden in other sounds, at another level and under a bed, is
// found at its sample; silence and a different sound score nothing.
TEST(Correlacao, FindsTheStretchAtItsSample)
{
    const TAmostras trecho = ruido(4000, 1);
    for (const size_t onde : {size_t(0), size_t(12345), size_t(36000)}) {
        TAmostras ar = ruido(40000, 2, 0.2f);
        for (size_t i = 0; i < trecho.size(); ++i)
            ar[onde + i] += 0.3f * trecho[i];
        const TPico p = LocalizarTrecho(ar, trecho);
        EXPECT_NEAR(p.posicao, double(onde), 0.5) << onde;
        EXPECT_GT(p.semelhanca, 0.7);
    }
}

TEST(Correlacao, SilenceAndAnotherSoundDoNotMatch)
{
    const TAmostras trecho = ruido(4000, 1);
    EXPECT_EQ(LocalizarTrecho(TAmostras(40000, 0.0f), trecho).semelhanca, 0.0);
    EXPECT_LT(LocalizarTrecho(ruido(40000, 3), trecho).semelhanca, 0.1);
    EXPECT_EQ(LocalizarTrecho(ruido(100, 3), trecho).semelhanca, 0.0) << "longer than the air";
    EXPECT_EQ(LocalizarTrecho(ruido(40000, 3), TAmostras(4000, 0.25f)).semelhanca, 0.0)
        << "a material without sound";
}

} // namespace
