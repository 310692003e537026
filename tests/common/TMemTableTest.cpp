/*
 * Exercises an in-memory table that is at once a Qt item model and a set of named fields with a
 * cursor. Rows are appended, filled and read back as text, while the tests follow the cursor and
 * count the signals sent during and after a hold.
 */
#include "common/TMemTable.h"

#include <gtest/gtest.h>

TEST(TMemTable, AppendsRowsInOrderAndMovesTheCursor)
{
    TMemTable t({{"ARQUIVO_CERTO", QMetaType::QString, 50}, {"DURACAO", QMetaType::QString, 20}});
    EXPECT_EQ(t.atual(), -1);
    const int a = t.append();
    // Field names match whatever their case: this lower-case name fills the column declared as
    // ARQUIVO_CERTO.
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

TEST(TMemTable, HeldControlsHearOnceWhenReleased)
{
    TMemTable t({{"DURACAO", QMetaType::QString, 10}});
    int inseridas = 0, alteradas = 0, resets = 0, cursor = 0;
    QObject::connect(&t, &QAbstractItemModel::rowsInserted, [&] { ++inseridas; });
    QObject::connect(&t, &QAbstractItemModel::dataChanged, [&] { ++alteradas; });
    QObject::connect(&t, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&t, &TMemTable::atualChanged, [&] { ++cursor; });

    t.desabilitarControles();
    t.desabilitarControles(); // nested
    for (int i = 0; i < 3; ++i)
        t.setValor(t.append(), "DURACAO", QString::number(i));
    t.first();
    t.habilitarControles();
    EXPECT_EQ(resets, 0);
    // Holds are counted, so two holds need two releases. The cursor went 0, 1, 2 and back to 0
    // meanwhile, yet one signal tells of it.
    t.habilitarControles();

    EXPECT_EQ(inseridas, 0);
    EXPECT_EQ(alteradas, 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.atual(), 0);
    EXPECT_EQ(t.texto(2, "DURACAO"), "2");
}
