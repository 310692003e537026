/*
 * Checks clock arithmetic on QDateTime values: adding seconds, whole-second distances, conversion
 * to and from milliseconds, reading and writing times as text, and rounding. The hora helper
 * builds its operands through HoraDoDia, so they share one base date and a change of day can be
 * seen.
 */
#include "common/TempoAritmetica.h"

#include <gtest/gtest.h>

namespace {

QDateTime hora(int h, int m, int s, int ms = 0)
{
    return HoraDoDia(QTime(h, m, s, ms));
}

TEST(TempoAritmetica, AddsSecondsCarryingIntoTheNextDay)
{
    EXPECT_EQ(SomaSegundos(hora(14, 0, 0), 30), hora(14, 0, 30));
    EXPECT_EQ(SomaSegundos(hora(14, 0, 0), -600), hora(13, 50, 0));
    // 30 s after 23:59:50 is 20 s past midnight, and the date must move on with it instead of the
    // clock wrapping within the day.
    const QDateTime depois = SomaSegundos(hora(23, 59, 50), 30);
    EXPECT_EQ(depois.time(), QTime(0, 0, 20));
    EXPECT_EQ(depois.date(), hora(0, 0, 0).date().addDays(1));
    EXPECT_EQ(SomaSegundos(hora(0, 0, 5), -10).time(), QTime(23, 59, 55));
}

TEST(TempoAritmetica, WholeSecondsBetweenAreNeverNegativeAndDropTheRemainder)
{
    struct Caso
    {
        QDateTime a, b;
        qint64 segundos;
    };
    // The remainder is cut, not rounded: 999 ms gives 0 and 1999 ms gives 1. The last pair spans
    // midnight, from 23:59:55 to 00:00:20.
    const Caso casos[] = {
        {hora(14, 0, 30), hora(14, 5, 0), 270},
        {hora(14, 0, 30), hora(14, 0, 10), 20},
        {hora(14, 0, 0), hora(14, 0, 0, 999), 0},
        {hora(14, 0, 0, 1), hora(14, 0, 2), 1},
        {SomaSegundos(hora(23, 59, 50), 30), hora(23, 59, 55), 25},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(SegundosEntre(c.a, c.b), c.segundos) << c.a.toString().toStdString();
        EXPECT_EQ(SegundosEntre(c.b, c.a), c.segundos);
    }
}

TEST(TempoAritmetica, MillisecondsIgnoreTheTimeSpec)
{
    const QDateTime utc(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);
    const QDateTime local(QDate(2016, 3, 1), QTime(14, 0), Qt::LocalTime);
    // The count comes from the date and clock as written, not from the instant, so the machine's
    // time zone cannot change it.
    EXPECT_EQ(MilissegundosDe(utc), MilissegundosDe(local));
    EXPECT_EQ(MilissegundosDe(hora(0, 0, 1)), 1000);
    EXPECT_EQ(DeMilissegundos(MilissegundosDe(utc)), utc);
}

TEST(TempoAritmetica, ReadsTimesAndNamesTheTextItRefuses)
{
    EXPECT_EQ(LeHora("14:05:00"), hora(14, 5, 0));
    EXPECT_EQ(LeHora(" 9:5 "), hora(9, 5, 0));
    for (const char *errado :
         {"25:00:00", "14:60:00", "14:00:60", "2a:00:00", "", "14", "14:00:00:00", "-1:00"}) {
        try {
            LeHora(errado);
            ADD_FAILURE() << errado;
        } catch (const TErroConversao &e) {
            // The refused text must appear between single quotes exactly as given; for the empty
            // text that means '' is looked for.
            EXPECT_NE(std::string(e.what()).find(std::string("'") + errado + "'"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(TextoHora(hora(9, 5, 3)), "09:05:03");
}

TEST(TempoAritmetica, RoundsHalvesToEven)
{
    // Halves are exact in binary, so these are true ties: 899.5 goes up and 900.5 goes down, both
    // to the even 900.
    EXPECT_EQ(ArredondaMeioParaPar(899.5), 900);
    EXPECT_EQ(ArredondaMeioParaPar(900.5), 900);
    EXPECT_EQ(ArredondaMeioParaPar(899.6), 900);
    EXPECT_EQ(ArredondaMeioParaPar(2.5), 2);
    EXPECT_EQ(ArredondaMeioParaPar(3.5), 4);
    EXPECT_EQ(ArredondaMeioParaPar(0.4), 0);
}

} // namespace
