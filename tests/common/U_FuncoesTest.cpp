/*
 * Checks two text helpers against tables: TempoEmSegundos turns minutes and seconds into whole
 * seconds or throws with the refused text in its message, and TeclaValida accepts or refuses
 * single characters.
 */
#include "common/U_Funcoes.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(UFuncoesTempoEmSegundos, ConvertsMinutesAndSeconds)
{
    // Point and comma both start a fraction, and halves go to the even second: 30.5 gives 30, 31.5
    // gives 32. Minutes may pass 59: 90:59 is 90 * 60 + 59 = 5459.
    const struct
    {
        const char16_t *texto;
        int segundos;
    } casos[] = {
        {u"00:30", 30},  {u"01:15", 75},   {u"0:30.5", 30},  {u"0:30,5", 30},
        {u"0:31.5", 32}, {u"0:31,49", 31}, {u"0:29.51", 30}, {u"10:00", 600},
        {u"1:5", 65},    {u"00:00", 0},    {u"90:59", 5459},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TempoEmSegundos(QString::fromUtf16(c.texto)), c.segundos)
            << QString::fromUtf16(c.texto).toStdString();
}

TEST(UFuncoesTempoEmSegundos, RefusesTextThatIsNotATimeNamingIt)
{
    // The last text would be 5,999,999,940 seconds, more than a 32-bit int holds. For the empty
    // text the message search matches trivially, so only the throw is tested.
    for (const char16_t *texto :
         {u"0030", u":30", u"ab:30", u"01:", u"01:xx", u"", u"1:30,5,1", u"99999999:00"}) {
        try {
            TempoEmSegundos(QString::fromUtf16(texto));
            ADD_FAILURE() << "aceitou " << QString::fromUtf16(texto).toStdString();
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf16(texto)), -1)
                << e.what();
        }
    }
}

TEST(UFuncoesTeclaValida, OpensALookupOnlyForTheListedCharacters)
{
    // The space and the 89 characters that open a lookup.
    QString validos = QStringLiteral(" !\"#$%&()*+,-./0123456789:;=?@"
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_"
                                     "abcdefghijklmnopqrstuvwxyz{}");
    validos += QChar(168);
    validos += QChar(170);
    validos += QChar(186);
    ASSERT_EQ(validos.size(), 90);

    for (int c = 0; c < 0x300; ++c) {
        const QChar ch(static_cast<char16_t>(c));
        EXPECT_EQ(TeclaValida(ch), validos.contains(ch)) << "código " << c;
    }
    // U+0128 has the low byte 0x28, the listed '(', so a check that cut the character to one byte
    // would wrongly accept it.
    for (const char16_t c : {u'á', u'ç', u'ã', u'É', u'€', u'\u2013', u'\u0128'})
        EXPECT_FALSE(TeclaValida(QChar(c))) << int(c);
}
