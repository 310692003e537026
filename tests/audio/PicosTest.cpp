#include "audio/Picos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Silence with one loud frame, fed in blocks of odd sizes: the columns stay
// within twice the bound, span all the audio, and the loud frame is in the
// column its place gives.
TEST(TPicos, ColumnsStayBoundedAndThePeakIsWhereItSounded)
{
    const struct
    {
        std::uint64_t frames, alto;
    } casos[] = {{100, 50}, {256 * 600 * 2 + 5, 1000}, {44100ull * 1200, 44100ull * 600}};
    for (const auto &c : casos) {
        audio::TPicos picos(600);
        std::vector<std::int16_t> bloco;
        for (std::uint64_t feitos = 0; feitos < c.frames;) {
            const std::uint64_t n = std::min<std::uint64_t>(20001, c.frames - feitos);
            bloco.assign(n * 2, 0);
            if (c.alto >= feitos && c.alto < feitos + n)
                bloco[(c.alto - feitos) * 2 + 1] = -32768;
            picos.Adicionar(bloco.data(), n);
            feitos += n;
        }
        const QList<float> colunas = picos.Colunas();
        EXPECT_EQ(picos.Frames(), c.frames);
        EXPECT_LT(colunas.size(), 2 * 600) << c.frames;
        EXPECT_GE(picos.FramesPorColuna() * std::uint64_t(colunas.size()), c.frames);
        const qsizetype onde = qsizetype(c.alto / picos.FramesPorColuna());
        for (qsizetype i = 0; i < colunas.size(); ++i)
            EXPECT_EQ(colunas[i], i == onde ? 1.0f : 0.0f) << c.frames << " column " << i;
    }
}

} // namespace
