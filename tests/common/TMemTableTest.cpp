#include "common/TMemTable.h"

#include <gtest/gtest.h>

TEST(TMemTable, AppendsRowsInOrderAndMovesTheCursor)
{
    TMemTable t({{"ARQUIVO_CERTO", QMetaType::QString, 50}, {"DURACAO", QMetaType::QString, 20}});
    EXPECT_EQ(t.atual(), -1);
    const int a = t.append();
    t.setValor(a, "arquivo_certo", "x.mp3");
    const int b = t.append();
    t.setValor(b, "DURACAO", "600");
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.atual(), 1);
    EXPECT_EQ(t.texto(0, "ARQUIVO_CERTO"), "x.mp3");
    EXPECT_EQ(t.texto(1, "DURACAO"), "600");
    EXPECT_THROW(t.setValor(0, "NOPE", 1), std::invalid_argument);
    t.clear();
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.atual(), -1);
}
