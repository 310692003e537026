#include "conferencia/CacheAr.h"
#include "conferencia/DecodificacaoMono.h"

#include "support/Mp3Fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The envelope of a stretch is the same kept (as the index keeps it: the
// whole recording's frames from its first sample) or made from the audio
// decoded for it: the same first frame, the same frames. Kept, no audio is
// decoded for it, and the recording is opened from what was kept.
TEST(CacheAr, AStretchsEnvelopeIsTheSameKeptOrMadeFromItsAudio)
{
    QTemporaryDir dir;
    const Mp3Fixture mp3(dir.path());
    const Mp3Fixture::Recording gravacoes[] = {
        {.start = QDateTime({2026, 3, 1}, {10, 0}), .seconds = 60, .channels = 2},
        {.start = QDateTime({2026, 3, 1}, {11, 0}),
         .seconds = 60,
         .sampleRate = 48000,
         .channels = 1},
        // No Info frame: its sound comes late by the encoder's delay.
        {.start = QDateTime({2026, 3, 1}, {12, 0}),
         .seconds = 60,
         .sampleRate = 16000,
         .channels = 1,
         .bitRate = 24,
         .infoTag = false},
    };
    for (const Mp3Fixture::Recording &g : gravacoes) {
        const QString caminho = mp3.write(g);
        QString motivo;
        // What the index keeps: the opening of a whole reading, the envelope of all of it.
        auto inteira = conferencia::TDecodificacaoMono::Abrir(caminho, true, &motivo);
        ASSERT_TRUE(inteira) << motivo.toStdString();
        std::vector<float> bloco(1 << 16);
        while (inteira->ler(bloco.data(), bloco.size()) > 0) {
        }
        const conferencia::TAbertura abertura = inteira->abertura();
        const double atraso = inteira->segundosDeAtraso();
        const auto tudo = conferencia::DecodificarTrecho(caminho, -atraso, 100);
        ASSERT_TRUE(tudo);
        const conferencia::TQuadrosEnvelope guardado =
            conferencia::EnvelopeDe(tudo->data(), tudo->size());
        int lidas = 0, abertas = 0;
        conferencia::TCacheAr::TIndiceAr indice;
        indice.envelope = [&](const QString &, std::int64_t de, std::int64_t ate) {
            ++lidas;
            const auto quadros = std::int64_t(conferencia::QuadrosEm(guardado));
            ate = std::min(ate, quadros);
            return std::optional<conferencia::TTrechoEnvelope>(
                {quadros,
                 conferencia::TQuadrosEnvelope(guardado.begin() + de * 16,
                                               guardado.begin() + std::max(de, ate) * 16)});
        };
        indice.abertura = [&](const QString &) {
            ++abertas;
            return std::optional<conferencia::TAbertura>(abertura);
        };
        conferencia::TCacheAr comIndice;
        comIndice.usarIndice(indice);
        conferencia::TCacheAr semIndice;
        for (const auto &[de, ate] :
             {std::pair{0.0, 10.0}, {12.3456, 25.0}, {40.0, 59.99}, {55.0, 70.0}}) {
            const auto kept = comIndice.parte(caminho, de, ate);
            const auto made = semIndice.parte(caminho, de, ate);
            ASSERT_TRUE(kept && made) << g.sampleRate << " " << de;
            EXPECT_FALSE(kept->amostras);
            ASSERT_TRUE(made->amostras);
            EXPECT_DOUBLE_EQ(kept->inicio, made->inicio) << g.sampleRate << " " << de;
            EXPECT_GE(kept->inicio, de - 1e-9);
            EXPECT_LT(kept->inicio, de + 128.0 / 11025);
            ASSERT_EQ(kept->envelope.size(), made->envelope.size()) << g.sampleRate << " " << de;
            std::size_t iguais = 0;
            for (std::size_t i = 0; i < kept->envelope.size(); ++i)
                iguais += std::abs(kept->envelope[i] - made->envelope[i]) <= 1;
            EXPECT_GE(double(iguais), 0.99 * double(kept->envelope.size()))
                << g.sampleRate << " " << de;
        }
        EXPECT_EQ(lidas, 4);
        EXPECT_EQ(abertas, 1);
        // And its audio is the same, the recording opened from what was kept.
        const auto pedaco = comIndice.trecho(caminho, 33.3, 33.6);
        const auto decodificado = semIndice.trecho(caminho, 33.3, 33.6);
        ASSERT_TRUE(pedaco && decodificado);
        ASSERT_EQ(pedaco->size(), decodificado->size());
        EXPECT_LT(DiferencaMaxima(*pedaco, *decodificado), 1e-6f);
    }
}

} // namespace
