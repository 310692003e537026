/*
 * Checks how the main window reads a recording's header and finds the recording that covers a
 * played time. Each test puts files in a temporary folder that serves as FPastaOrigem, calls a
 * method of the window or its tabZevevurez page directly, then reads the result from public fields
 * and the search log. The search first lists the folder, logging each name, and then picks the
 * current, previous and next recordings. A listing can also be answered from FIndicePasta, a
 * snapshot of one folder.
 */
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"
#include "db/TDMBanco.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TPaginaAuditoria.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each name holds start and end as day, month, year and time: 14:00:00 to 14:15:00, then 14:15:00
// to 14:30:00. The second starts where the first ends, so the two are neighbours.
const QString k1400s = "010316140000a010316141500.mp3";
const QString k1415s = "010316141500a010316143000.mp3";

// A main window over a recording folder, without its start-up.
class TFrmPrincipalArquivos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w.FPastaOrigem = pasta.path();
        w.tabZevevurez->mLogPesquisa->limpar();
    }
    // Empty parts are kept, so an empty log gives a list of one empty string, not an empty list.
    QStringList log() const { return w.tabZevevurez->mLogPesquisa->texto().split('\n'); }

    // Declaration order matters: fx needs the path of pasta, and w is built from banco and
    // dialogs, so it comes last and is destroyed first.
    QTemporaryDir pasta;
    Mp3Fixture fx{pasta.path()};
    TDMBanco banco;
    ScriptedDialogs dialogs;
    TFrmPrincipal w{banco, dialogs, QDir::tempPath() + '/'};
};

TEST_F(TFrmPrincipalArquivos, HeaderGoesIntoFInfoArquivo)
{
    const QString nome = QDir(pasta.path())
                             .relativeFilePath(fx.write(
                                 {.start = QDateTime(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC),
                                  .seconds = 3,
                                  .channels = 1,
                                  .bitRate = 64}));
    w.LerInformacoesDoArquivoESalvarEmCache(nome);
    ASSERT_TRUE(w.FInfoArquivo);
    EXPECT_EQ(w.FInfoArquivo->Nome, nome);
    EXPECT_EQ(w.FInfoArquivo->Duracao, 3);
    EXPECT_EQ(w.FInfoArquivo->Canais, 1);
    EXPECT_EQ(w.FInfoArquivo->BitRate, 64);

    // An empty name resets the fields, so nothing of the recording read before is left in
    // FInfoArquivo.
    w.LerInformacoesDoArquivoESalvarEmCache("");
    EXPECT_EQ(w.FInfoArquivo->Nome, "");
    EXPECT_EQ(w.FInfoArquivo->Duracao, 0);
    EXPECT_EQ(w.FInfoArquivo->SampleRate, 0);
}

TEST_F(TFrmPrincipalArquivos, LocatesTheCurrentRowIntoTheFields)
{
    fx.touch(k1400s);
    fx.touch(k1415s);
    TMemTable tabela({{"HOR_HORTOCADO", QMetaType::QString, 8}});
    for (int i = 0; i < 5; ++i)
        tabela.append();
    tabela.setAtual(2);
    w.tabZevevurez->cdsRelIrradiacao = &tabela;
    w.FZevevurezPadrao = "N";

    w.tabZevevurez->BuscaArquivosGravadosNaVedirud("010316*a010316*.mp3", "14:05:00", 30);
    // The table is local to this test and w outlives it, so the pointer must not stay behind.
    w.tabZevevurez->cdsRelIrradiacao = nullptr;
    EXPECT_EQ(w.tabZevevurez->FArquivoCerto, k1400s);
    EXPECT_EQ(w.tabZevevurez->FArquivoAnterior, "");
    EXPECT_EQ(w.tabZevevurez->FArquivoProximo, k1415s);
    // 14:05:00 is 300 s into the 14:00:00 recording, and 300 - 30 - 2 = 268. FHoraCerta keeps the
    // unmoved time.
    EXPECT_EQ(w.tabZevevurez->FPosicaoTocado, 268); // third row: start moved by 30 + 2 seconds
    EXPECT_EQ(w.tabZevevurez->FHoraCerta, LeHora("14:05:00"));
    EXPECT_EQ(w.tabZevevurez->FileListBox, (QStringList{k1400s, k1415s}));
    EXPECT_EQ(w.tabZevevurez->FileListBoxProximo, QStringList{k1415s});
    EXPECT_EQ(log().mid(0, 3), (QStringList{" > " + k1400s, " > " + k1415s, " "}));
    EXPECT_TRUE(log().contains("     * CERTO = " + k1400s));
}

TEST_F(TFrmPrincipalArquivos, InvalidPlayedTimeIsRaisedWithTheListingLogged)
{
    fx.touch(k1400s);
    EXPECT_THROW(
        w.tabZevevurez->BuscaArquivosGravadosNaVedirud("010316*a010316*.mp3", "14:5x:00", 0),
        TErroConversao);
    // The folder is listed before the time is converted, so list and log are already filled when
    // the exception leaves.
    EXPECT_EQ(w.tabZevevurez->FileListBox, QStringList{k1400s});
    EXPECT_EQ(log().value(0), " > " + k1400s);
}

TEST_F(TFrmPrincipalArquivos, ListingAppendsSortsAndUsesTheSearchIndex)
{
    fx.touch(k1415s);
    QStringList lista{"0103161500a0103161515.mp3"};
    w.tabZevevurez->CarregaListaArquivosGravadosNaVedirud(pasta.path() + "/010316*.mp3", lista);
    // The name already in the list is kept and sorted with the new one: 0103161415 comes before
    // 0103161500. Only the name found in the folder is logged.
    EXPECT_EQ(lista, (QStringList{k1415s, "0103161500a0103161515.mp3"}));
    EXPECT_EQ(log(), QStringList{" > " + k1415s});

    // An index of the folder answers for the search's whole run, so a file
    // written meanwhile is not seen; another folder is still enumerated.
    w.tabZevevurez->FIndicePasta = std::make_shared<TIndicePasta>(pasta.path());
    fx.touch(k1400s);
    QStringList comIndice;
    w.tabZevevurez->CarregaListaArquivosGravadosNaVedirud(pasta.path() + "/010316*.mp3", comIndice);
    EXPECT_EQ(comIndice, QStringList{k1415s});
    QTemporaryDir outra;
    Mp3Fixture(outra.path()).touch(k1400s);
    QStringList daOutra;
    w.tabZevevurez->CarregaListaArquivosGravadosNaVedirud(outra.path() + "/010316*.mp3", daOutra);
    EXPECT_EQ(daOutra, QStringList{k1400s});
    w.tabZevevurez->FIndicePasta.reset();
}

} // namespace
