/*
 * Tests the search that finds which recording of a day covers a given time, along with the names
 * before and after it and the position inside it. The recordings are files whose names carry the
 * start and end times. A table of cases runs against two sources, one reading the folder and one
 * using an index, and both must give the same answers. Separate tests then check the search's log,
 * its errors on impossible times, and the values it leaves alone when it finds nothing.
 */
#include "archive/BuscaGravacao.h"

#include "archive/NomeGravacao.h"
#include "common/TempoAritmetica.h"
#include "support/Mp3Fixture.h"
#include "support/NomeCaso.h"

#include <QDir>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Two name forms are in use: 25 characters with times to the minute (k1400) and 29 characters with
// seconds (k1400s). The search treats them differently, so many cases exist in both forms.
const QString kDia = MascaraDia(QDate(2016, 3, 1));
const QString k1400 = "0103161400a0103161415.mp3";
const QString k1415 = "0103161415a0103161430.mp3";
const QString k1430 = "0103161430a0103161445.mp3";
const QString k1400s = "010316140000a010316141500.mp3";
const QString k1415s = "010316141500a010316143000.mp3";

// Input and expected result of one search: the fields down to total go into the request, the rest
// is compared with the state it fills.
struct Caso
{
    const char *descricao;
    QStringList arquivos;
    QString hora;
    // Moves the start of a 25-character name: 14:05:00 in a recording from 14:00 is at 300 s, and
    // with 30 here the expected position is 270.
    int segundos = 0;
    // Matters for 29-character names, where "N" adjusts the position; "S" and a small "n" leave it
    // at 300.
    QString padrao = "S";
    // Row and row count of the request. On the last row the follow-on is also looked for beyond
    // the day's own list.
    int linha = 1, total = 1;
    // Empty means no name expected; QString treats null and empty as equal, so either passes.
    QString certo, anterior, proximo;
    // Seconds from the start, moved or not, to hora, without sign: 14:00:10 against a start moved
    // to 14:00:30 gives 20. It is 0 when no recording covers the time.
    qint64 posicao = 0;
};

// On a shared limit such as 14:15:00 the earlier recording wins, at 900 s. When none covers the
// time, the expected previous name is the last one listed, even if it starts later (k1430 for
// 14:20:00). In the adjusted 29-character case, 300 less the 30 of the spot and 2 more for the row
// gives 268. In the last case 23:50 plus 600 s is midnight, and 23:59:00 is 60 s from it; losing
// the change of day would give a huge distance.
const Caso kCasos[] = {
    {"fim de uma e início da seguinte fica na primeira",
     {k1400, k1415},
     "14:15:00",
     0,
     "S",
     1,
     2,
     k1400,
     "",
     k1415,
     900},
    {"o fim de 25 caracteres é o minuto a 00 segundos",
     {k1400, k1415},
     "14:15:30",
     0,
     "S",
     1,
     2,
     k1415,
     k1400,
     "",
     30},
    {"intervalo sem gravação", {k1400, k1430}, "14:20:00", 0, "S", 1, 1, "", k1430, "", 0},
    {"25 caracteres: início movido pelo spot",
     {k1400},
     "14:05:00",
     30,
     "S",
     1,
     2,
     k1400,
     "",
     "",
     270},
    {"25 caracteres: distância ao início movido é positiva",
     {k1400},
     "14:00:10",
     30,
     "S",
     1,
     2,
     k1400,
     "",
     "",
     20},
    {"25 caracteres: padrão N não muda nada",
     {k1400},
     "14:05:00",
     30,
     "N",
     3,
     5,
     k1400,
     "",
     "",
     270},
    {"29 caracteres padrão", {k1400s}, "14:05:00", 30, "S", 3, 5, k1400s, "", "", 300},
    {"29 caracteres ajustado soma spot e linha",
     {k1400s},
     "14:05:00",
     30,
     "N",
     3,
     5,
     k1400s,
     "",
     "",
     268},
    {"29 caracteres: só N maiúsculo ajusta",
     {k1400s},
     "14:05:00",
     30,
     "n",
     3,
     5,
     k1400s,
     "",
     "",
     300},
    {"última gravação, linha não final: sem próximo",
     {k1400, k1415, "0203160000a0203160015.mp3"},
     "14:20:00",
     0,
     "S",
     1,
     2,
     k1415,
     k1400,
     "",
     300},
    {"última gravação do dia, última linha: próximo do dia seguinte",
     {k1400, "0103162345a0103162359.mp3", "0103162359a0203160014.mp3"},
     "23:50:00",
     0,
     "S",
     2,
     2,
     "0103162345a0103162359.mp3",
     k1400,
     "0103162359a0203160014.mp3",
     300},
    {"gravação que termina no dia seguinte não entra na lista do dia",
     {k1400, "0103162345a0203160000.mp3"},
     "23:50:00",
     0,
     "S",
     1,
     1,
     "",
     k1400,
     "",
     0},
    {"última linha com nome seguinte: próximo buscado duas vezes",
     {k1400, k1415},
     "14:05:00",
     0,
     "S",
     4,
     4,
     k1400,
     "",
     k1415,
     300},
    {"vários candidatos a próximo: o primeiro na ordem",
     {k1400, k1415, k1415s},
     "14:10:00",
     0,
     "S",
     1,
     3,
     k1400,
     "",
     k1415s,
     600},
    {"nomes de outro tamanho são listados mas nunca cobrem",
     {"0103161400a0103161415-1.mp3", k1400, k1430},
     "14:01:00",
     0,
     "S",
     1,
     1,
     k1400,
     "0103161400a0103161415-1.mp3",
     "",
     60},
    {"caixa alta é listada e cobre",
     {"0103161400A0103161415.MP3"},
     "14:01:00",
     0,
     "S",
     1,
     1,
     "0103161400A0103161415.MP3",
     "",
     "",
     60},
    {"dia sem gravações", {"0203161400a0203161415.mp3"}, "14:01:00", 0, "S", 1, 1, "", "", "", 0},
    {"início movido passa da meia-noite",
     {"0103162350a0103162359.mp3"},
     "23:59:00",
     600,
     "S",
     1,
     2,
     "0103162350a0103162359.mp3",
     "",
     "",
     60},
};

// The parameter is an index into kCasos and a flag that picks the source, so each case runs twice.
class BuscaGravacao : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P(BuscaGravacao, LocatesTheAiring)
{
    const auto [indiceCaso, usaIndice] = GetParam();
    const Caso &c = kCasos[indiceCaso];
    SCOPED_TRACE(c.descricao);
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    // The day's recordings are written out of order: the listing sorts them.
    for (auto it = c.arquivos.rbegin(); it != c.arquivos.rend(); ++it)
        fx.touch(*it);
    // Created after the files, so a source that reads the folder on construction sees them too.
    // Both branches need the same unique_ptr type for the conditional to compile.
    const auto fonte = usaIndice
                           ? std::unique_ptr<TFonteGravacoes>(new TIndicePasta(dir.path()))
                           : std::unique_ptr<TFonteGravacoes>(new TPastaGravacoes(dir.path()));

    TLocalizacao estado;
    BuscaArquivosGravadosNaVedirud(estado, *fonte,
                                   {kDia, c.hora, c.segundos, c.padrao, c.linha, c.total, {}}, {});
    EXPECT_EQ(estado.ArquivoCerto, c.certo);
    EXPECT_EQ(estado.ArquivoAnterior, c.anterior);
    EXPECT_EQ(estado.ArquivoProximo, c.proximo);
    EXPECT_EQ(estado.PosicaoTocado, c.posicao);
    // Holds for the cases without a match as well: the requested time is stored whether or not a
    // recording covers it.
    EXPECT_EQ(estado.HoraCerta, LeHora(c.hora));
}

INSTANTIATE_TEST_SUITE_P(Casos, BuscaGravacao,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCasos))),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             // Test names must be unique within the suite. The suffix separates
                             // the two runs of a case, and a new descricao must still differ from
                             // the others after NomeCaso.
                             return NomeCaso(kCasos[std::get<0>(info.param)].descricao) +
                                    (std::get<1>(info.param) ? "_Indice" : "_Pasta");
                         });

TEST(BuscaGravacaoLog, WritesTheTraceOfTheSearch)
{
    const QString k1430s = "010316143000a010316144500.mp3";
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    for (const QString &n : {k1400, k1430, k1430s, k1415s})
        fx.touch(n);
    TPastaGravacoes fonte(dir.path());
    TLocalizacao estado;
    QStringList log;
    BuscaArquivosGravadosNaVedirud(estado, fonte, {kDia, "14:20:00", 30, "S", 2, 2, {}},
                                   [&](const QString &l) { log << l; });
    // The whole sorted list comes first, then the names compared until one covers 14:20:00. k1430s
    // sorts before k1430 because '0' comes before 'a' at the eleventh character.
    const QStringList esperado{
        " > " + k1400,
        " > " + k1415s,
        " > " + k1430s,
        " > " + k1430,
        " ",
        "   #> " + k1400 + "  INI = 14:00:00  FIM = 14:15:00  CERTA = 14:20:00",
        "   #> " + k1415s + "  INI = 14:15:00  FIM = 14:30:00  CERTA = 14:20:00",
        "     * Anter = " + k1400,
        "     * CERTO = " + k1415s,
        " > " + k1430s, // last row: the follow-on right after the match
        " > " + k1430s, // and again on reaching the next name
    };
    EXPECT_EQ(log, esperado);
    EXPECT_EQ(estado.ArquivoProximo, k1430s);
    // 14:20:00 less 14:15:00: the 30 seconds of spot do not count for a 29-character name with
    // "S".
    EXPECT_EQ(estado.PosicaoTocado, 300);
    EXPECT_EQ(estado.ListaDia, (QStringList{k1400, k1415s, k1430s, k1430}));
    // The follow-on is logged twice but listed once.
    EXPECT_EQ(estado.ListaProximo, QStringList{k1430s});
}

TEST(BuscaGravacaoErros, InvalidTimesEndTheSearchNamingTheText)
{
    struct Erro
    {
        QString arquivo, hora;
        std::string texto;
    };
    // Times of 25-character names get ":00" for seconds, hence '2a:00:00' for "2a00". The last two
    // rows have a good name and a bad requested time.
    const Erro erros[] = {
        {"0103162a00a0103162415.mp3", "14:05:00", "'2a:00:00'"},
        {"0103161400a0103162415.mp3", "14:05:00", "'24:15:00'"},
        {"010316140000a010316141599.mp3", "14:05:00", "'14:15:99'"},
        {k1400, "25:00:00", "'25:00:00'"},
        {k1400, "14h05", "'14h05'"},
    };
    for (const Erro &e : erros) {
        QTemporaryDir dir;
        Mp3Fixture(dir.path()).touch(e.arquivo);
        TPastaGravacoes fonte(dir.path());
        TLocalizacao estado;
        QStringList log;
        try {
            BuscaArquivosGravadosNaVedirud(estado, fonte, {kDia, e.hora, 0, "S", 1, 1, {}},
                                           [&](const QString &l) { log << l; });
            // Reached when nothing was thrown; an exception of another type is not caught here and
            // fails the test too.
            ADD_FAILURE() << e.texto;
        } catch (const TErroConversao &x) {
            EXPECT_NE(std::string(x.what()).find(e.texto), std::string::npos) << x.what();
        }
        // The names are logged before a time is converted, so the offending file shows in the log.
        // value(0) gives empty text instead of an invalid access if the log is empty.
        EXPECT_EQ(log.value(0), " > " + e.arquivo);
        EXPECT_TRUE(estado.ArquivoCerto.isEmpty());
    }
}

// The caller's values survive where the search has nothing to say.
TEST(BuscaGravacaoEstado, LeavesWhatItDoesNotFind)
{
    QTemporaryDir dir;
    TPastaGravacoes fonte(dir.path());
    TLocalizacao estado;
    estado.ArquivoProximo = "antes";
    estado.HoraInicial = LeHora("10:00:00");
    BuscaArquivosGravadosNaVedirud(estado, fonte, {kDia, "14:05:00", 0, "S", 1, 1, {}}, {});
    EXPECT_EQ(estado.ArquivoProximo, "antes");
    EXPECT_EQ(estado.HoraInicial, LeHora("10:00:00"));
    // Unlike the two values above, this one is replaced even with no recordings.
    EXPECT_EQ(estado.HoraCerta, LeHora("14:05:00"));
    EXPECT_TRUE(estado.ListaDia.isEmpty());
}

} // namespace
