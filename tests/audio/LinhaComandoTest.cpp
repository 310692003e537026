/*
 * Checks the quoting and splitting of command lines and the line built for the lame encoder.
 * QuotarArgumento and DividirLinhaComando are tested as inverses of each other, then the splitter
 * alone against fixed lines. MontaLinhaComandoEncoder is compared with exact text and is also put
 * through the splitter, which shows the arguments the encoder would receive. A sample rate that is
 * not a decimal integer must raise std::invalid_argument.
 */
#include "audio/LinhaComando.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every quoted argument comes back as exactly one argument, unchanged.
TEST(LinhaComandoTest, QuotedArgumentsComeBackUnchanged)
{
    // The hard cases are quotes and the backslashes before them. An argument ending in a backslash
    // needs that backslash doubled, or it would escape the closing quote and the argument would
    // run on into the next one. The null QString compares equal to the empty argument that comes
    // back.
    const QString casos[] = {
        QString(),
        QStringLiteral("Rádio Difusora São João"),
        QStringLiteral("/opt/Zelta Verudurar/Encoders/lame"),
        QStringLiteral("ele disse \"olá\""),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("barra antes da aspa \\\" fim"),
        QStringLiteral("termina em barra\\"),
        QStringLiteral("termina em duas\\\\"),
        QStringLiteral("C:\\Áudio\\Verudurar\\clip.mp3"),
        QStringLiteral("\\\\servidor\\pasta"),
        QStringLiteral("tab\there e  dois brancos "),
        QStringLiteral(" "),
        QStringLiteral("-"),
        QStringLiteral("AC/DC – executado 10h30.mp3"),
    };
    for (const QString &arg : casos) {
        // The argument stands once in the middle and once at the end, with a plain x between: a
        // quote left open would swallow the x, and a bad ending would show on the last argument.
        const QString linha = QStringLiteral("prog ") + QuotarArgumento(arg) +
                              QStringLiteral(" x ") + QuotarArgumento(arg);
        EXPECT_EQ(DividirLinhaComando(linha),
                  (QStringList{QStringLiteral("prog"), arg, QStringLiteral("x"), arg}))
            << linha.toStdString();
    }
}

TEST(LinhaComandoTest, SplitsByTheWindowsRules)
{
    // Backslashes are special only before a quote: an even run gives half as many and the quote
    // opens or closes, an odd run gives half and a literal quote. So four of them before "x y"
    // leave two, while the two in the first argument of that row stay. A doubled quote inside
    // quotes is one quote, and quotes in mid-word join their text to the word. Blanks alone give
    // no argument, an empty pair of quotes gives an empty one.
    const struct
    {
        QString linha;
        QStringList argumentos;
    } casos[] = {
        {QStringLiteral("a b  c"), {"a", "b", "c"}},
        {QStringLiteral("\"a b\" c"), {"a b", "c"}},
        {QStringLiteral("a\\\\b \\\\\\\\\"x y\""), {"a\\\\b", "\\\\x y"}},
        {QStringLiteral("\\\"a"), {"\"a"}},
        {QStringLiteral("ab\"c d\"e"), {"abc de"}},
        {QStringLiteral("\"\" \"\""), {"", ""}},
        {QStringLiteral("\"a\"\"b\""), {"a\"b"}},
        {QStringLiteral("  "), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DividirLinhaComando(c.linha), c.argumentos) << c.linha.toStdString();
}

TEST(LinhaComandoTest, BuildsTheEncoderLine)
{
    const QString lame = QStringLiteral("/opt/Zelta/Encoders/lame");
    const QString saida =
        QStringLiteral("/srv/áudio clipes/01-03-16-10h20-10h40–executado10h30.mp3");
    // The sixth argument, true here, adds "--priority 0". The title goes into both --tt and --ta
    // with its quotes escaped.
    EXPECT_EQ(MontaLinhaComandoEncoder(lame, saida, QStringLiteral("Rádio \"Zelta\" FM"),
                                       QStringLiteral("44100"), QStringLiteral("128"), true),
              QStringLiteral(
                  "\"/opt/Zelta/Encoders/lame\" --priority 0 --alt-preset standard -r -s 44100"
                  " -b 128 --cbr --tt \"Rádio \\\"Zelta\\\" FM\" --ta \"Rádio \\\"Zelta\\\" FM\""
                  " - -o \"/srv/áudio clipes/01-03-16-10h20-10h40–executado10h30.mp3\""));
    // The rate is parsed and written again as a number, so "048000" becomes 48000. An empty title
    // still gives a pair of quotes, without which --tt would take --ta as its value.
    EXPECT_EQ(
        MontaLinhaComandoEncoder(lame, saida, QString(), QStringLiteral("048000"),
                                 QStringLiteral("128"), false),
        QStringLiteral("\"/opt/Zelta/Encoders/lame\" --alt-preset standard -r -s 48000"
                       " -b 128 --cbr --tt \"\" --ta \"\""
                       " - -o \"/srv/áudio clipes/01-03-16-10h20-10h40–executado10h30.mp3\""));
    // A mono recording: the stereo input mixed down, so that lame keeps the rate.
    EXPECT_TRUE(MontaLinhaComandoEncoder(lame, saida, QString(), QStringLiteral("44100"),
                                         QStringLiteral("64"), false, true)
                    .contains(QStringLiteral(" -r -s 44100 -a -b 64 --cbr ")));
}

TEST(LinhaComandoTest, TheLineSplitsIntoTheEncodersArguments)
{
    const QString lame = QStringLiteral("/a b/lame");
    // The title has a backslash right before each quote, which must become three backslashes and a
    // quote to survive the split. The backslash in the output path stands before a dot and needs
    // no doubling.
    const QString titulo = QStringLiteral("Rádio \\\"98\\\"");
    const QString saida = QStringLiteral("/x y/c\\.mp3");
    const QStringList esperado = {lame, "--alt-preset", "standard", "-r",   "-s",   "22050", "-b",
                                  "",   "--cbr",        "--tt",     titulo, "--ta", titulo,  "-",
                                  "-o", saida};
    QStringList obtido = DividirLinhaComando(
        MontaLinhaComandoEncoder(lame, saida, titulo, QStringLiteral("22050"), QString(), false));
    // An empty bit-rate text leaves nothing between "-b" and "--cbr".
    QStringList semVazio = esperado;
    // Index 7 is the empty text after "-b". It was put into the line without quotes, so the
    // splitter sees only blanks there and gives no argument.
    semVazio.removeAt(7);
    EXPECT_EQ(obtido, semVazio);
}

TEST(LinhaComandoTest, SampleRateMustBeADecimalInteger)
{
    // Zero is a valid integer and passes; the check is on the form of the text, not on whether the
    // rate makes sense.
    EXPECT_TRUE(
        MontaLinhaComandoEncoder("l", "o", "t", "0", "", false).contains(" -s 0 -b  --cbr"));
    // The last text has only digits but is too large for a 32-bit integer.
    for (const char *ruim : {"", "44.1", "44,1", "44100Hz", "abc", "99999999999"}) {
        try {
            MontaLinhaComandoEncoder("l", "o", "t", QString::fromLatin1(ruim), "128", false);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "accepted " << ruim;
        } catch (const std::invalid_argument &e) {
            // The message must quote the refused text between single quotes; for the empty text
            // that means two quotes in a row.
            EXPECT_NE(std::string(e.what()).find(std::string("'") + ruim + "'"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
