/*
 * Drives the settings dialog against a real INI file in a temporary folder. The fixture writes the
 * starting bytes and opens the dialog over that path; the tests then type, tick and press the save
 * button as a user would. What was saved is judged mainly by reading the file's bytes back, so key
 * order, line ends and encoding count as much as the values. Messages go to a ScriptedDialogs,
 * where a test can count and read them. Tests of a failed save make the file read-only after the
 * dialog has opened.
 */
#include "gui/TFrmConfiguracao.h"
#include "gui/TSpinEdit.h"
#include "settings/IniFile.h"
#include "support/Arquivos.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

class TFrmConfiguracaoTest : public ::testing::Test
{
protected:
    // Opens the dialog on a file holding conteudo, as the main window does.
    std::unique_ptr<TFrmConfiguracao> abrir(const QByteArray &conteudo,
                                            const QString &padrao = QStringLiteral("S"))
    {
        // The bytes must be on disk before the dialog is built. Tests that call abrir several
        // times reuse the same ini object, so they also depend on the new content being picked up
        // when the next dialog opens.
        gravarBytes(caminho, conteudo);
        auto d = std::make_unique<TFrmConfiguracao>(ini, padrao, dialogs);
        d->show();
        return d;
    }

    // Selects the whole text before typing, so the new text replaces the old: "75" typed into a
    // field showing 10 gives 75, not a mix of both.
    static void digitar(QWidget *w, const QString &texto)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, texto);
    }

    // Members are initialised in the order declared: caminho is built from dir, and ini from
    // caminho, so these three lines cannot be reordered.
    QTemporaryDir dir;
    QString caminho = dir.filePath(QStringLiteral("ZeltaVedirudZevevurez.ini"));
    IniFile ini{caminho};
    ScriptedDialogs dialogs;
};

// The five numbers all differ (10, 15, 25, -3, 45), so two fields swapped on loading would show.
// There is no Processos key here, and the tests that expect this text back unchanged rely on
// saving not adding one.
const QByteArray kArquivo =
    "[GERAL]\nPasta Origem=/gravacoes\nTempo Gravacao=10\n"
    "Pasta Destino=/auditorias\nTempo Antes=15\nTempo Depois=25\n"
    "Fator Precisao=-3\nVerudurar Padrao=S\nPasta Materiais=/comerciais\n"
    "Tolerancia Conferencia=45\nClipe no Inicio Medido=S\n[MACRO]\nMacro=#DataIniAudio.mp3\n"
    "[BANCO]\nCaminho=/dados/zeltadb.fdb\n";

} // namespace

TEST_F(TFrmConfiguracaoTest, ShowsTheValuesAndSavesThemUnchanged)
{
    auto d = abrir(kArquivo);
    EXPECT_EQ(d->windowTitle(), "Configuração");
    // Lower bounds, so a larger font or another style may enlarge the dialog without failing the
    // test.
    EXPECT_GE(d->width(), 547);
    EXPECT_GE(d->height(), 354);
    EXPECT_EQ(d->edPastaOrigem->text(), "/gravacoes");
    EXPECT_EQ(d->edTempoGravacao->value(), 10);
    EXPECT_EQ(d->edPastaDestino->text(), "/auditorias");
    EXPECT_EQ(d->edTempoAntes->value(), 15);
    EXPECT_EQ(d->edTempoDepois->value(), 25);
    EXPECT_EQ(d->edFatorPrecisao->value(), -3);
    EXPECT_TRUE(d->ckPadrao->isChecked());
    EXPECT_EQ(d->edMacro->text(), "#DataIniAudio.mp3");
    EXPECT_EQ(d->edBancoDados->text(), "/dados/zeltadb.fdb");
    EXPECT_EQ(d->edPastaMateriais->text(), "/comerciais");
    EXPECT_EQ(d->edToleranciaConferencia->value(), 45);
    EXPECT_TRUE(d->ckClipeNoInicioMedido->isChecked());

    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    // Compares the whole file, not single values: a reordered key, a changed line end or an added
    // default would fail here even with the settings intact.
    EXPECT_EQ(lerBytes(caminho), kArquivo);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(TFrmConfiguracaoTest, NoControlIsSquashed)
{
    auto d = abrir(kArquivo);
    for (QWidget *c : std::initializer_list<QWidget *>{
             d->edTempoGravacao, d->edTempoAntes, d->edTempoDepois, d->edFatorPrecisao,
             d->edPastaOrigem, d->edBancoDados, d->edPastaDestino, d->edMacro}) {
        // sizeHint is the size the widget asks for to show its content; a layout that gives less
        // cuts digits or text.
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->sizeHint().height()) << c->objectName().toStdString();
    }
    // Equal minimum and maximum widths would mean a window that cannot be resized.
    EXPECT_LT(d->minimumWidth(), d->maximumWidth());
}

// The limits of the recording time are 10 and 60, and both ways in are covered. Typed 75 is saved
// as 60 and typed 3 as 10; a file holding 75 or 0 is corrected to 60 or 10 by opening and saving,
// with nothing typed.
TEST_F(TFrmConfiguracaoTest, NumbersComeBackInsideTheirRange)
{
    const struct
    {
        const char *nome;
        QByteArray arquivo;
        QString digitado; // into edTempoGravacao; empty: left as shown
        QByteArray gravado;
    } casos[] = {
        {"digitado 75", kArquivo, QStringLiteral("75"), "Tempo Gravacao=60\n"},
        {"digitado 3", kArquivo, QStringLiteral("3"), "Tempo Gravacao=10\n"},
        {"arquivo 75",
         QByteArray(kArquivo).replace("Gravacao=10", "Gravacao=75"),
         {},
         "Tempo Gravacao=60\n"},
        {"arquivo 0",
         QByteArray(kArquivo).replace("Gravacao=10", "Gravacao=0"),
         {},
         "Tempo Gravacao=10\n"},
    };
    for (const auto &c : casos) {
        auto d = abrir(c.arquivo);
        if (!c.digitado.isEmpty())
            digitar(d->edTempoGravacao, c.digitado);
        // No Enter or Tab follows the digits, so pressing save has to be enough to bring an
        // unfinished entry into range.
        QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
        // The line end is part of the expected text, so "Tempo Gravacao=60" cannot be satisfied by
        // a longer number such as 600.
        EXPECT_TRUE(lerBytes(caminho).contains(c.gravado)) << c.nome << "\n"
                                                           << lerBytes(caminho).toStdString();
    }
}

// The tick follows the padrao text handed to the constructor, not the file: kArquivo holds S in
// all four cases, yet "s", "N" and the empty text leave the box clear. Saving then writes the
// box's state, so those three turn the file's S into N.
TEST_F(TFrmConfiguracaoTest, StandardIsTickedOnlyByACapitalS)
{
    const struct
    {
        const char *carregado;
        bool marcado;
        QByteArray gravado;
    } casos[] = {{"S", true, "Verudurar Padrao=S\n"},
                 {"s", false, "Verudurar Padrao=N\n"},
                 {"N", false, "Verudurar Padrao=N\n"},
                 {"", false, "Verudurar Padrao=N\n"}};
    for (const auto &c : casos) {
        auto d = abrir(kArquivo, QString::fromLatin1(c.carregado));
        EXPECT_EQ(d->ckPadrao->isChecked(), c.marcado) << c.carregado;
        QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
        EXPECT_TRUE(lerBytes(caminho).contains(c.gravado)) << c.carregado;
    }
}

TEST_F(TFrmConfiguracaoTest, Windows1252WithAccentsComesBackTheSame)
{
    // The literals are broken after some escapes because a hexadecimal escape takes in all the hex
    // digits that follow; "\xE1dio" would read the d as part of the number. The text also carries
    // a comment line, CRLF ends and a key the dialog does not show, Outra, which have to survive
    // the save.
    const QByteArray acentuado = "; esta\xE7\xE3o\r\n[GERAL]\r\nPasta Origem=/r\xE1"
                                 "dio/grava\xE7\xF5"
                                 "es\r\nTempo Gravacao=10\r\nPasta Destino=/S\xE3o Paulo\r\n"
                                 "Tempo Antes=10\r\nTempo Depois=10\r\nFator Precisao=0\r\n"
                                 "Verudurar Padrao=S\r\nPasta Materiais=\r\n"
                                 "Tolerancia Conferencia=60\r\nClipe no Inicio Medido=N\r\n"
                                 "Outra=\xC7\r\n[MACRO]\r\n"
                                 "Macro=#DataIniAudio\x96"
                                 "a\xE7\xE3o.mp3\r\n[BANCO]\r\n"
                                 "Caminho=/dados/produ\xE7\xE3o.fdb\r\n";
    auto d = abrir(acentuado);
    EXPECT_EQ(d->edPastaOrigem->text(), QStringLiteral("/rádio/gravações"));
    // Byte 0x96 is an en dash in Windows-1252 but a control character in Latin-1, so this line
    // tells the two decodings apart, which the accented letters alone could not.
    EXPECT_EQ(d->edMacro->text(), QStringLiteral("#DataIniAudio\u2013ação.mp3"));
    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(lerBytes(caminho), acentuado);
}

TEST_F(TFrmConfiguracaoTest, AReadOnlyFileShowsTheErrorAndTheDialogStaysOpen)
{
    auto d = abrir(kArquivo);
    // Changes a value first (15 to 20). Without it, an unchanged file at the end could also come
    // from a save that wrote the same values again.
    digitar(d->edTempoAntes, QStringLiteral("20"));
    // Done after opening and typing, so the save is the first step to meet the locked file.
    tornarSomenteLeitura(caminho);
    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);

    // Stops the test here if no message came, since the next lines read element 0.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "error");
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QDir::toNativeSeparators(caminho)))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(lerBytes(caminho), kArquivo);
}

TEST_F(TFrmConfiguracaoTest, ClosesOnlyThroughTheSaveButtonWhileSavingWorks)
{
    auto d = abrir(kArquivo);
    // Before a failed save, neither Escape nor close() may hide the dialog.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    d->close();
    EXPECT_TRUE(d->isVisible());
}

TEST_F(TFrmConfiguracaoTest, AfterAFailedSaveEscapeOrCloseLeavesWithoutSaving)
{
    const struct
    {
        const char *nome;
        std::function<void(TFrmConfiguracao &)> sair;
    } casos[] = {
        {"Escape", [](TFrmConfiguracao &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"fechar", [](TFrmConfiguracao &d) { d.close(); }},
    };
    for (const auto &c : casos) {
        auto d = abrir(kArquivo);
        tornarSomenteLeitura(caminho);
        QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
        ASSERT_TRUE(d->isVisible()) << c.nome;
        // The title bar's close button is there after the failure, giving the user a visible way
        // out.
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint) << c.nome;
        c.sair(*d);
        EXPECT_FALSE(d->isVisible()) << c.nome;
        // Rejected is also the result a QDialog starts with, so it is the hidden window above that
        // proves the dialog was left; this line adds that it did not end as accepted.
        EXPECT_EQ(d->result(), QDialog::Rejected) << c.nome;
        EXPECT_EQ(lerBytes(caminho), kArquivo) << c.nome;
        // The next round's abrir writes to the same path, so the write permission has to be given
        // back first.
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(TFrmConfiguracaoTest, AnEmptiedPrecisionFactorKeepsItsValue)
{
    auto d = abrir(kArquivo);
    d->edFatorPrecisao->setFocus();
    QTest::keyClick(d->edFatorPrecisao, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->edFatorPrecisao, Qt::Key_Delete);
    EXPECT_TRUE(d->edFatorPrecisao->text().isEmpty());
    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
    // A fresh IniFile reads the value from disk, independent of what the dialog's own ini object
    // holds.
    EXPECT_EQ(IniFile(caminho).readString("GERAL", "Fator Precisao"), "-3");
    // The emptied field is filled again with its last value, so the screen and the file agree
    // after the save.
    EXPECT_EQ(d->edFatorPrecisao->text(), "-3");
}

// The check's three settings: what is typed and ticked is written; a file
// without them shows and writes their defaults.
TEST_F(TFrmConfiguracaoTest, TheAudioCheckSettingsAreShownAndSaved)
{
    auto d = abrir(kArquivo);
    digitar(d->edPastaMateriais, QStringLiteral("/srv/materiais"));
    digitar(d->edToleranciaConferencia, QStringLiteral("90"));
    // The box starts ticked from kArquivo's S, so one click clears it and N is expected below.
    d->ckClipeNoInicioMedido->click();
    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
    const QByteArray gravado = lerBytes(caminho);
    for (const char *linha : {"Pasta Materiais=/srv/materiais\n", "Tolerancia Conferencia=90\n",
                              "Clipe no Inicio Medido=N\n"})
        EXPECT_TRUE(gravado.contains(linha)) << linha << "\n" << gravado.toStdString();

    // Overwrites the same file with one that lacks the three keys; the first dialog is already
    // closed by its save.
    auto semChaves = abrir("[GERAL]\nPasta Origem=/gravacoes\n");
    EXPECT_TRUE(semChaves->edPastaMateriais->text().isEmpty());
    EXPECT_EQ(semChaves->edToleranciaConferencia->value(), 60);
    EXPECT_FALSE(semChaves->ckClipeNoInicioMedido->isChecked());
    QTest::mouseClick(semChaves->btnSalvar, Qt::LeftButton);
    // The two lines are searched as one text, so they must be written next to each other and in
    // this order.
    EXPECT_TRUE(lerBytes(caminho).contains("Tolerancia Conferencia=60\nClipe no Inicio Medido=N\n"))
        << lerBytes(caminho).toStdString();
}

// How many encoders at once: shown, and written once changed (a file
// without the key keeps not having it while it is left at its default).
TEST_F(TFrmConfiguracaoTest, TheNumberOfEncodersIsShownAndSavedWhenChanged)
{
    // With no key the field shows 0, and saving that untouched 0 must not create the key.
    auto semChave = abrir("[GERAL]\nPasta Origem=/gravacoes\n");
    EXPECT_EQ(semChave->edProcessos->value(), 0);
    QTest::mouseClick(semChave->btnSalvar, Qt::LeftButton);
    EXPECT_FALSE(lerBytes(caminho).contains("Processos")) << lerBytes(caminho).toStdString();

    auto d = abrir("[GERAL]\nProcessos=3\n");
    EXPECT_EQ(d->edProcessos->value(), 3);
    // Goes from 3 to 2, a real change, so the key has to be written with the new number.
    digitar(d->edProcessos, QStringLiteral("2"));
    QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(lerBytes(caminho).contains("Processos=2\n")) << lerBytes(caminho).toStdString();
}
