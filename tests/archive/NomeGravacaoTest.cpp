#include "archive/NomeGravacao.h"

#include "common/TempoAritmetica.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QDateTime hora(int h, int m, int s) { return HoraDoDia(QTime(h, m, s)); }

TEST(NomeGravacao, DerivesTimesAndEndStampFromBothLayouts)
{
    struct Caso
    {
        QString nome;
        TLayoutNome layout;
        QDateTime inicio, fim;
        QString carimbo;
    };
    const Caso casos[] = {
        {"0103161400a0103161415.mp3", TLayoutNome::Minutos25, hora(14, 0, 0), hora(14, 15, 0), "0103161415"},
        {"010316140005a010316141507.mp3", TLayoutNome::Segundos29, hora(14, 0, 5), hora(14, 15, 7),
         "010316141507"},
        {"0103162350A0203160005.MP3", TLayoutNome::Minutos25, hora(23, 50, 0), hora(0, 5, 0), "0203160005"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(LayoutDoNome(c.nome), c.layout);
        const auto h = HorarioDoNome(c.nome);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->inicio, c.inicio);
        EXPECT_EQ(h->fim, c.fim);
        EXPECT_EQ(CarimboFinal(c.nome), c.carimbo);
        EXPECT_EQ(MascaraSeguinte(c.nome), c.carimbo + "*.mp3");
    }
}

TEST(NomeGravacao, OtherLengthsCarryNoTimes)
{
    for (const QString nome : {"", "0103161400a0103161415-1.mp3", "0103161400a0103161415.mp", "x.mp3"}) {
        EXPECT_EQ(LayoutDoNome(nome), TLayoutNome::Outro);
        EXPECT_FALSE(HorarioDoNome(nome).has_value());
        EXPECT_EQ(CarimboFinal(nome), "");
    }
}

TEST(NomeGravacao, InvalidTimeDigitsRaiseAnErrorNamingTheText)
{
    struct Caso
    {
        QString nome;
        std::string texto;
    };
    const Caso casos[] = {
        {"0103162a00a0103161415.mp3", "'2a:00:00'"},
        {"0103162400a0103161415.mp3", "'24:00:00'"},
        {"0103161400a0103161460.mp3", "'14:60:00'"},
        {"010316140060a010316141500.mp3", "'14:00:60'"},
        {"0103161 00a0103161415.mp3", "'1 :00:00'"},
        // A copy's suffix can make 29 characters: then it is read as that layout.
        {"0103161400a0103161415 (1).mp3", "'14:00:a0'"},
    };
    for (const Caso &c : casos) {
        try {
            HorarioDoNome(c.nome);
            ADD_FAILURE() << c.nome.toStdString();
        } catch (const TErroConversao &e) {
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.nome.toStdString()), std::string::npos) << e.what();
        }
    }
}

TEST(NomeGravacao, MasksAndNames)
{
    EXPECT_EQ(MascaraDia(QDate(2016, 3, 1)), "010316*a010316*.mp3");
    EXPECT_EQ(MascaraDia(QDate(2009, 12, 31)), "311209*a311209*.mp3");
    const QDateTime ini(QDate(2016, 3, 1), QTime(14, 0, 5));
    EXPECT_EQ(NomeGravacao(ini, ini.addSecs(900), TLayoutNome::Minutos25), "0103161400a0103161415.mp3");
    EXPECT_EQ(NomeGravacao(ini, ini.addSecs(900), TLayoutNome::Segundos29), "010316140005a010316141505.mp3");
}

} // namespace
