/*
 * Exercises the page that groups recordings, inside a real main window over temporary source and
 * target folders. A search turns a date and time range into rows of cdsAgrupar, and generation
 * joins those recordings into files in the target folder, so a test has to search before it
 * generates. The coverage check works on the same range but lists gaps and short recordings
 * instead. Generation pumps events while it runs, so its locking, progress and cancelling are
 * observed from signal handlers. Warnings and questions go to ScriptedDialogs, whose answer must
 * be set before the click that asks.
 */
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "grouping/TabelaAgrupar.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TMaskEdit.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"
#include "support/Mp3Fixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace agrupar;

// A window on a folder of recordings, without the start-up sequence (no
// settings file, database or audio start needed for this page).
class TFrmPrincipalAgruparTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(origem));
        ASSERT_TRUE(QDir().mkpath(destino));
        w = std::make_unique<TFrmPrincipal>(banco, dialogs, raiz.path() + "/");
        // The table has to exist before a test appends a row or searches, since both go straight
        // to cdsAgrupar.
        w->tabAgrupar->CriarTabelaAgrupar();
        // Set by hand, as no settings are loaded here: where recordings are looked for, where
        // output goes and which encoder is used.
        w->FPastaOrigem = origem;
        w->FPastaDestino = destino;
        w->FLamePath = ZELTA_ENCODER_LINK;
    }

    void periodo(const QString &dataIni, const QString &horaIni, const QString &dataFim,
                 const QString &horaFim)
    {
        w->tabAgrupar->edtDataInicial->setText(dataIni);
        w->tabAgrupar->edtHoraInicial->setText(horaIni);
        w->tabAgrupar->edtDataFinal->setText(dataFim);
        w->tabAgrupar->edtHoraFinal->setText(horaFim);
    }

    // Three recordings of 20 s in the range 08:00 to 09:00, listed by "Pesquisar".
    void pesquisarTresGravacoes()
    {
        Mp3Fixture fx(origem);
        fx.writeSeries(
            {.start = QDateTime(QDate(2023, 5, 12), QTime(8, 0), Qt::UTC), .seconds = 20}, 3);
        // The three recordings start at 08:00:00, 08:00:20 and 08:00:40, together one minute of
        // audio, which generation turns into a single file.
        periodo("12/05/2023", "08:00", "12/05/2023", "09:00");
        w->tabAgrupar->btnPesquisarAgrupamentoClick();
    }

    // File names in table order, so comparing with an expected list also checks sorting and
    // duplicates.
    QStringList linhas() const
    {
        QStringList nomes;
        for (int i = 0; i < w->tabAgrupar->cdsAgrupar->count(); ++i)
            nomes << w->tabAgrupar->cdsAgrupar->texto(i, ARQUIVO_CERTO);
        return nomes;
    }

    QTemporaryDir raiz;
    // Both paths are built from raiz, which therefore has to be declared first.
    QString origem = raiz.filePath("origem");
    QString destino = raiz.filePath("destino");
    TDMBanco banco;
    ScriptedDialogs dialogs;
    // Declared last so that it is destroyed first, while the banco and dialogs it was given still
    // exist.
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(TFrmPrincipalAgruparTest, InvalidRangeWarnsFocusesAndKeepsTheTable)
{
    // One row put in beforehand; a refused search must leave it there, which the count of 1 below
    // checks.
    w->tabAgrupar->cdsAgrupar->append();
    w->show();
    struct Caso
    {
        const char *dataIni, *horaIni, *dataFim, *horaFim, *mensagem;
        // Index into the campos array below, telling which field should hold the focus after the
        // warning.
        int foco; // 0..3: data inicial, hora inicial, data final, hora final
    };
    // An empty field is reported by its own name and gets the focus itself. A field that is filled
    // but invalid, such as "08:3" or "25:00", is reported as date and time together, and the focus
    // goes to the date of that pair.
    const Caso tabela[] = {
        {"", "08:00", "12/05/2023", "09:00", "A data inicial é obrigatória!", 0},
        {"12/05/2023", "", "12/05/2023", "09:00", "A hora inicial é obrigatória!", 1},
        {"12/05/2023", "08:00", "", "09:00", "A data final é obrigatória!", 2},
        {"12/05/2023", "08:00", "12/05/2023", "", "A hora final é obrigatória!", 3},
        {"12/05/2023", "08:3", "12/05/2023", "09:00", "A data e hora inicial inválida!", 0},
        {"12/05/2023", "08:00", "12/05/2023", "25:00", "A data e hora final inválida!", 2},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.mensagem);
        // Drops the warnings of earlier cases, so that the size of 1 below counts this case alone.
        dialogs.clear();
        periodo(c.dataIni, c.horaIni, c.dataFim, c.horaFim);
        w->tabAgrupar->btnPesquisarAgrupamentoClick();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, "warning");
        EXPECT_EQ(dialogs.shown()[0].caption, QString::fromUtf8("Atenção!"));
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.mensagem));
        QWidget *const campos[] = {w->tabAgrupar->edtDataInicial, w->tabAgrupar->edtHoraInicial,
                                   w->tabAgrupar->edtDataFinal, w->tabAgrupar->edtHoraFinal};
        EXPECT_EQ(w->focusWidget(), campos[c.foco]);
        EXPECT_EQ(w->tabAgrupar->cdsAgrupar->count(), 1);
        EXPECT_FALSE(w->tabAgrupar->btnGerarAgrupamento->isEnabled());
    }
}

TEST_F(TFrmPrincipalAgruparTest, HourSlotsListEachRecordingOnceInTimeOrder)
{
    Mp3Fixture fx(origem);
    // Ten-minute recordings from 07:50 to 10:10 (names only), one of them real.
    QStringList esperadas;
    QDateTime inicio(QDate(2023, 5, 12), QTime(7, 50), Qt::UTC);
    // Index 0 is 07:50 and index 13 is 10:00, each step adding 600 seconds.
    for (int i = 0; i < 14; ++i, inicio = inicio.addSecs(600)) {
        const QString nome = Mp3Fixture::recordingName(inicio, 600, Mp3Fixture::Layout::Minutes25);
        // Index 1, the 08:00 recording, is the one with audio: two seconds of it, under a name
        // that promises ten minutes. The duration of 2 checked below thus has to come from the
        // audio and not from the name.
        if (i == 1)
            fx.write({.start = inicio,
                      .seconds = 2,
                      .layout = Mp3Fixture::Layout::Minutes25,
                      .name = nome});
        else
            fx.touch(nome);
        // 07:50-08:00 ends in hour 08; 10:00-10:10 is past the bound 09:51.
        if (i < 13)
            esperadas << nome;
    }
    periodo("12/05/2023", "08:00", "12/05/2023", "10:00");
    // Searched twice, because the second search must replace the rows of the first and not add to
    // them.
    for (int vez = 0; vez < 2; ++vez) {
        w->tabAgrupar->btnPesquisarAgrupamentoClick();
        EXPECT_EQ(linhas(), esperadas);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->atual(), 0);
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->texto(1, SAMPLERATE), "44100");
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->texto(1, BITRARE), "128");
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->texto(1, DURACAO), "2");
    // Row 0 is a file with a name but no audio. It is still listed, with a duration of 0.
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->texto(0, DURACAO), "0");
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->texto(0, POSICAO_TOCADO), "0");
    EXPECT_TRUE(w->tabAgrupar->Panel6->isEnabled());
    EXPECT_TRUE(w->tabAgrupar->btnGerarAgrupamento->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->tabAgrupar->edtTempoArquivo);
    EXPECT_TRUE(w->tabZevevurez->mLogPesquisa->texto().contains(" > " + esperadas[0]));
}

TEST_F(TFrmPrincipalAgruparTest, RangeShorterThanNineMinutesEmptiesTheTableAndStillUnlocks)
{
    w->tabAgrupar->cdsAgrupar->append();
    // The last start accepted lies nine minutes before the end: 09:51 for 10:00 in the test above,
    // and 07:56 here. That is before the 08:00 start, so nothing can be listed.
    periodo("12/05/2023", "08:00", "12/05/2023", "08:05");
    w->tabAgrupar->btnPesquisarAgrupamentoClick();
    // The row appended at the start is gone: a valid range clears the table even when it finds
    // nothing.
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->count(), 0);
    EXPECT_TRUE(w->tabAgrupar->Panel6->isEnabled());
    EXPECT_TRUE(w->tabAgrupar->btnGerarAgrupamento->isEnabled());
}

TEST_F(TFrmPrincipalAgruparTest, ZeroHoursWarnsWithoutAsking)
{
    periodo("12/05/2023", "08:00", "12/05/2023", "09:00");
    // The folder is empty, but the search still has to run, since it is what unlocks generating.
    w->tabAgrupar->btnPesquisarAgrupamentoClick();
    w->tabAgrupar->edtTempoArquivo->setValue(0);
    w->tabAgrupar->btnGerarAgrupamentoClick();
    // A single dialog in all, the warning. The hours are checked before the question is asked.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, "O tempo do arquivo deve ser maior que zero!");
    EXPECT_EQ(w->focusWidget(), w->tabAgrupar->edtTempoArquivo);
}

TEST_F(TFrmPrincipalAgruparTest, AnsweringNoChangesNothing)
{
    Mp3Fixture fx(origem);
    fx.write({.start = QDateTime(QDate(2023, 5, 12), QTime(8, 0), Qt::UTC), .seconds = 1});
    periodo("12/05/2023", "08:00", "12/05/2023", "09:00");
    w->tabAgrupar->btnPesquisarAgrupamentoClick();
    // Set before the click, because the question is asked and answered inside that call.
    dialogs.setNextAnswer(false);
    w->tabAgrupar->btnGerarAgrupamentoClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "question");
    EXPECT_EQ(dialogs.shown()[0].caption, QString::fromUtf8("Confirmação!"));
    EXPECT_EQ(dialogs.shown()[0].text, "Deseja iniciar o agrupamento dos arquivos?");
    // After a "no" there is neither a line in the log nor a file in the target folder.
    EXPECT_TRUE(w->tabAgrupar->mLogAgrupar->toPlainText().isEmpty());
    EXPECT_TRUE(QDir(destino).isEmpty());
}

// The grouping is followed on its own page: its log, its bar moving with
// the audio gone in, its "Cancelar" beside "Gerar Agrupamento"; the audit
// page's log and bar are not touched.
TEST_F(TFrmPrincipalAgruparTest, GenerationWritesTheFileAndGivesThePageBack)
{
    pesquisarTresGravacoes();
    ASSERT_EQ(w->tabAgrupar->cdsAgrupar->count(), 3);
    // A new QProgressBar has the value -1, so a known 0 is set to compare with after the run.
    w->tabZevevurez->Progressao->setValue(0);

    // The page is locked while the run pumps events; its "Cancelar" answers.
    bool travada = false, cancelarHabilitado = false;
    // The click below returns when the run is over, so the locked state can be seen only from
    // inside, here when the log changes. The ">>" line marks the start of an output file; earlier
    // changes are ignored.
    QObject::connect(w->tabAgrupar->mLogAgrupar, &QPlainTextEdit::textChanged, w.get(), [&] {
        if (!w->tabAgrupar->mLogAgrupar->toPlainText().contains(">>"))
            return;
        travada = !w->tabAgrupar->btnPesquisarAgrupamento->isEnabled() &&
                  !w->tabAgrupar->Panel6->isEnabled() &&
                  QGuiApplication::overrideCursor() != nullptr;
        // While grouping, the page's own cancel button answers and the window's btnCancelar stays
        // disabled.
        cancelarHabilitado =
            w->tabAgrupar->btnCancelarAgrupamento->isEnabled() && !w->btnCancelar->isEnabled();
    });
    QList<int> valores;
    QObject::connect(w->tabAgrupar->ProgressaoAgrupar, &QProgressBar::valueChanged, w.get(),
                     [&](int v) { valores << v; });
    dialogs.setNextAnswer(true);
    w->tabAgrupar->btnGerarAgrupamentoClick();
    EXPECT_TRUE(travada);
    EXPECT_TRUE(cancelarHabilitado);
    EXPECT_EQ(dialogs.texts().last(), QString::fromUtf8("Agrupamento de arquivos concluído!"));
    EXPECT_EQ(dialogs.shown().last().caption, QString::fromUtf8("Confirmação!"));
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{"Teste.mp3"});
    const QStringList log = w->tabAgrupar->mLogAgrupar->toPlainText().split('\n');
    // Three lines in all, with the output file's line in the middle.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], "  >> Teste.mp3...");
    EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
    EXPECT_EQ(w->tabZevevurez->Progressao->value(), 0);
    // Many steps inside the one output of a minute, up to its end.
    const int maximo = w->tabAgrupar->ProgressaoAgrupar->maximum();
    // At least three values strictly between 0 and the maximum: the bar moves within the file, not
    // just when it is finished.
    EXPECT_GE(
        std::count_if(valores.begin(), valores.end(), [&](int v) { return v > 0 && v < maximo; }),
        3);
    // Sorted values mean the bar did not go backwards during the run.
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end()));
    // Taking last() of an empty list is not allowed, so the test stops here if the bar never
    // moved.
    ASSERT_FALSE(valores.isEmpty());
    EXPECT_EQ(valores.last(), maximo);
    EXPECT_FALSE(w->tabAgrupar->btnCancelarAgrupamento->isEnabled());
    EXPECT_TRUE(w->tabAgrupar->btnPesquisarAgrupamento->isEnabled());
    EXPECT_TRUE(w->tabAgrupar->Panel6->isEnabled());
    // A null pointer means that each override cursor set during the run was also removed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->atual(), 0);
}

// The page's "Cancelar" stops the grouping: the count in its log.
TEST_F(TFrmPrincipalAgruparTest, ThePagesCancelarStopsTheGrouping)
{
    pesquisarTresGravacoes();
    ASSERT_EQ(w->tabAgrupar->cdsAgrupar->count(), 3);
    bool clicado = false;
    QObject::connect(
        w->tabAgrupar->ProgressaoAgrupar, &QProgressBar::valueChanged, w.get(), [&](int valor) {
            // The first value above 0 shows that audio is already going in. The flag keeps the
            // click to one, since the bar may change again before the run stops.
            if (valor > 0 && !clicado) {
                clicado = true;
                QTest::mouseClick(w->tabAgrupar->btnCancelarAgrupamento, Qt::LeftButton);
            }
        });
    dialogs.setNextAnswer(true);
    w->tabAgrupar->btnGerarAgrupamentoClick();
    EXPECT_TRUE(clicado);
    // The one expected file was still being written, so 0 of 1 counts as generated, and below
    // nothing of it may remain in the target folder.
    EXPECT_TRUE(w->tabAgrupar->mLogAgrupar->toPlainText().contains(
        QString::fromUtf8("  !! Geração cancelada: 0 de 1 arquivos gerados")))
        << w->tabAgrupar->mLogAgrupar->toPlainText().toStdString();
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(w->tabAgrupar->btnCancelarAgrupamento->isEnabled());
}

} // namespace

namespace {

// While an airing search or a generation runs, neither grouping command starts.
TEST_F(TFrmPrincipalAgruparTest, NothingStartsWhileTheWindowIsBusy)
{
    // A row to watch: a search that did start would clear it, as the source folder is empty.
    w->tabAgrupar->cdsAgrupar->append();
    periodo("12/05/2023", "08:00", "12/05/2023", "09:00");
    // Set directly, in place of a real job under way.
    w->FOcupado = true;
    w->tabAgrupar->btnPesquisarAgrupamentoClick();
    // The answer is ready as "yes", so nothing but the busy flag can hold the generation back.
    dialogs.setNextAnswer(true);
    w->tabAgrupar->btnGerarAgrupamentoClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->count(), 1);
    EXPECT_FALSE(w->tabAgrupar->btnGerarAgrupamento->isEnabled());
    EXPECT_TRUE(w->tabAgrupar->mLogAgrupar->toPlainText().isEmpty());
}

// "Verificar cobertura": the findings of the range in the list, the summary
// beside it, and a double-click selects a finding's recordings in the grid.
TEST_F(TFrmPrincipalAgruparTest, CoverageCheckListsTheFindingsAndSelectsTheirRecordings)
{
    const Mp3Fixture fx(origem);
    const QDateTime t0(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);
    // The name promises 15 seconds from 14:00:15, but the file written below holds 5, which makes
    // it the short recording of this test.
    const QString curta =
        Mp3Fixture::recordingName(t0.addSecs(15), 15, Mp3Fixture::Layout::Seconds29);
    // Coverage runs from 14:00:00 to 14:01:00 without a gap, going by the names, and then from
    // 14:02:00 to 14:02:15. In a range that ends at 15:00 this leaves one short recording and two
    // gaps.
    fx.write({.start = t0, .seconds = 15});
    fx.write({.start = t0.addSecs(15), .seconds = 5, .name = curta});
    fx.write({.start = t0.addSecs(30), .seconds = 15});
    fx.write({.start = t0.addSecs(45), .seconds = 15});
    fx.write({.start = t0.addSecs(120), .seconds = 15});
    w->configurarGrades();
    periodo("01/03/2016", "14:00", "01/03/2016", "15:00");

    // The check works without a search before it; the grid is filled further down.
    w->tabAgrupar->btnVerificarCobertura->click();
    ASSERT_EQ(w->tabAgrupar->lstCobertura->count(), 3);
    EXPECT_TRUE(w->tabAgrupar->lstCobertura->item(0)->text().startsWith(
        QString::fromUtf8("gravação curta  01/03/2016 14:00:15")));
    EXPECT_TRUE(w->tabAgrupar->lstCobertura->item(1)->text().startsWith(
        "lacuna  01/03/2016 14:01:00 a 01/03/2016 14:02:00"));
    // The range's end counts as well: the time after the last recording is a gap although no
    // recording follows it.
    EXPECT_TRUE(w->tabAgrupar->lstCobertura->item(2)->text().startsWith(
        "lacuna  01/03/2016 14:02:15 a 01/03/2016 15:00:00"));
    EXPECT_TRUE(
        w->tabAgrupar->lblResumoCobertura->text().contains(QString::fromUtf8("5 gravações")))
        << w->tabAgrupar->lblResumoCobertura->text().toStdString();
    // The summary wraps: whole inside the page, whatever its length.
    EXPECT_TRUE(w->tabAgrupar->lblResumoCobertura->wordWrap());
    EXPECT_EQ(w->tabAgrupar->ProgressaoAgrupar->value(),
              w->tabAgrupar->ProgressaoAgrupar->maximum());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A double-click selects rows of the grid, so the recordings have to be listed there first.
    w->tabAgrupar->btnPesquisarAgrupamento->click();
    ASSERT_EQ(linhas().size(), 5);
    // Emits the list's signal directly, which runs the connected handler without needing a
    // position for the mouse.
    emit w->tabAgrupar->lstCobertura->itemDoubleClicked(w->tabAgrupar->lstCobertura->item(0));
    const QModelIndexList selecionadas = w->tabAgrupar->DBGrid1->selectionModel()->selectedRows();
    ASSERT_EQ(selecionadas.size(), 1);
    EXPECT_EQ(linhas()[selecionadas[0].row()], curta);
    emit w->tabAgrupar->lstCobertura->itemDoubleClicked(
        w->tabAgrupar->lstCobertura->item(1)); // a gap has no recording
    // The row chosen for the short recording has to be released, or the grid would point at a
    // recording that has nothing to do with the gap.
    EXPECT_TRUE(w->tabAgrupar->DBGrid1->selectionModel()->selectedRows().isEmpty());
}

TEST_F(TFrmPrincipalAgruparTest, CoverageCheckOfAnInvalidRangeWarns)
{
    // Leaves out the start time. The coverage check gives the same warning as the search does for
    // this range, and lists nothing.
    periodo("01/03/2016", "", "01/03/2016", "15:00");
    w->tabAgrupar->btnVerificarCobertura->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("A hora inicial é obrigatória!"));
    EXPECT_EQ(w->tabAgrupar->lstCobertura->count(), 0);
}

} // namespace
