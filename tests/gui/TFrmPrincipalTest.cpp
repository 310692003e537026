/*
 * Drives the main window the way a user would, with typed keys, clicks and menu actions, and
 * checks the widgets, the window's fields and the settings file on disk. The fixture gives a test
 * its own temporary folder, database object and scripted dialogs, and builds the window from them.
 * Settings are read in FormCreate, so a file must be written before that call; tests of the bare
 * layout leave FormCreate out. Modal dialogs are replaced through the ExecutarModal hook or
 * recorded by ScriptedDialogs, so nothing waits for a person. The last two tests need no main
 * window: they check the Portuguese translation and the fitting of a window to a screen.
 */
#include "gui/TFrmPrincipal.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "gui/EncaixeTela.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmConfiguracao.h"
#include "gui/TLogPesquisa.h"
#include "gui/TMaskEdit.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"
#include "gui/Traducao.h"
#include "settings/IniFile.h"
#include "support/Arquivos.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Must be the very name the window uses for its settings file, since the tests write and read that
// file directly in the program folder.
const QString kNomeIni = QStringLiteral("ZeltaVedirudZevevurez.ini");

// GoogleTest builds a new fixture object for each test, so the folder, the settings file and the
// recorded dialogs never carry over from one test to the next.
class TFrmPrincipalTest : public ::testing::Test
{
protected:
    // With iniciar false the window stays as its constructor left it: controls, texts and menus
    // exist, but no settings are loaded. The window returned is held by the test body, so it is
    // destroyed before the fixture members it was built from.
    std::unique_ptr<TFrmPrincipal> criar(bool iniciar = true)
    {
        auto w = std::make_unique<TFrmPrincipal>(banco, dialogs, exeDir);
        if (iniciar)
            w->FormCreate();
        return w;
    }

    // The file is written first because FormCreate reads it. A second call in the same test
    // overwrites the file and builds another window, which lets a loop of cases share one folder.
    std::unique_ptr<TFrmPrincipal> iniciarCom(const QByteArray &conteudo)
    {
        gravarBytes(ini, conteudo);
        return criar();
    }

    // Replaces the whole text with real key events, so the edit's own validation and signals run
    // as they do for a user.
    static void digitar(QWidget *w, const QString &texto)
    {
        // Selecting everything first makes the typed text replace the old one: "25" over "10"
        // gives 25, not a mix of the two. An empty text has no key to send, so Delete has to
        // remove the selection.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty())
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClicks(w, texto);
    }

    // Declared first because the two paths below are initialised from it, and members are
    // initialised in the order of declaration. The folder is removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
    // Ends in a slash because file and folder names are appended to it directly.
    QString exeDir = dir.path() + QLatin1Char('/');
    // Worked out once, when the fixture is built: a test that later changes exeDir still has the
    // old folder's file here.
    QString ini = exeDir + kNomeIni;
    TDMBanco banco;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(TFrmPrincipalTest, FirstStartInAnEmptyFolderMakesTheFoldersAndDefaults)
{
    auto w = criar();
    EXPECT_TRUE(QFileInfo(exeDir + "Verudurar").isDir());
    EXPECT_TRUE(QFileInfo(exeDir + "Temp").isDir());
    ASSERT_TRUE(QFileInfo::exists(ini));
    const IniFile arquivo(ini);
    EXPECT_EQ(arquivo.readString("GERAL", "Pasta Destino"), exeDir + "Verudurar");
    EXPECT_EQ(arquivo.readString("GERAL", "Tempo Gravacao"), "10");
    // Passing "ausente" as the fallback tells a missing key from an empty one. The database user
    // is therefore not written to the new file, although the window holds a default for it.
    EXPECT_EQ(arquivo.readString("BANCO", "Usuario", "ausente"), "ausente");

    EXPECT_EQ(w->FBufferSize, 5000);
    EXPECT_TRUE(w->FLamePath.startsWith(exeDir + "Encoders/lame"));
    EXPECT_EQ(w->FPastaDestino, exeDir + "Verudurar");
    EXPECT_EQ(w->FPastaTemp, exeDir + "Temp");
    EXPECT_EQ(w->tabZevevurez->edTempoAntes->value(), 10);
    EXPECT_EQ(w->tabZevevurez->edTempoDepois->value(), 10);
    // The boxes hold minutes and these fields hold seconds: 10 * 60 = 600.
    EXPECT_EQ(w->FTempoAntes, 600);
    EXPECT_EQ(w->FTempoDepois, 600);
    // Goes with the recording time: 3 for a Tempo Gravacao of 10, as here, and 1 for 60 in the
    // tests that load or save that value.
    EXPECT_EQ(w->FQtdArquivosAnalisar, 3);
    EXPECT_EQ(w->FZevevurezPadrao, "S");
    EXPECT_EQ(w->FUsuario, "SYSDBA");
    EXPECT_EQ(w->FSenha, "plumtrees");
    EXPECT_TRUE(w->FMPEG != nullptr);
    // The texts are joined so that a single search covers whatever dialogs the start raised; none
    // of them may repeat the default password.
    EXPECT_FALSE(dialogs.texts().join('\n').contains("plumtrees"));
}

// Both folders exist beforehand, so the missing file alone must be enough for the defaults to be
// written. The destination is still the Verudurar subfolder, not the program folder itself.
TEST_F(TFrmPrincipalTest, WithFoldersAndNoFileTheDestinationIsTheProgramsFolder)
{
    QDir().mkpath(exeDir + "Verudurar");
    QDir().mkpath(exeDir + "Temp");
    auto w = criar();
    EXPECT_EQ(IniFile(ini).readString("GERAL", "Pasta Destino"), exeDir + "Verudurar");
    EXPECT_EQ(w->FPastaTemp, exeDir + "Temp");
}

TEST_F(TFrmPrincipalTest, AnExistingFileIsLoadedWithoutBeingRewritten)
{
    // The comment line and the unknown key are there because a rewrite would be likely to lose
    // them. "abc" must load as the number 0, and the spaces around the database path must be gone
    // once it is loaded.
    const QByteArray conteudo = "; da estacao\n[GERAL]\nPasta Origem=/gravacoes\n"
                                "Tempo Gravacao=60\nTempo Antes=15\nTempo Depois=20\n"
                                "Fator Precisao=abc\nChave Nova=1\n[BANCO]\n"
                                "Caminho=  /dados/zelta.fdb  \nUsuario=auditor\nSenha=x\n";
    gravarBytes(ini, conteudo);
    // Read after the test's own write and before the window starts. Comparing the bytes alone
    // would not notice a file saved again with the same content.
    const QDateTime antes = QFileInfo(ini).lastModified();
    auto w = criar();
    EXPECT_EQ(lerBytes(ini), conteudo);
    EXPECT_EQ(QFileInfo(ini).lastModified(), antes);

    EXPECT_EQ(w->FPastaOrigem, "/gravacoes");
    EXPECT_EQ(w->FPastaDestino, ""); // absent: replaces the start-up default
    EXPECT_EQ(w->FTempoGravacao, 60);
    // Minutes in the file become seconds here: 15 * 60 = 900 and, below, 20 * 60 = 1200.
    EXPECT_EQ(w->FTempoAntes, 900);
    EXPECT_EQ(w->FTempoDepois, 1200);
    EXPECT_EQ(w->tabZevevurez->edTempoAntes->value(), 15);
    EXPECT_EQ(w->tabZevevurez->edTempoDepois->value(), 20);
    EXPECT_EQ(w->FQtdArquivosAnalisar, 1);
    EXPECT_EQ(w->FFatorPrecisao, 0);
    EXPECT_EQ(w->FMacro, "");
    EXPECT_EQ(w->FDatabase, "/dados/zelta.fdb");
    EXPECT_EQ(w->FUsuario, "auditor");
    EXPECT_EQ(w->FSenha, "x");
}

// What a box shows is what the clips use: the file's minutes are brought into
// the boxes' range when the settings are loaded.
TEST_F(TFrmPrincipalTest, TheFilesMinutesOutOfTheBoxesRangeAreWhatTheBoxesShow)
{
    // The pairs sit on both sides of the limits 10 and 1440: 9 is raised to 10, 10 and 1440 stay,
    // 1441 drops to 1440. The value 40000000 times 60 is 2400000000, more than a 32-bit int holds,
    // so the minutes have to be limited before they are turned into seconds.
    const struct
    {
        const char *antes, *depois;
        int minutosAntes, minutosDepois;
    } casos[] = {
        {"-5", "5", 10, 10},         {"0", "9", 10, 10},
        {"10", "1440", 10, 1440},    {"1441", "40000000", 1440, 1440},
        {"25", "-40000000", 25, 10},
    };
    for (const auto &c : casos) {
        // Names the pair of values in the failure message, since the checks in the loop are the
        // same for every case.
        SCOPED_TRACE(std::string(c.antes) + " " + c.depois);
        auto w = iniciarCom(QByteArray("[GERAL]\nTempo Antes=") + c.antes +
                            "\nTempo Depois=" + c.depois + "\n");
        EXPECT_EQ(w->tabZevevurez->edTempoAntes->value(), c.minutosAntes);
        EXPECT_EQ(w->tabZevevurez->edTempoDepois->value(), c.minutosDepois);
        EXPECT_EQ(w->FTempoAntes, c.minutosAntes * 60);
        EXPECT_EQ(w->FTempoDepois, c.minutosDepois * 60);
    }
}

TEST_F(TFrmPrincipalTest, AFileThatCannotBeMadeEndsTheStartWithAnError)
{
    // A plain file stands where the program folder should be, so neither folders nor settings can
    // be created below it, whatever rights the user running the test has.
    gravarBytes(dir.filePath("arquivo"), "x");
    // Has to change before criar, which hands exeDir to the window's constructor.
    exeDir = dir.filePath("arquivo") + QLatin1Char('/');
    auto w = criar();
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.shown().last().kind, "error");
    // The path is rebuilt from exeDir because the ini member still names a file in the original
    // folder. The message shows it with the platform's own separators.
    EXPECT_TRUE(dialogs.shown().last().text.contains(QDir::toNativeSeparators(exeDir + kNomeIni)))
        << dialogs.shown().last().text.toStdString();
    // The default destination is in place although the start ended early, while the radio name
    // stays empty.
    EXPECT_EQ(w->FPastaDestino, exeDir + "Verudurar");
    EXPECT_EQ(w->FNomeRadio, "");

    // Whatever the user can reach does not crash on tables the start-up
    // never got to.
    ASSERT_NE(w->tabZevevurez->cdsRelIrradiacao, nullptr);
    ASSERT_NE(w->tabAgrupar->cdsAgrupar, nullptr);
    w->show();
    QTest::mouseClick(w->tabZevevurez->btnLimpar, Qt::LeftButton);
    EXPECT_FALSE(w->tabZevevurez->btnGerar->isEnabled());
    EXPECT_FALSE(w->tabZevevurez->btnCopiarArquivos->isEnabled());
    w->CopiarListaArquivos->trigger();
    // A complete period is filled in, so that the search click further down starts from valid
    // dates and times and ends with an empty table.
    w->tabAgrupar->edtDataInicial->setDate(QDate(2016, 3, 1));
    w->tabAgrupar->edtDataFinal->setDate(QDate(2016, 3, 1));
    w->tabAgrupar->edtHoraInicial->setText(QStringLiteral("10:00"));
    w->tabAgrupar->edtHoraFinal->setText(QStringLiteral("11:00"));
    QTest::mouseClick(w->tabAgrupar->btnPesquisarAgrupamento, Qt::LeftButton);
    EXPECT_EQ(w->tabAgrupar->cdsAgrupar->count(), 0);
    w->Completa1->trigger();
    w->Resumida1->trigger();
    bool aberto = false;
    // Stands in for the dialog's modal loop: it notes that the dialog was reached and returns 0,
    // the value of QDialog::Rejected, so nothing is saved and the test does not block.
    w->ExecutarModal = [&](QDialog &) { return aberto = true, 0; };
    w->Configurao1Click(); // the dialog still opens on the file that failed
    EXPECT_TRUE(aberto);
}

TEST_F(TFrmPrincipalTest, AnErrorEscapingAHandlerGoesToTheErrorBox)
{
    // FormCreate is left out so that the only dialog recorded is the one caused by the exception;
    // the size is asserted before element 0 is read.
    auto w = criar(false);
    w->executarProtegido([] { throw std::runtime_error("falhou em /x/y"); });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_EQ(dialogs.shown()[0].text, "falhou em /x/y");
}

TEST_F(TFrmPrincipalTest, FixedCentredWindowInTahoma)
{
    auto w = criar(false);
    EXPECT_EQ(w->windowTitle(), "Zelta Dedevad Verudurar");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), QSize(631, 693));
    EXPECT_EQ(w->maximumSize(), QSize(631, 693));
    // QFont returns the family that was asked for, so this holds even on a machine where Tahoma is
    // not installed.
    EXPECT_EQ(w->font().family(), "Tahoma");
    EXPECT_EQ(w->font().pointSize(), 8);
    EXPECT_EQ(w->bev->currentWidget(), w->tabZevevurez);
    EXPECT_EQ(w->bev->tabText(0), "Verudurar");
    EXPECT_EQ(w->bev->tabText(1), "Agrupar");
    EXPECT_TRUE(w->tabZevevurez->mLog->isReadOnly());
    // Long lines wrap: the end of a "!!" line is never behind a scroll.
    for (const QPlainTextEdit *log : {w->tabZevevurez->mLog, w->tabAgrupar->mLogAgrupar}) {
        EXPECT_TRUE(log->isReadOnly());
        EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_TRUE(log->font().fixedPitch());
    }
    EXPECT_EQ(w->tabZevevurez->mLogPesquisa->lineWrapMode(), QPlainTextEdit::NoWrap);
    // A child of a hidden window is never visible, so the window has to be shown first or the two
    // checks below would pass without proving anything.
    w->show();
    EXPECT_FALSE(w->tabZevevurez->mLogPesquisa->isVisible());
    EXPECT_FALSE(w->tabZevevurez->EdCodContrato->isVisible());
}

TEST_F(TFrmPrincipalTest, ControlsHaveTheirNamesTextsHintsAndStates)
{
    auto w = criar(false);
    // The rows are looked up by object name, so renaming a control breaks the test even if the
    // window looks the same. The columns after the name are caption, hint, enabled and read-only.
    const struct
    {
        const char *nome;
        const char *texto; // caption, or nullptr
        const char *dica;
        bool habilitado;
        bool somenteLeitura;
    } casos[] = {
        {"EdCliente", nullptr, "", true, true},
        {"BPesquisaCliente", nullptr, "Buscar Clientes", true, false},
        {"BLimparCliente", nullptr, "Limpar", true, false},
        {"EdMaterial", nullptr, "", true, true},
        {"BPesquisaMaterial", nullptr, "Buscar Materiais", true, false},
        {"BLimparMaterial", nullptr, "Limpar", true, false},
        {"EdContrato", nullptr, "", true, true},
        {"EdCodContrato", nullptr, "", true, true},
        {"BPesquisaContraro", nullptr, "Buscar Contrato", true, false},
        {"BLimparContrato", nullptr, "Limpar", true, false},
        {"edtDescricaoArquivo", nullptr, "", true, false},
        {"edDataInicial", nullptr, "", true, false},
        {"edDataFinal", nullptr, "", true, false},
        {"btnPesquisar", "Pesquisar", "Pesquisar irradiação", true, false},
        {"btnLimpar", "Limpar", "Limpar tela", true, false},
        {"BSair", nullptr, "Sair", true, false},
        {"edTempoAntes", nullptr, "", false, false},
        {"edTempoDepois", nullptr, "", false, false},
        {"btnCopiarArquivos", "Copiar arquivos", "", false, false},
        {"btnGerar", "Gerar Verudurar", "", false, false},
        {"Progressao", nullptr, "", true, false},
        {"Grid", nullptr, "", true, false},
        {"mLog", nullptr, "", true, true},
        {"edtDataInicial", nullptr, "", true, false},
        {"edtDataFinal", nullptr, "", true, false},
        {"edtHoraInicial", nullptr, "", true, false},
        {"edtHoraFinal", nullptr, "", true, false},
        {"btnPesquisarAgrupamento", "Pesquisar", "Pesquisar irradiação", true, false},
        {"Panel6", nullptr, "", false, false},
        {"btnGerarAgrupamento", "Gerar Agrupamento", "", false, false},
        {"DBGrid1", nullptr, "", true, false},
    };
    for (const auto &c : casos) {
        const auto *ctl = w->findChild<QWidget *>(QString::fromLatin1(c.nome));
        ASSERT_NE(ctl, nullptr) << c.nome;
        if (c.texto) {
            // Read through the property system, so the widget's class need not be known; a row
            // with no caption skips this check.
            EXPECT_EQ(ctl->property("text").toString(), QString::fromUtf8(c.texto)) << c.nome;
        }
        EXPECT_EQ(ctl->toolTip(), QString::fromUtf8(c.dica)) << c.nome;
        // isEnabled also takes the parents into account: a false here can come from the control
        // itself or from a disabled panel around it.
        EXPECT_EQ(ctl->isEnabled(), c.habilitado) << c.nome;
        // Controls without a readOnly property, such as plain buttons, skip this check, and the
        // last column of their row has no effect.
        if (ctl->property("readOnly").isValid()) {
            EXPECT_EQ(ctl->property("readOnly").toBool(), c.somenteLeitura) << c.nome;
        }
    }

    // Labels are gathered from the whole window in no promised order, so the loop only asks
    // whether each text is present.
    QStringList rotulos;
    for (const QLabel *l : w->findChildren<QLabel *>())
        rotulos << l->text();
    for (const char *r : {"Cliente:", "Material:", "Contrato:", "Desc. Arquivo:", "De:", "até",
                          "Tempo Antes:", "Tempo Depois:", "Tempo do arquivo:", "hora(s)"})
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(r))) << r;

    // The limits 10 and 1440 of the first two boxes are the same ones to which the file's minutes
    // are brought on loading. Changing them here means changing the cases of that test too.
    const struct
    {
        TSpinEdit *caixa;
        int minimo, maximo, passo, valor;
    } caixas[] = {{w->tabZevevurez->edTempoAntes, 10, 1440, 5, 10},
                  {w->tabZevevurez->edTempoDepois, 10, 1440, 5, 10},
                  {w->tabAgrupar->edtTempoArquivo, 0, 1440, 1, 1}};
    for (const auto &c : caixas) {
        EXPECT_EQ(c.caixa->minimum(), c.minimo) << c.caixa->objectName().toStdString();
        EXPECT_EQ(c.caixa->maximum(), c.maximo);
        EXPECT_EQ(c.caixa->singleStep(), c.passo);
        EXPECT_EQ(c.caixa->value(), c.valor);
    }
}

TEST_F(TFrmPrincipalTest, ContextMenu)
{
    auto w = criar(false);
    EXPECT_EQ(w->PopConfig->objectName(), "PopConfig");
    QStringList itens;
    // Separators become "-", so one list comparison checks the texts, their order and the places
    // of the dividing lines.
    for (const QAction *a : w->PopConfig->actions())
        itens << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(itens, (QStringList{"Configuração", "-", "Copiar arquivos para pasta temporária",
                                  "Conferir comprovante...", "-", "Exibição Grid"}));
    EXPECT_EQ(w->PopConfig->actions()[0], w->Configurao1);
    // Separators count as actions: Configuração is 0, the first line is 1, so this item is 2.
    EXPECT_EQ(w->PopConfig->actions()[2], w->CopiarListaArquivos);
    EXPECT_EQ(w->PopConfig->actions()[3], w->ConferirComprovante);
    EXPECT_EQ(w->ExibioGrid1->actions(), (QList<QAction *>{w->Resumida1, w->Completa1}));
    EXPECT_EQ(w->Resumida1->text(), "Resumida");
    EXPECT_EQ(w->Completa1->text(), "Completa");
    EXPECT_TRUE(w->Resumida1->isChecked());
    EXPECT_FALSE(w->Completa1->isChecked());
    EXPECT_EQ(w->ExibioGrid1->defaultAction(), w->Resumida1);
    // Under this policy Qt emits customContextMenuRequested instead of handling the menu event in
    // the widget; the next test counts those signals.
    EXPECT_EQ(w->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(TFrmPrincipalTest, TheWindowsMenuOpensOnTheFieldsAndTheLogPane)
{
    auto w = criar(false);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    int pedidos = 0;
    QObject::connect(w.get(), &QWidget::customContextMenuRequested, [&] { ++pedidos; });
    // The log is represented by its viewport because in a scroll area the mouse events land there,
    // not on the outer widget.
    QWidget *const alvos[] = {
        w->tabZevevurez->EdCliente,        w->tabZevevurez->edtDescricaoArquivo,
        w->tabZevevurez->edDataInicial,    w->tabZevevurez->edTempoAntes,
        w->tabZevevurez->mLog->viewport(), w->tabAgrupar->edtHoraInicial};
    for (QWidget *alvo : alvos) {
        // A disabled widget does not handle the event itself, and edTempoAntes starts out
        // disabled.
        alvo->setEnabled(true);
        const int antes = pedidos;
        QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(2, 2),
                                 alvo->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(alvo, &evento);
        // Exactly one more request: text fields normally open an editing menu of their own, which
        // would leave the count unchanged, and a request reported twice would raise it by 2.
        EXPECT_EQ(pedidos, antes + 1) << alvo->objectName().toStdString();
    }
    w->bev->setCurrentWidget(w->tabAgrupar);
}

TEST_F(TFrmPrincipalTest, TimeAndDateEdits)
{
    auto w = criar(false);
    EXPECT_EQ(w->tabAgrupar->edtHoraInicial->text(), "  :  ");
    EXPECT_EQ(w->tabAgrupar->edtHoraFinal->text(), "  :  ");
    const struct
    {
        const char *digitado;
        const char *texto;
    } horas[] = {{"0930", "09:30"}, {"2359", "23:59"}, {"93", "93:  "}, {"1a2", "12:  "}};
    // The mask only sorts out characters: "93" stays as an hour with blank minutes, since the
    // range is not checked while typing, and the letter in "1a2" is dropped. The cursor is put at
    // 0 because a masked edit types from the cursor onwards.
    for (const auto &h : horas) {
        w->tabAgrupar->edtHoraInicial->clear();
        w->tabAgrupar->edtHoraInicial->setCursorPosition(0);
        QTest::keyClicks(w->tabAgrupar->edtHoraInicial, QString::fromLatin1(h.digitado));
        EXPECT_EQ(w->tabAgrupar->edtHoraInicial->text(), QString::fromLatin1(h.texto))
            << h.digitado;
    }

    // Digits alone fill the mask; a wrong entry stays as typed, never empty.
    const struct
    {
        const char *digitado;
        QDate data;
        const char *depois; // text once the user leaves the edit
        bool invalida;
    } datas[] = {{"13122026", QDate(2026, 12, 13), "13/12/2026", false},
                 {"01/03/2016", QDate(2016, 3, 1), "01/03/2016", false},
                 {"1/3/2016", QDate(2016, 3, 1), "01/03/2016", false},
                 {"1/3/16", QDate(2016, 3, 1), "01/03/2016", false},
                 {"31022016", QDate(), "31/02/2016", true},
                 {"12", QDate(), "12//", true},
                 {"", QDate(), "//", false}};
    // The date is read straight from what was typed, before the text is tidied: "1/3/16" already
    // means 1 March 2016, but becomes "01/03/2016" only on leaving. 31 February gives no date and
    // is marked invalid, while an empty field gives no date and is not.
    for (const auto &d : datas) {
        w->tabZevevurez->edDataInicial->clear();
        w->tabZevevurez->edDataInicial->setCursorPosition(0);
        QTest::keyClicks(w->tabZevevurez->edDataInicial, QString::fromLatin1(d.digitado));
        EXPECT_EQ(w->tabZevevurez->edDataInicial->date(), d.data) << d.digitado;
        // Emitted by hand in place of the user pressing Enter or leaving the field.
        emit w->tabZevevurez->edDataInicial->editingFinished();
        EXPECT_EQ(w->tabZevevurez->edDataInicial->text(), QString::fromLatin1(d.depois))
            << d.digitado;
        EXPECT_EQ(w->tabZevevurez->edDataInicial->invalida(), d.invalida) << d.digitado;
    }
    // A click in the middle of an empty date or time still starts at its
    // first place.
    w->show();
    w->bev->setCurrentWidget(w->tabAgrupar);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const struct
    {
        QLineEdit *edit;
        const char *digitado;
        const char *texto;
    } cliques[] = {{w->tabZevevurez->edDataInicial, "13122026", "13/12/2026"},
                   {w->tabAgrupar->edtHoraInicial, "0700", "07:00"},
                   {w->tabAgrupar->edtHoraFinal, "1100", "11:00"}};
    for (const auto &c : cliques) {
        c.edit->clear();
        // Clicking at half the width would normally put the cursor among the blanks of the mask,
        // and the first digits would then land in the wrong places.
        QTest::mouseClick(c.edit, Qt::LeftButton, {},
                          QPoint(c.edit->width() / 2, c.edit->height() / 2));
        QTest::keyClicks(c.edit, QString::fromLatin1(c.digitado));
        EXPECT_EQ(c.edit->displayText(), QString::fromLatin1(c.texto)) << c.digitado;
    }
    // The time fields are as wide as their mask filled, in their font: no
    // "7:00" for "07:00".
    for (TMaskEdit *hora : {w->tabAgrupar->edtHoraInicial, w->tabAgrupar->edtHoraFinal}) {
        const int texto = hora->fontMetrics().horizontalAdvance(QStringLiteral("00:00"));
        // Two steps: the size hint must leave at least 4 pixels beyond the text, and the layout
        // must then really give the field that width.
        EXPECT_GE(hora->sizeHint().width(), texto + 4);
        EXPECT_GE(hora->width(), hora->sizeHint().width()) << hora->objectName().toStdString();
    }

    w->tabZevevurez->edDataFinal->setDate(QDate(2024, 12, 31));
    EXPECT_EQ(w->tabZevevurez->edDataFinal->text(), "31/12/2024");
    // An invalid QDate is the way to empty the field from code.
    w->tabZevevurez->edDataFinal->setDate(QDate());
    EXPECT_TRUE(w->tabZevevurez->edDataFinal->vazia());
}

TEST_F(TFrmPrincipalTest, TimeBoxesChangeTheSecondsOnEveryEdit)
{
    auto w = criar();
    // Both boxes start disabled, and a disabled widget ignores the keys sent to it.
    w->tabZevevurez->edTempoAntes->setEnabled(true);
    w->tabZevevurez->edTempoDepois->setEnabled(true);
    const struct
    {
        TSpinEdit *caixa;
        // Points at the window's own field, so the loop reads the current seconds after each
        // entry.
        int *segundos;
    } caixas[] = {{w->tabZevevurez->edTempoAntes, &w->FTempoAntes},
                  {w->tabZevevurez->edTempoDepois, &w->FTempoDepois}};
    for (const auto &c : caixas) {
        const struct
        {
            const char *digitado;
            int segundos;
        } casos[] = {{"25", 1500}, {"", 600}, {"5", 300}, {"1440", 86400}};
        // The seconds follow the text during typing, before any correction: "5" gives 300 although
        // the minimum is 10 minutes. An empty box counts as that minimum, 600, and 1440 minutes
        // make 86400 seconds, a full day.
        for (const auto &k : casos) {
            digitar(c.caixa, QString::fromLatin1(k.digitado));
            EXPECT_EQ(*c.segundos, k.segundos) << k.digitado;
        }
        digitar(c.caixa, QStringLiteral("5"));
        // Sent directly to the box, so the correction on leaving does not depend on the window
        // being active. It lifts 5 to 10, and the seconds go from 300 to 600.
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(c.caixa, &saida);
        EXPECT_EQ(c.caixa->value(), 10);
        EXPECT_EQ(c.caixa->text(), "10");
        EXPECT_EQ(*c.segundos, 600);
        // One step up is 5 minutes, from 10 to 15, which is 900 seconds.
        QTest::keyClick(c.caixa, Qt::Key_Up);
        EXPECT_EQ(*c.segundos, 900);
    }
}

// A typed value that the box corrects back to the one it already held fires no
// change of value; the seconds must still follow the box.
TEST_F(TFrmPrincipalTest, TimeBoxCorrectedBackToTheSameValueSetsItsSeconds)
{
    auto w = criar();
    const struct
    {
        const char *nome;
        TSpinEdit *caixa;
        int *segundos;
        int antes;
        const char *digitado;
    } casos[] = {
        {"antes no mínimo", w->tabZevevurez->edTempoAntes, &w->FTempoAntes, 10, "5"},
        {"antes no máximo", w->tabZevevurez->edTempoAntes, &w->FTempoAntes, 1440, "2000"},
        {"depois no mínimo", w->tabZevevurez->edTempoDepois, &w->FTempoDepois, 10, "5"},
        {"depois no máximo", w->tabZevevurez->edTempoDepois, &w->FTempoDepois, 1440, "2000"},
    };
    w->show();
    for (const auto &c : casos) {
        c.caixa->setEnabled(true);
        // Puts the box on a limit first, so that the correction ends where it began. With 10,
        // typing "5" and leaving gives 10 again, and the seconds must read 600 rather than 300.
        c.caixa->setValue(c.antes);
        c.caixa->setFocus();
        digitar(c.caixa, QString::fromLatin1(c.digitado));
        w->tabZevevurez->edtDescricaoArquivo->setFocus();
        // Sent as well as moving the focus, because a window the platform never made active may
        // not deliver a focus change of its own.
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(c.caixa, &saida);
        EXPECT_EQ(c.caixa->value(), c.antes) << c.nome;
        EXPECT_EQ(*c.segundos, c.antes * 60) << c.nome;
    }
}

TEST_F(TFrmPrincipalTest, SairAnswersWhileTheSelectionIsDisabled)
{
    auto w = criar(false);
    w->show();
    // Disabling a panel disables everything inside it, so the button can stay enabled only by
    // living outside pnTopo.
    w->tabZevevurez->pnTopo->setEnabled(false);
    EXPECT_TRUE(w->tabZevevurez->BSair->isEnabled());
}

TEST_F(TFrmPrincipalTest, ShortAndFullViewsOfTheGrid)
{
    auto w = criar(false);
    // FormCreate did not run, so the test supplies the table itself, with the window as its
    // parent. It has to be set before configurarGrades, which prepares the grid for it.
    w->tabZevevurez->cdsRelIrradiacao = new TModeloIrradiacoes(w.get());
    w->configurarGrades();

    const auto *tabela = w->tabZevevurez->cdsRelIrradiacao;
    QHeaderView *cabecalho = w->tabZevevurez->Grid->horizontalHeader();
    // Finds a column by field name, because its index in the table need not match its place on the
    // screen.
    const auto coluna = [&](const char *campo) { return tabela->indiceCampo(campo); };
    // The order of the rows is itself checked: a row's index is the place expected on screen. The
    // width is a minimum, resumida tells whether the short view shows the column, and centrada
    // whether its heading is centred.
    const struct
    {
        const char *campo;
        const char *titulo;
        int largura;
        bool resumida;
        bool centrada;
    } colunas[] = {
        {"HOR_DATA", "Data Break", 74, true, true},
        {"HOR_BREAK", "Hora Break", 67, true, true},
        {"COM_TEMPO", "Tempo", 45, true, true},
        {"HOR_HORTOCADO", "Hora Tocado", 75, true, true},
        {"ARQUIVO_ANTERIOR", "Arquivo Anterior", 182, false, false},
        {"ARQUIVO_CERTO", "Arquivo Tocado", 182, true, false},
        {"ARQUIVO_PROXIMO", "Próximo Arquivo", 182, false, false},
        {"POSICAO_TOCADO", "Posição Inicial", 79, true, true},
        {"DURACAO", "Duração", 57, true, true},
        {"SAMPLERATE", "SampleRate", 64, false, true},
        {"BITRARE", "BitRate", 40, false, true},
        {"AUDIO_SITUACAO", "Situação no Áudio", 130, true, false},
        {"AUDIO_INICIO", "Início Medido", 85, true, true},
        {"AUDIO_DESVIO_MS", "Desvio (ms)", 70, true, true},
        {"AUDIO_SEMELHANCA", "Semelhança", 70, true, true},
        {"AUDIO_DURACAO_OUVIDA", "Ouvido (s)", 70, true, true},
        {"AUDIO_ANDAMENTO", "Andamento", 70, true, true},
        {"COBERTURA", "Cobertura", 100, true, true},
    };
    for (int posicao = 0; posicao < int(std::size(colunas)); ++posicao) {
        const auto &c = colunas[posicao];
        EXPECT_EQ(cabecalho->visualIndex(coluna(c.campo)), posicao) << c.campo;
        EXPECT_EQ(
            w->tabZevevurez->Grid->model()->headerData(coluna(c.campo), Qt::Horizontal).toString(),
            QString::fromUtf8(c.titulo));
        EXPECT_EQ(w->tabZevevurez->Grid->isColumnHidden(coluna(c.campo)), !c.resumida) << c.campo;
        const auto alinhamento = w->tabZevevurez->Grid->model()->headerData(
            coluna(c.campo), Qt::Horizontal, Qt::TextAlignmentRole);
        // The role holds a combination of flags, so the horizontal centre bit is masked out
        // instead of comparing the whole value.
        EXPECT_EQ((alinhamento.toInt() & Qt::AlignHCenter) != 0, c.centrada) << c.campo;
    }
    for (const char *oculto : {"HOR_CODIGO", "PRC_CODIGO", "CLI_NOME"})
        EXPECT_TRUE(w->tabZevevurez->Grid->isColumnHidden(coluna(oculto))) << oculto;

    const int linha = w->tabZevevurez->cdsRelIrradiacao->append();
    w->tabZevevurez->cdsRelIrradiacao->setValor(linha, "HOR_HORTOCADO", "14:05:10");
    const QModelIndex tocado =
        w->tabZevevurez->Grid->model()->index(linha, coluna("HOR_HORTOCADO"));
    EXPECT_TRUE(tocado.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(tocado.data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(w->tabZevevurez->Grid->model()
                    ->index(linha, coluna("ARQUIVO_CERTO"))
                    .data(Qt::BackgroundRole)
                    .isValid());
    // The warning colour marks only an airing with a finding.
    const QModelIndex cobertura = w->tabZevevurez->Grid->model()->index(linha, coluna("COBERTURA"));
    // Checked while the field is still empty and again after a finding is set, so a colour painted
    // on every row would fail here.
    EXPECT_FALSE(cobertura.data(Qt::BackgroundRole).isValid());
    w->tabZevevurez->cdsRelIrradiacao->setValor(linha, "COBERTURA",
                                                QString::fromUtf8("gravação curta"));
    EXPECT_TRUE(cobertura.data(Qt::BackgroundRole).isValid());

    w->show();
    w->Completa1->trigger();
    // The full view widens the window, which therefore has to lift the fixed width it opened with.
    EXPECT_EQ(w->width(), 1105);
    EXPECT_TRUE(w->Completa1->isChecked());
    EXPECT_FALSE(w->Resumida1->isChecked());
    EXPECT_EQ(w->ExibioGrid1->defaultAction(), w->Completa1);
    // The given widths are the least; a 29-character recording name shows whole.
    const int nome29 = QFontMetrics(w->tabZevevurez->Grid->font())
                           .horizontalAdvance(QStringLiteral("010316095959a010316100959.mp3"));
    for (const auto &c : colunas) {
        EXPECT_FALSE(w->tabZevevurez->Grid->isColumnHidden(coluna(c.campo))) << c.campo;
        EXPECT_GE(w->tabZevevurez->Grid->columnWidth(coluna(c.campo)), c.largura) << c.campo;
        EXPECT_GE(w->tabZevevurez->Grid->columnWidth(coluna(c.campo)),
                  cabecalho->fontMetrics().horizontalAdvance(QString::fromUtf8(c.titulo)))
            << c.campo;
        // File name columns must be strictly wider than the sample name, so some room is left
        // around the text.
        if (QByteArray(c.campo).startsWith("ARQUIVO_")) {
            EXPECT_GT(w->tabZevevurez->Grid->columnWidth(coluna(c.campo)), nome29) << c.campo;
        }
    }

    w->Resumida1->trigger();
    w->Resumida1->trigger(); // the view already shown: same steps again
    // The short view sets 632, not the 631 of the window as first built; the height stays at 693.
    EXPECT_EQ(w->width(), 632);
    EXPECT_EQ(w->height(), 693);
    EXPECT_TRUE(w->Resumida1->isChecked());
    EXPECT_FALSE(w->Completa1->isChecked());
    EXPECT_EQ(w->ExibioGrid1->defaultAction(), w->Resumida1);
    for (const auto &c : colunas)
        EXPECT_EQ(w->tabZevevurez->Grid->isColumnHidden(coluna(c.campo)), !c.resumida) << c.campo;
}

// The view chosen is kept in GERAL/Exibicao Grid, written only when it
// changes, and the next start opens in it.
TEST_F(TFrmPrincipalTest, TheViewChosenIsKeptForTheNextStart)
{
    // Opens the file anew at each call, so it sees what the window has just written. A missing key
    // reads as an empty text.
    const auto valor = [&] { return IniFile(ini).readString("GERAL", "Exibicao Grid"); };
    {
        auto w = iniciarCom("[GERAL]\nTempo Antes=10\n");
        EXPECT_EQ(w->ExibioGrid1->defaultAction(), w->Resumida1);
        w->Resumida1->trigger(); // the view shown: nothing to keep
        EXPECT_EQ(valor(), "");
        w->Completa1->trigger();
        EXPECT_EQ(valor(), "Completa");
        // Written only on a change: a key taken out stays out.
        gravarBytes(ini, lerBytes(ini).replace("Exibicao Grid=Completa", ""));
        w->Completa1->trigger();
        EXPECT_EQ(valor(), "");
        w->Resumida1->trigger();
        EXPECT_EQ(valor(), "Resumida");
        // Leaves Completa as the last choice, the one that differs from the default, so the next
        // start can open in it only by reading the file.
        w->Completa1->trigger();
    }
    auto w = criar();
    const TModeloIrradiacoes &tabela = *w->tabZevevurez->cdsRelIrradiacao;
    EXPECT_TRUE(w->Completa1->isChecked());
    EXPECT_FALSE(w->Resumida1->isChecked());
    EXPECT_EQ(w->ExibioGrid1->defaultAction(), w->Completa1);
    EXPECT_FALSE(w->tabZevevurez->Grid->isColumnHidden(tabela.indiceCampo("ARQUIVO_ANTERIOR")));
    EXPECT_EQ(w->width(), 1105);
}

TEST_F(TFrmPrincipalTest, SettingsAreSavedAndReloadedAtOnce)
{
    auto w = iniciarCom("[GERAL]\nTempo Antes=10\nTempo Depois=10\nTempo Gravacao=10\n");
    w->tabZevevurez->edTempoAntes->setEnabled(true);
    digitar(w->tabZevevurez->edTempoAntes,
            QStringLiteral("30")); // the user's own value, until the reload
    EXPECT_EQ(w->FTempoAntes, 1800);

    bool aberto = false;
    // Plays the user inside the dialog in place of its modal loop: changes values, clicks the save
    // button and returns the dialog's result, as exec would.
    w->ExecutarModal = [&](QDialog &d) {
        // Casting to a reference throws if the menu opened some other dialog, instead of going on
        // with a wrong object.
        auto &cfg = dynamic_cast<TFrmConfiguracao &>(d);
        cfg.show();
        aberto = true;
        // The dialog shows the file's 10, not the 30 just typed in the main window, since that
        // value was never saved.
        EXPECT_EQ(cfg.edTempoAntes->value(), 10);
        cfg.edTempoAntes->setValue(15);
        cfg.edTempoGravacao->setValue(60);
        cfg.edPastaOrigem->setText(QStringLiteral("/novas"));
        QTest::mouseClick(cfg.btnSalvar, Qt::LeftButton);
        return cfg.result();
    };
    w->Configurao1->trigger();
    // Needed because the expectations inside the hook count only if it ran.
    EXPECT_TRUE(aberto);
    EXPECT_EQ(IniFile(ini).readString("GERAL", "Tempo Antes"), "15");
    // The reload replaces the typed 30 minutes, 1800 seconds, with the 15 just saved, 900 seconds.
    EXPECT_EQ(w->FTempoAntes, 900);
    EXPECT_EQ(w->tabZevevurez->edTempoAntes->value(), 15);
    EXPECT_EQ(w->FTempoGravacao, 60);
    EXPECT_EQ(w->FQtdArquivosAnalisar, 1);
    EXPECT_EQ(w->FPastaOrigem, "/novas");
}

TEST_F(TFrmPrincipalTest, SairClosesTheWindow)
{
    auto w = criar();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(w->tabZevevurez->BSair, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Taken after closing but before the window is destroyed: the destructor must leave the
    // settings file as it is.
    const QByteArray depois = lerBytes(ini);
    w.reset();
    EXPECT_EQ(lerBytes(ini), depois);
}

TEST(Traducao, QtsOwnTextsAndTheLocaleArePortugueseOfBrazil)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QLocale anterior;
    {
        const auto traducao = InstalarPortugues();
        ASSERT_NE(traducao, nullptr) << "qtbase_pt_BR.qm (Debian: qt6-translations-l10n)";
        EXPECT_EQ(QLocale().name(), "pt_BR");
        EXPECT_EQ(QLocale().monthName(12), "dezembro");
        // Built after the translation is installed, because the standard buttons take their texts
        // when they are created.
        QMessageBox caixa(QMessageBox::Question, "Confirmação!", "?",
                          QMessageBox::Yes | QMessageBox::No);
        // The & that marks the shortcut letter is removed, so only the word itself is compared.
        EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove('&'), "Sim");
        EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove('&'), "Não");
    }
    QLocale::setDefault(anterior);
}

// The rectangle returned is the client area, without the frame. In the first case the outer width
// is 631 + 8 = 639, the space left over is (1920 - 639) / 2 = 640, rounded down, and the frame's 4
// pixels give x = 644. Vertically, (1080 - 727) / 2 = 176, plus the 30 pixels of the title side,
// gives 206.
TEST(EncaixarNaTela, TheWindowFitsTheScreenAndStaysOnIt)
{
    // Left, top, right, bottom: the frame takes 8 pixels of width and 34 of height from the
    // screen.
    const QMargins moldura(4, 30, 4, 4);
    const struct
    {
        const char *nome;
        QSize cliente;
        QRect disponivel;
        QRect esperado;
    } casos[] = {
        {"cabe, centrada", {631, 693}, {0, 0, 1920, 1080}, {644, 206, 631, 693}},
        {"completa em 1024x768", {1105, 693}, {0, 0, 1024, 768}, {4, 50, 1016, 693}},
        {"mais alta que a tela", {631, 693}, {0, 0, 800, 600}, {84, 30, 631, 566}},
        {"tela à direita de outra", {1105, 693}, {1920, 24, 1024, 744}, {1924, 62, 1016, 693}},
    };
    for (const auto &c : casos) {
        const QRect r = EncaixarNaTela(c.cliente, moldura, c.disponivel);
        EXPECT_EQ(r, c.esperado) << c.nome;
        // Adds the frame back, since the title bar and borders must lie on the screen too, not
        // just the client area.
        EXPECT_TRUE(c.disponivel.contains(r.marginsAdded(moldura))) << c.nome;
    }
}
