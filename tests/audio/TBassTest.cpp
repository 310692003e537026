/*
 * Checks the error texts of TBass, its error box and the start of the audio engine. The last error
 * code, the loaded flag and the engine itself are shared by the whole process, so each test sets
 * the code or flag it depends on. Boxes go to a ScriptedDialogs, which records them instead of
 * showing them.
 */
#include "audio/TBass.h"
#include "audio/Motor.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(TBassTest, ErrorTextsCarryTheCodeInParentheses)
{
    // A code without a text of its own still gives the blank and the number in parentheses, as 10
    // gives " (10)".
    const struct
    {
        int codigo;
        QString texto;
    } casos[] = {
        {-1, QStringLiteral("BASS_ERROR_UNKNOWN: [Algum outro problema desconhecido] (-1)")},
        {0, QStringLiteral("BASS_OK: Tudo está OK... (0)")},
        {2, QStringLiteral("BASS_ERROR_FILEOPEN: [Não pode abrir o arquivo] (2)")},
        {25, QStringLiteral("BASS_ERROR_FREQ: [ Taxa de amostragem/frequência ilegal] (25)")},
        {38,
         QStringLiteral("BASS_ERROR_DECODE: [O canal não é um \"canal de decodificação\"] (38)")},
        {43, QStringLiteral("BASS_ERROR_VERSION: [Versão BASS inválido (usado por add-ons)] (43)")},
        {46, QStringLiteral("BASS_ERROR_BUSY: [O dispositivo/device está ocupado] (46)")},
        {10, QStringLiteral(" (10)")},
        {11, QStringLiteral(" (11)")},
        {26, QStringLiteral(" (26)")},
        {47, QStringLiteral(" (47)")},
        {-2, QStringLiteral(" (-2)")},
        {-8, QStringLiteral(" (-8)")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TBass::BassErrorString(c.codigo), c.texto) << c.codigo;
}

TEST(TBassTest, MinusSevenStandsForTheLastErrorWithItsOwnSuffixOnly)
{
    // The code -7 is replaced by the last error before the text is built, so the suffix is (8) and
    // not (-7).
    audio::SetError(8);
    EXPECT_EQ(TBass::BassErrorString(-7),
              QStringLiteral("BASS_ERROR_INIT: [BASS_Init não foi chamado com êxito] (8)"));
}

TEST(TBassTest, ErrorBoxShowsTheMessageAndTheLastError)
{
    ScriptedDialogs dialogs;
    // Clears a code that an earlier test may have left, since the box adds the text of the last
    // error on a second line.
    audio::SetError(0);
    TBass::Error(dialogs, QStringLiteral("X"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("X\r\nBASS_OK: Tudo está OK... (0)"));
}

TEST(TBassTest, EngineStartRefusedShowsOneBoxAndStillCountsAsStarted)
{
    ScriptedDialogs dialogs;
    // IniciarMotor does nothing while this flag is set, so it is cleared first.
    TBass::SetBASSCarregada(false);
    TBass::IniciarMotor(dialogs, 3); // a device the engine does not have
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Erro ao inicializar BASS.DLL (Init)\r\n"
                             "BASS_ERROR_DEVICE: [Número de dispositivo/device ilegal] (23)"));
    EXPECT_TRUE(TBass::GetBASSCarregada());

    // Device 0 is one the engine has, as the next test shows, yet the flag set by the refused
    // start stops this call.
    TBass::IniciarMotor(dialogs, 0); // already marked: nothing is tried again
    EXPECT_EQ(dialogs.shown().size(), 1);
    // This holds only while nothing in the process has started the engine, so the test that does
    // start it comes after this one.
    EXPECT_FALSE(audio::SetDevice(0)); // the engine is not started
}

TEST(TBassTest, EngineStartsOnTheNoSoundDeviceOnce)
{
    ScriptedDialogs dialogs;
    TBass::SetBASSCarregada(false);
    TBass::IniciarMotor(dialogs);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(TBass::GetBASSCarregada());
    // The start also sets the playback buffer, one above the minimum that the engine reports.
    EXPECT_EQ(audio::GetConfig(audio::CONFIG_BUFFER), audio::GetInfo().minbuf + 1);
    // Device 0 can be selected now, which shows that the call without a device number started that
    // one.
    EXPECT_TRUE(audio::SetDevice(0));
}

} // namespace
