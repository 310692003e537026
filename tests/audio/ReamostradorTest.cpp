/*
 * Checks the sample rate converter at its two ends: the constructor must refuse a rate that is
 * zero or negative on either side, with a message that gives both rates, and a full conversion
 * must keep the duration.
 */
#include "audio/Reamostrador.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using audio::TReamostrador;

namespace {

TEST(ReamostradorTest, ARefusedPairOfRatesThrowsNamingBoth)
{
    const struct
    {
        int entrada, saida;
    } casos[] = {{-1, 44100}, {44100, -1}, {-22050, -48000}, {0, 44100}, {44100, 0}};
    for (const auto &c : casos) {
        const std::string de = std::to_string(c.entrada) + " Hz";
        const std::string para = std::to_string(c.saida) + " Hz";
        try {
            TReamostrador r(c.entrada, c.saida);
            ADD_FAILURE() << de << " -> " << para << " was accepted";
        } catch (const std::runtime_error &e) {
            const std::string texto = e.what();
            EXPECT_NE(texto.find(de), std::string::npos) << texto;
            EXPECT_NE(texto.find(para), std::string::npos) << texto;
        }
    }
}

TEST(ReamostradorTest, ConvertsAndKeepsTheLength)
{
    TReamostrador r(22050, 44100);
    const std::vector<std::int16_t> entrada(22050 * 2, 1000);
    // Sizes count single samples, and two make a stereo frame. One second at 22050 Hz must become
    // 44100 frames.
    std::size_t quadros = r.Converter(entrada.data(), 22050).size() / 2;
    // The converter may hold back the end of the signal until Terminar, so only the sum of both
    // results has the exact length.
    quadros += r.Terminar().size() / 2;
    EXPECT_EQ(quadros, 44100u);
}

} // namespace
