#include "gui/TLogPesquisa.h"

#include <gtest/gtest.h>

// A hidden log keeps its lines out of the text document (the search's cost)
// and shows every one of them, in order, once shown.
TEST(TLogPesquisa, KeepsItsLinesInMemoryUntilShown)
{
    TLogPesquisa log;
    log.acrescentar(QStringLiteral(" > 0103161000a0103161010.mp3"));
    log.acrescentar(QStringLiteral("linha 2"));
    EXPECT_TRUE(log.document()->isEmpty());
    EXPECT_EQ(log.texto(), " > 0103161000a0103161010.mp3\nlinha 2");

    log.show();
    EXPECT_EQ(log.toPlainText(), log.texto());
    log.acrescentar(QStringLiteral("linha 3"));
    EXPECT_EQ(log.toPlainText(), " > 0103161000a0103161010.mp3\nlinha 2\nlinha 3");

    log.limpar();
    EXPECT_TRUE(log.texto().isEmpty());
    EXPECT_TRUE(log.toPlainText().isEmpty());
}
