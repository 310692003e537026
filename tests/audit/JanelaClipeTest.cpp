#include "audit/JanelaClipe.h"

#include <gtest/gtest.h>

namespace {

using G = TGravacao;
using std::nullopt;

TEST(JanelaClipeTest, RecordingsAndTheirParts)
{
    const struct
    {
        int qtd;
        qint64 P, L, A, D;
        QList<TParteClipe> partes;
    } casos[] = {
        // One recording.
        {1, 1800, 3600, 600, 600, {{G::Certa, 1200, 2400, false}}},
        {1, 100, 3600, 600, 600, {{G::Certa, 0, 700, false}}},
        {1, 3500, 3600, 600, 600, {{G::Certa, 2900, nullopt, false}}},
        // Two: the previous one when P is below half of L, else the next one.
        {2, 300, 1800, 600, 600, {{G::Anterior, 300, nullopt, true}, {G::Certa, 0, 900, false}}},
        {2, 1500, 1800, 600, 600, {{G::Certa, 900, nullopt, false}, {G::Proxima, 0, 300, false}}},
        {2, 1000, 1800, 600, 600, {{G::Certa, 400, 1600, false}}},
        {2, 900, 1801, 600, 600, {{G::Certa, 300, 1500, false}}},
        {2, 899, 1801, 600, 600, {{G::Certa, 299, 1499, false}}}, // previous listed, not needed
        // Three.
        {3,
         200,
         600,
         600,
         600,
         {{G::Anterior, 400, nullopt, true},
          {G::Certa, 0, nullopt, false},
          {G::Proxima, 0, 200, false}}},
        {3, 600, 1200, 600, 600, {{G::Certa, 0, nullopt, false}}}, // P = A, P + D = L: the covering
                                                                   // one whole
        {3, 1800, 1800, 600, 600, {{G::Certa, 1200, nullopt, false}, {G::Proxima, 0, 600, false}}},
        // A covering recording of unknown length (no header): nothing of it.
        {3, 100, 0, 600, 600, {{G::Anterior, 500, nullopt, true}, {G::Proxima, 0, 700, false}}},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(PlanoJanelaClipe(c.qtd, c.P, c.L, c.A, c.D), c.partes)
            << "qtd " << c.qtd << " P " << c.P << " L " << c.L;
    }
}

TEST(JanelaClipeTest, HalfOfAnOddLengthDropsTheRemainder)
{
    EXPECT_EQ(GravacoesDoClipe(2, 900, 1801), (QList{G::Certa, G::Proxima}));
    EXPECT_EQ(GravacoesDoClipe(2, 899, 1801), (QList{G::Anterior, G::Certa}));
    EXPECT_EQ(GravacoesDoClipe(1, 0, 10), QList{G::Certa});
    EXPECT_EQ(GravacoesDoClipe(3, 0, 10), (QList{G::Anterior, G::Certa, G::Proxima}));
}

} // namespace
