#include "conferencia/CacheAr.h"

#include "support/Mp3Fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using conferencia::TAmostras;

float DiferencaMaxima(const TAmostras &a, const TAmostras &b)
{
    float d = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// Whatever was asked before, a window from the cache is the window decoded
// on its own: continued from the span, inside it, before it, past a gap.
TEST(CacheAr, AWindowIsWhatItsOwnDecodingGives)
{
    QTemporaryDir dir;
    const QString caminho =
        Mp3Fixture(dir.path())
            .write({.start = QDateTime({2026, 3, 1}, {10, 0}), .seconds = 100, .channels = 2});
    conferencia::TCacheAr cache;
    const std::pair<double, double> janelas[] = {{10, 30}, {20, 45},   {25, 35}, {44, 50},
                                                 {5, 12},  {85, 99.5}, {60, 70}, {90, 120}};
    for (const auto &[de, ate] : janelas) {
        const auto doCache = cache.trecho(caminho, de, ate);
        const auto sozinho = conferencia::DecodificarTrecho(caminho, de, ate);
        ASSERT_TRUE(doCache && sozinho) << de;
        ASSERT_EQ(doCache->size(), sozinho->size()) << de;
        EXPECT_EQ(doCache->size(),
                  std::size_t(std::floor(std::min(ate, 100.0) * 11025) - std::floor(de * 11025)))
            << de;
        EXPECT_LT(DiferencaMaxima(*doCache, *sozinho), 1e-4f) << de;
    }
}

} // namespace
