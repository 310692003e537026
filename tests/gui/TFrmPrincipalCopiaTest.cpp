/*
 * Checks the two copy commands of the airing table. Rows added by linha() name a previous, a
 * covering and a next recording; btnCopiarArquivosClick copies the covering ones to a folder asked
 * for in a dialog, while CopiarListaArquivosClick copies the neighbours as well to FPastaTemp
 * without asking. Results are read from the target folders, the scripted dialogs and the page's
 * log. Both commands stop early on an empty table or a busy window.
 */
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAuditoria.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace relirradiacao;

// A window with an airing table filled by hand and a folder of recordings.
class TFrmPrincipalCopiaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folders must exist before gravar() writes into them, since opening a file does not
        // create its folder.
        for (const QString &p : {origem, escolhida, temp})
            ASSERT_TRUE(QDir().mkpath(p));
        w = std::make_unique<TFrmPrincipal>(banco, dialogs, raiz.path() + "/");
        w->tabZevevurez->cdsRelIrradiacao = novaTabela(w.get());
        w->FPastaOrigem = origem;
        w->FPastaTemp = temp;
        // Each file's content carries its own name, so a test can tell which source a copy came
        // from. No sumiu.mp3 is made, which lets a row name a missing recording.
        for (const char *n : {"a.mp3", "b.mp3", "c.mp3", "x.mp3", "y.mp3"})
            gravar(QDir(origem).filePath(n), QByteArray("audio ") + n);
    }

    void linha(const QString &anterior, const QString &certo, const QString &proximo)
    {
        TMemTable &t = *w->tabZevevurez->cdsRelIrradiacao;
        const int r = t.append();
        t.setValor(r, ARQUIVO_ANTERIOR, anterior);
        t.setValor(r, ARQUIVO_CERTO, certo);
        t.setValor(r, ARQUIVO_PROXIMO, proximo);
    }

    // A failed ASSERT here leaves only this helper, and the calling test runs on. The file is
    // flushed and closed when f goes out of scope, before anything copies it.
    static void gravar(const QString &caminho, const QByteArray &dados)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }

    // Hidden files are listed too, so a stray one in the target would fail the comparison; sorting
    // by name makes the order predictable.
    static QStringList arquivos(const QString &pasta)
    {
        return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The three paths are initialised from raiz, so it has to be declared before them.
    QTemporaryDir raiz;
    QString origem = raiz.filePath("origem");
    QString escolhida = raiz.filePath("escolhida");
    QString temp = raiz.filePath("Temp");
    TDMBanco banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(TFrmPrincipalCopiaTest, CancelledFolderDialogCopiesNothingAndSaysNothing)
{
    linha("a.mp3", "b.mp3", "c.mp3");
    // No folder name was scripted, so the dialog counts as cancelled. It stays the only dialog,
    // with no closing message after it.
    w->tabZevevurez->btnCopiarArquivosClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "folder");
    EXPECT_TRUE(arquivos(escolhida).isEmpty());
}

TEST_F(TFrmPrincipalCopiaTest, CopyToChosenFolderTakesCoveringRecordingsAndReplacesTargets)
{
    gravar(QDir(escolhida).filePath("b.mp3"), "antigo");
    // Of these four rows only b.mp3 and c.mp3 arrive. The SEM_GRAVACAO row is skipped without a
    // log line, the missing sumiu.mp3 costs one log line and does not stop the row after it, and
    // a, x and y are only neighbours, which this copy leaves out.
    linha("a.mp3", "b.mp3", "c.mp3");
    linha("x.mp3", SEM_GRAVACAO, "y.mp3");
    linha("", "sumiu.mp3", "");
    linha("b.mp3", "c.mp3", "");
    dialogs.setNextFileName(escolhida);
    w->tabZevevurez->btnCopiarArquivosClick();

    EXPECT_EQ(arquivos(escolhida), (QStringList{"b.mp3", "c.mp3"}));
    QFile b(QDir(escolhida).filePath("b.mp3"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The older b.mp3 held "antigo", so this content proves the target was replaced, not kept.
    EXPECT_EQ(b.readAll(), "audio b.mp3");
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].kind, "information");
    EXPECT_EQ(dialogs.shown()[1].caption, "Zelta Dedevad Verudurar");
    EXPECT_EQ(dialogs.shown()[1].text, "Arquivos copiados para a pasta escolhida!");
    // The failure is in the log, naming the recording.
    const QStringList log = w->tabZevevurez->mLog->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("sumiu.mp3"));
    // This copy leaves the table on its last row, index 3 of four; the temporary copy ends on row
    // 0.
    EXPECT_EQ(w->tabZevevurez->cdsRelIrradiacao->atual(), 3);
}

TEST_F(TFrmPrincipalCopiaTest, CopyToTemporaryFolderTakesTheNeighboursToo)
{
    w->FQtdArquivosAnalisar = 1;
    // b.mp3 is next in the first row and previous in the third, yet this gives no error. The
    // middle row has no covering recording, so its neighbours x and y are not copied either, and
    // empty names are passed over silently.
    linha("", "a.mp3", "b.mp3");
    linha("x.mp3", SEM_GRAVACAO, "y.mp3");
    linha("b.mp3", "c.mp3", "");
    w->tabZevevurez->CopiarListaArquivosClick();

    EXPECT_EQ(arquivos(temp), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(),
              QString::fromUtf8("Quantidade de arquivos para analisar por irradiação com base no "
                                "tempo de gravação: [ 1 ]"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].caption, QString::fromUtf8("Confirmação!"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QString::fromUtf8("Arquivos copiados para pasta Temporária!"));
    EXPECT_EQ(w->tabZevevurez->cdsRelIrradiacao->atual(), 0);
}

// Nothing was copied: neither copy may say that files were.
TEST_F(TFrmPrincipalCopiaTest, EmptyTableSaysThereIsNothingToCopy)
{
    dialogs.setNextFileName(escolhida);
    w->tabZevevurez->btnCopiarArquivosClick();
    w->tabZevevurez->CopiarListaArquivosClick();
    const QString nada = QString::fromUtf8("Nenhum arquivo para copiar: a grade está vazia.");
    // Two texts for two clicks: the first command reports the empty table before it opens the
    // folder dialog, although an answer was ready.
    EXPECT_EQ(dialogs.texts(), (QStringList{nada, nada}));
    for (const auto &d : dialogs.shown())
        EXPECT_EQ(d.caption, QString::fromUtf8("Atenção!"));
    EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
    EXPECT_TRUE(arquivos(escolhida).isEmpty());
    EXPECT_TRUE(arquivos(temp).isEmpty());
}

TEST_F(TFrmPrincipalCopiaTest, TheTemporaryCopyIsEnabledOnlyWhileTheGridHasRows)
{
    w->tabZevevurez->CriarTabelaRelIrradiacao();
    EXPECT_FALSE(w->CopiarListaArquivos->isEnabled());
    // linha() looks up cdsRelIrradiacao on each call, so the row goes into the table just created.
    // No events are processed before the checks, so the action must change state during the calls
    // themselves.
    linha("a.mp3", "b.mp3", "c.mp3");
    EXPECT_TRUE(w->CopiarListaArquivos->isEnabled());
    w->tabZevevurez->cdsRelIrradiacao->clear();
    EXPECT_FALSE(w->CopiarListaArquivos->isEnabled());
}

} // namespace

namespace {

TEST_F(TFrmPrincipalCopiaTest, NothingIsCopiedWhileTheWindowIsBusy)
{
    linha("a.mp3", "b.mp3", "c.mp3");
    // With a row present and a folder scripted, this flag is all that holds the copies back, and
    // they return without even a message.
    w->FOcupado = true;
    dialogs.setNextFileName(escolhida);
    w->tabZevevurez->btnCopiarArquivosClick();
    w->tabZevevurez->CopiarListaArquivosClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(arquivos(escolhida).isEmpty());
    EXPECT_TRUE(arquivos(temp).isEmpty());
}

} // namespace
