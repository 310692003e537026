/*
 * Checks how lists of file names become rows of the in-memory grouping table.
 * AdicionaArquivosAoAgrupamento receives the names, a function that reads a header and an optional
 * progress callback; Cabecalho takes the reader's place, so no audio file is needed. Repeated
 * calls on one table add to it, as happens hour by hour.
 */
#include "grouping/PesquisaAgrupamento.h"
#include "archive/TInfoArquivo.h"
#include "common/TMemTable.h"
#include "grouping/TabelaAgrupar.h"

#include <gtest/gtest.h>

using namespace agrupar;

namespace {

// Headers as the reader gives them: unreadable files keep their name and zeros.
TInfoArquivo Cabecalho(const QString &nome)
{
    TInfoArquivo info;
    info.Nome = nome;
    // The name prefix selects the failure path, which returns before any number is set.
    if (nome.startsWith("ruim"))
        return info;
    info.Nome = nome.trimmed();
    info.SampleRate = 44100;
    info.BitRate = 128;
    info.Duracao = 600;
    return info;
}

QStringList Nomes(const TMemTable &t)
{
    QStringList nomes;
    for (int i = 0; i < t.count(); ++i)
        nomes << t.texto(i, ARQUIVO_CERTO);
    return nomes;
}

TEST(PesquisaAgrupamento, KeepsFirstPlaceAndSkipsNamesAlreadyListed)
{
    TMemTable t(CamposAgrupar());
    int avancos = 0;
    const auto avancar = [&] { ++avancos; };
    // Hour 08: the recording ending at 08:00 and those starting in it.
    AdicionaArquivosAoAgrupamento(
        t, {"1205230750a1205230800.mp3", "1205230800a1205230810.mp3", "1205230850a1205230900.mp3"},
        Cabecalho, avancar);
    // Hour 09 lists 08:50-09:00 again (upper case here: matched without regard to case).
    AdicionaArquivosAoAgrupamento(t, {"1205230850A1205230900.MP3", "1205230900a1205230910.mp3"},
                                  Cabecalho, avancar);
    EXPECT_EQ(Nomes(t), (QStringList{"1205230750a1205230800.mp3", "1205230800a1205230810.mp3",
                                     "1205230850a1205230900.mp3", "1205230900a1205230910.mp3"}));
    // Three new names in the first call and one in the second: the repeated name does not advance
    // the progress.
    EXPECT_EQ(avancos, 4);
    // After adding, the current row is the first one again, not the last added.
    EXPECT_EQ(t.atual(), 0);
    EXPECT_EQ(t.texto(3, SAMPLERATE), "44100");
    EXPECT_EQ(t.texto(3, BITRARE), "128");
    EXPECT_EQ(t.texto(3, DURACAO), "600");
    // The header carries no such value; a new row starts it at zero.
    EXPECT_EQ(t.texto(3, POSICAO_TOCADO), "0");
}

TEST(PesquisaAgrupamento, UnreadableHeaderStillGivesARowOfZeros)
{
    TMemTable t(CamposAgrupar());
    // Called without the progress callback, which is optional.
    AdicionaArquivosAoAgrupamento(t, {"ruim.mp3"}, Cabecalho);
    ASSERT_EQ(t.count(), 1);
    for (const char *campo : {SAMPLERATE, BITRARE, DURACAO, POSICAO_TOCADO})
        EXPECT_EQ(t.texto(0, campo), "0") << campo;
}

TEST(PesquisaAgrupamento, NothingListedLeavesTheTableAsItWas)
{
    TMemTable t(CamposAgrupar());
    AdicionaArquivosAoAgrupamento(t, {}, Cabecalho);
    EXPECT_EQ(t.count(), 0);
    // An empty table has no current row, shown as -1.
    EXPECT_EQ(t.atual(), -1);
}

} // namespace
