/*
 * Checks Windows-1252 conversion both ways: bytes 1 to 255 must survive decoding and encoding, and
 * text outside the code page must yield no value.
 */
#include "common/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, RoundTripsEveryDefinedCharacter)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = win1252::decode(all);
    // The array starts at byte 1, so byte b sits at index b - 1.
    EXPECT_EQ(text.at(0x96 - 1), QChar(0x2013)); // en dash of the default macro
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE7 - 1), QChar(u'ç'));
    const auto back = win1252::encode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Win1252, RefusesCharactersTheCodePageLacks)
{
    // In the last string one foreign letter between two good ones refuses the whole text.
    for (const QString &s :
         {QStringLiteral("Ω"), QStringLiteral("日本"), QStringLiteral("a\u0101b")})
        EXPECT_FALSE(win1252::encode(s).has_value()) << s.toStdString();
}
