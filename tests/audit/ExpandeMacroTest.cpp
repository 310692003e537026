/*
 * Checks the three text steps behind a clip's file name separately: cutting an airing's date and
 * time into pieces, putting those pieces into a macro, and replacing characters a file name cannot
 * hold. The expansion cases take the pieces as literals, so a fault in the time arithmetic does
 * not show up there.
 */
#include "audit/ExpandeMacro.h"
#include "common/TempoAritmetica.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kMacroPadrao =
    QStringLiteral("#DataIniAudio-#IntervaloGravacao–executado#HorarioInsercaoSpot.mp3");

TEST(ExpandeMacroTest, PiecesOfAnAiring)
{
    const struct
    {
        QDate data;
        QString tocado;
        // Seconds taken off and added to the airing's time before it is cut to minutes: 10:30:59
        // with 1 and 1 spans 10:30:58 to 10:31:00, hence 10h30-10h31.
        int antes, depois;
        TPecasMacro pecas;
    } casos[] = {
        {{2024, 3, 5}, "10:30:45", 600, 600, {"05-03-24", "10h20-10h40", "10h30"}},
        {{2016, 3, 1}, "00:05:00", 600, 600, {"01-03-16", "23h55-00h15", "00h05"}},
        {{2016, 12, 31}, "23:55:30", 300, 600, {"31-12-16", "23h50-00h05", "23h55"}},
        {{2016, 1, 9}, "10:30:59", 1, 1, {"09-01-16", "10h30-10h31", "10h30"}}, // seconds cut off
    };
    for (const auto &c : casos) {
        // The date piece stays the airing's own even when the window crosses midnight: 00:05:00
        // less 600 s gives 23h55, still under 01-03-16.
        const TPecasMacro p =
            PecasMacro(QDateTime(c.data, QTime(), Qt::UTC), c.tocado, c.antes, c.depois);
        EXPECT_EQ(p.data, c.pecas.data) << c.tocado.toStdString();
        EXPECT_EQ(p.intervalo, c.pecas.intervalo) << c.tocado.toStdString();
        EXPECT_EQ(p.insercao, c.pecas.insercao) << c.tocado.toStdString();
    }
    EXPECT_THROW(PecasMacro(QDateTime(QDate(2016, 1, 1), QTime(), Qt::UTC), "25:61", 600, 600),
                 TErroConversao);
}

TEST(ExpandeMacroTest, ReplacesTheFirstOccurrenceOfEachTokenOnly)
{
    const struct
    {
        // The first "Tirsa" is dropped before the description goes in front, so "aTirsab" becomes
        // "ab" and the "Tirsa-" prefix survives. Token matching is case-sensitive.
        QString macro, descricao, nome;
    } casos[] = {
        {kMacroPadrao, "", "05-03-24-10h20-10h40–executado10h30.mp3"},
        {kMacroPadrao, "Cliente X ", "Cliente X 05-03-24-10h20-10h40–executado10h30.mp3"},
        {"#DataIniAudio #DataIniAudio", "", "05-03-24 #DataIniAudio"},
        {"#dataIniAudio #HorarioInsercaoSpot", "", "#dataIniAudio 10h30"},
        {"aTirsab Tirsa #IntervaloGravacao", "Tirsa-", "Tirsa-ab Tirsa 10h20-10h40"},
        {"", "só a descrição", "só a descrição"},
        {"#HorarioInsercaoSpot#IntervaloGravacao#DataIniAudio", "", "10h3010h20-10h4005-03-24"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ExpandeMacro(c.macro, "05-03-24", "10h20-10h40", "10h30", c.descricao), c.nome)
            << c.macro.toStdString();
}

TEST(ExpandeMacroTest, FileNamesNeverLeaveTheirFolder)
{
    EXPECT_EQ(NomeArquivoValido("AC/DC 05-03-24.mp3"), "AC-DC 05-03-24.mp3");
    // Dots stay; with each slash turned into a dash, the result is one path component.
    EXPECT_EQ(NomeArquivoValido("../../x.mp3"), "..-..-x.mp3");
    EXPECT_EQ(NomeArquivoValido("Rádio – 10h30.mp3"), "Rádio – 10h30.mp3");
    // The NUL is joined as a QChar because a plain C string would end at it.
    EXPECT_EQ(NomeArquivoValido(QStringLiteral("a") + QChar(0) + "b"), "a-b");
}

} // namespace
