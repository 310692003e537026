// "Gerar Verudurar" driven through the window: a search on a real database
// and real recordings, then the clips.
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "db/TDMBanco.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"

#include "support/BasePesquisa.h"
#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace R = relirradiacao;

const QDateTime kInicio({2016, 3, 1}, {10, 4, 50}); // previous recording; each lasts 10 s

class TFrmPrincipalGeracao : public ::testing::Test
{
protected:
    // A window started in a fresh executable folder (with or without the
    // encoder beside it) that has searched the airings of "Loja d'Azul".
    void iniciar(bool comEncoder = true)
    {
        // 10:05:14 less the 10 s precision: 4 s into the recording of 10:05:00
        // (names to the second do not move by the spot's length).
        db = std::make_unique<DbFixture>(
            basepesquisa::cadastro() +
                basepesquisa::insercao(1, "01-MAR-2016", "10:05", "10:05:14", 4) +
                basepesquisa::insercao(2, "01-MAR-2016", "20:00", "20:00:00", 4),
            DbFixture::Seed::Sem);
        // Six, so that a window around the measured start still holds the spot's 20 s.
        Mp3Fixture(gravacoes.path()).writeSeries({.start = kInicio, .seconds = 10}, 6);
        if (comEncoder) {
            ASSERT_TRUE(QDir(exe.path()).mkpath("Encoders"));
            ASSERT_TRUE(
                QFile::link(QStringLiteral(ZELTA_ENCODER_LINK), exe.filePath("Encoders/lame")));
        }
        basepesquisa::escreveConfiguracao(exe.path(), gravacoes.path(), db->path());

        w = std::make_unique<TFrmPrincipal>(banco, dialogs, exe.path() + '/');
        w->FormCreate();
        w->FPastaDestino = destino.path();
        w->FMacro = "#DataIniAudio-#IntervaloGravacao–executado#HorarioInsercaoSpot.mp3";
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->tabZevevurez->EdCliente->setText("Loja d'Azul");
        w->tabZevevurez->edtDescricaoArquivo->setText("AC/DC ");
        QTest::mouseClick(w->tabZevevurez->btnPesquisar, Qt::LeftButton);
        ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->count(), 2);
        ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->texto(0, R::POSICAO_TOCADO), "4");
        ASSERT_EQ(w->tabZevevurez->cdsRelIrradiacao->texto(1, R::ARQUIVO_CERTO), R::SEM_GRAVACAO);
        // Seconds, as the settings hold them: 10 s before, 30 s after, so that
        // the clip holds the airing from 10:05:04 (the logged time less the
        // precision factor) to the spot's end at 10:05:34.
        w->FTempoAntes = 10;
        w->FTempoDepois = 30;
        w->FQtdArquivosAnalisar = 3;
        dialogs.clear();
    }

    // The generation's lines: those of the search before them (its count) left out.
    QStringList log() const
    {
        const QStringList linhas =
            w->tabZevevurez->mLog->toPlainText().split('\n', Qt::SkipEmptyParts);
        const qsizetype inicio =
            linhas.indexOf(QRegularExpression(QStringLiteral("# Iniciando geração de arquivos.*")));
        return inicio < 0 ? linhas : linhas.mid(inicio);
    }
    QStringList clipes() const
    {
        return QDir(w->FPastaDestino).entryList({QStringLiteral("*.mp3")}, QDir::Files);
    }
    // The log lines of the proof set that closes every run.
    QStringList linhasComprovante() const
    {
        QStringList linhas;
        for (const char *ext : {".pdf", ".html", ".csv", ".sha256", ".sha256.sig", ".pub.pem"})
            linhas << QStringLiteral("  >> ") + kRaiz + ext + QStringLiteral("...");
        return linhas;
    }
    const QString kRaiz = QStringLiteral("AC-DC Comprovante 01-03-16 a 01-03-16");

    QTemporaryDir exe;
    QTemporaryDir gravacoes;
    QTemporaryDir destino;
    std::unique_ptr<DbFixture> db;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(TFrmPrincipalGeracao, AnsweringNoChangesNothing)
{
    iniciar();
    w->tabZevevurez->mLog->setPlainText("antes");
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "question");
    EXPECT_EQ(dialogs.shown()[0].caption, "Confirmação!");
    EXPECT_EQ(dialogs.shown()[0].text,
              "Deseja iniciar a geração da auditoria para o cliente selecionado?");
    EXPECT_EQ(w->tabZevevurez->mLog->toPlainText(), "antes");
    for (QWidget *c : {static_cast<QWidget *>(w->tabZevevurez->btnGerar),
                       static_cast<QWidget *>(w->tabZevevurez->btnCopiarArquivos),
                       static_cast<QWidget *>(w->tabZevevurez->edTempoAntes),
                       static_cast<QWidget *>(w->tabZevevurez->pnGrid)})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(clipes().isEmpty());
}

// The bar follows the seconds of audio going into the clip: it moves many
// times before the one clip is done, never back, and reaches its end.
TEST_F(TFrmPrincipalGeracao, TheBarMovesWhileTheClipIsMade)
{
    iniciar();
    QProgressBar *barra = w->tabZevevurez->Progressao;
    QList<int> valores;
    qsizetype antesDoClipe = -1; // values set before the clip's line
    QObject::connect(barra, &QProgressBar::valueChanged, w.get(), [&](int v) { valores << v; });
    QObject::connect(w->tabZevevurez->mLog, &QPlainTextEdit::textChanged, w.get(), [&] {
        if (antesDoClipe < 0 && w->tabZevevurez->mLog->toPlainText().contains("  >> "))
            antesDoClipe = valores.size();
    });
    int maximoDurante = 0;
    QObject::connect(barra, &QProgressBar::valueChanged, w.get(),
                     [&] { maximoDurante = std::max(maximoDurante, barra->maximum()); });
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    ASSERT_EQ(clipes().size(), 1);

    ASSERT_GT(antesDoClipe, 0);
    const QList<int> noClipe = valores.mid(0, antesDoClipe);
    const auto dentro = std::count_if(noClipe.begin(), noClipe.end(),
                                      [&](int v) { return v > 0 && v < maximoDurante; });
    EXPECT_GE(dentro, 3) << "values before the clip ended: " << noClipe.size();
    // Up to the end of the run, then back to empty for the next one.
    ASSERT_GE(valores.size(), 2);
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end() - 1));
    EXPECT_EQ(valores[valores.size() - 2], maximoDurante);
    EXPECT_EQ(valores.last(), 0);
    EXPECT_EQ(barra->maximum(), 2); // the search's rows again
}

TEST_F(TFrmPrincipalGeracao, MakesTheClipAcrossTheRecordingsItsWindowReachesAndHandsTheControlsBack)
{
    iniciar();
    struct
    {
        QList<int> linhaRealcada;
        bool ampulheta = false, agrupar = true, sair = false, abertaAposSair = false;
    } durante;
    QObject::connect(w->tabZevevurez->mLog, &QPlainTextEdit::textChanged, w.get(), [&] {
        if (!w->tabZevevurez->mLog->toPlainText().contains("  >> ") ||
            !durante.linhaRealcada.isEmpty())
            return;
        for (const QModelIndex &i : w->tabZevevurez->Grid->selectionModel()->selectedRows())
            durante.linhaRealcada << i.row();
        durante.ampulheta = QApplication::overrideCursor() &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        durante.agrupar = w->tabAgrupar->isEnabled();
        durante.sair = w->tabZevevurez->BSair->isEnabled();
        // "Sair" now: the window says why it stays.
        QTest::mouseClick(w->tabZevevurez->BSair, Qt::LeftButton);
        durante.abertaAposSair = w->isVisible();
    });
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);

    const QString nome = "AC-DC 01-03-16-10h05-10h05–executado10h05.mp3";
    const QString data = R"(\d\d/\d\d/\d{4} às \d\d:\d\d:\d\d)";
    const QStringList linhas = log();
    ASSERT_EQ(linhas.size(), 9) << linhas.join('\n').toStdString();
    EXPECT_TRUE(
        QRegularExpression("^# Iniciando geração de arquivos para auditoria em " + data + "$")
            .match(linhas[0])
            .hasMatch())
        << linhas[0].toStdString();
    EXPECT_EQ(linhas[1], "  >> " + nome + "...");
    EXPECT_EQ(linhas.mid(2, 6), linhasComprovante());
    EXPECT_TRUE(
        QRegularExpression("^# Finalizando geração em " + data + "$").match(linhas[8]).hasMatch());
    ASSERT_EQ(dialogs.shown().size(), 3);
    // Asked whether to cancel; "no" goes on.
    EXPECT_EQ(dialogs.shown()[1].kind, "question");
    EXPECT_EQ(dialogs.shown()[1].caption, "Atenção!");
    EXPECT_EQ(dialogs.shown()[1].text, "A geração está em andamento. Deseja cancelá-la e sair?");
    EXPECT_EQ(dialogs.shown()[2].kind, "information");
    EXPECT_EQ(dialogs.shown()[2].caption, "Confirmação!");
    EXPECT_EQ(dialogs.shown()[2].text, "Processamento de arquivos concluído!");

    // The clip: 10 s before the airing's moment to 30 s after it, exactly,
    // from five recordings.
    ASSERT_EQ(clipes(), QStringList{nome});
    const QString clipe = QDir(w->FPastaDestino).filePath(nome);
    EXPECT_EQ(Mp3Fixture::decodedLength(clipe), 40 * 44100);
    const auto t = Mp3Fixture::timeCodeAt(clipe, 0);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, Mp3Fixture::secondsOfDay(kInicio) + 10 + 4 - 10, 0.001);

    EXPECT_EQ(durante.linhaRealcada, QList<int>{0});
    EXPECT_TRUE(durante.ampulheta);
    EXPECT_FALSE(durante.agrupar);
    EXPECT_TRUE(durante.sair);
    EXPECT_TRUE(durante.abertaAposSair);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible()); // the close was dropped, not held for later

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->tabAgrupar->isEnabled());
    EXPECT_TRUE(w->tabZevevurez->BSair->isEnabled());
    for (QWidget *c : {w->tabZevevurez->pnTopo, w->tabZevevurez->pnGrid,
                       static_cast<QWidget *>(w->tabZevevurez->btnLimpar)})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget *c : {static_cast<QWidget *>(w->tabZevevurez->btnGerar),
                       static_cast<QWidget *>(w->tabZevevurez->btnCopiarArquivos),
                       static_cast<QWidget *>(w->tabZevevurez->btnPesquisar),
                       static_cast<QWidget *>(w->tabZevevurez->edTempoAntes),
                       static_cast<QWidget *>(w->tabZevevurez->edTempoDepois)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->tabZevevurez->Progressao->value(), 0);
    EXPECT_TRUE(w->tabZevevurez->Progressao->isVisible());
    EXPECT_EQ(w->tabZevevurez->cdsRelIrradiacao->atual(), 0);
}

// "Conferir comprovante..." on the context menu checks the list the user
// picks, through the dialog seam, and names a clip that changed.
TEST_F(TFrmPrincipalGeracao, ConferirComprovanteChecksTheChosenListAndNamesAChangedClip)
{
    iniciar();
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    const QString lista = QDir(w->FPastaDestino).filePath(kRaiz + ".sha256");
    ASSERT_TRUE(QFile::exists(lista));
    ASSERT_EQ(w->ConferirComprovante->text(), "Conferir comprovante...");

    dialogs.clear();
    w->ConferirComprovante->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1) << "cancelling the file dialog does nothing else";
    EXPECT_EQ(dialogs.shown()[0].kind, "file");
    EXPECT_EQ(dialogs.shown()[0].text, w->FPastaDestino);

    dialogs.clear();
    dialogs.setNextFileName(lista);
    w->ConferirComprovante->trigger();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].kind, "information");
    EXPECT_TRUE(dialogs.shown()[1].text.startsWith("4 de 4 arquivos conferem com a lista " + lista +
                                                   ".\n\nAssinatura válida, da chave "))
        << dialogs.shown()[1].text.toStdString();

    const QString clipe = QDir(w->FPastaDestino).filePath(clipes().first());
    {
        QFile f(clipe);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    dialogs.clear();
    dialogs.setNextFileName(lista);
    w->ConferirComprovante->trigger();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].kind, "warning");
    EXPECT_EQ(dialogs.shown()[1].caption, "Atenção!");
    EXPECT_TRUE(dialogs.shown()[1].text.endsWith("Arquivo alterado: " + clipes().first()))
        << dialogs.shown()[1].text.toStdString();
}

// "Cancelar" (enabled only while the run goes) and a close answered "yes"
// both stop the run: no clip, no proof, the count in the log; the close then
// happens.
class TFrmPrincipalGeracaoCancelar : public TFrmPrincipalGeracao,
                                     public ::testing::WithParamInterface<bool>
{
};

TEST_P(TFrmPrincipalGeracaoCancelar, StopsTheRunWithoutAProof)
{
    const bool fechando = GetParam();
    iniciar();
    EXPECT_FALSE(w->btnCancelar->isEnabled());
    bool habilitadoDurante = false;
    const auto c =
        QObject::connect(w->tabZevevurez->mLog, &QPlainTextEdit::textChanged, w.get(), [&] {
            if (!w->tabZevevurez->mLog->toPlainText().contains("# Iniciando") || habilitadoDurante)
                return;
            habilitadoDurante = w->btnCancelar->isEnabled();
            if (fechando)
                w->close();
            else
                QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
        });
    dialogs.setNextAnswer(true); // start
    dialogs.setNextAnswer(true); // cancel and close
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    QObject::disconnect(c);
    QApplication::processEvents();

    EXPECT_TRUE(habilitadoDurante);
    EXPECT_FALSE(w->btnCancelar->isEnabled());
    const QStringList linhas = log();
    ASSERT_EQ(linhas.size(), 3) << linhas.join('\n').toStdString();
    EXPECT_EQ(linhas[1], "  !! Geração cancelada: 0 de 1 clipes gerados");
    EXPECT_TRUE(linhas[2].startsWith("# Finalizando geração em "));
    EXPECT_TRUE(QDir(w->FPastaDestino).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_NE(dialogs.shown().last().text, "Processamento de arquivos concluído!");
    EXPECT_EQ(w->isVisible(), !fechando);
}

INSTANTIATE_TEST_SUITE_P(Modos, TFrmPrincipalGeracaoCancelar, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "FecharJanela" : "BotaoCancelar");
                         });

// The window's events keep running while clips are encoded: a timer's
// largest gap during the generation (the figure is printed). A loop that
// waited on an encoder would show whole clips' lengths here.
TEST_F(TFrmPrincipalGeracao, TheWindowKeepsAnsweringDuringTheGeneration)
{
    iniciar();
    // Six clips of the first airing, made two at a time.
    TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    const TIrradiacao primeira = t.irradiacao(0);
    t.clear();
    while (t.count() < 6)
        t.append(primeira);
    w->FProcessos = 2;
    QElapsedTimer relogio;
    qint64 ultimo = -1, maiorIntervalo = 0;
    bool medindo = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!medindo)
            return;
        if (ultimo >= 0)
            maiorIntervalo = std::max(maiorIntervalo, relogio.elapsed() - ultimo);
        ultimo = relogio.elapsed();
    });
    // From the first line to the last clip's: the proof that follows is no encoding.
    QObject::connect(w->tabZevevurez->mLog, &QPlainTextEdit::textChanged, w.get(), [&] {
        const QString texto = w->tabZevevurez->mLog->toPlainText();
        medindo = texto.contains("# Iniciando") && texto.count("  >> ") < 6;
        if (medindo && !relogio.isValid())
            relogio.start();
    });
    timer.start();
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    ASSERT_EQ(clipes().size(), 6) << log().join('\n').toStdString();
    std::printf("largest gap between window events while encoding: %lld ms\n",
                static_cast<long long>(maiorIntervalo));
    EXPECT_LT(maiorIntervalo, 250);
}

TEST_F(TFrmPrincipalGeracao, AMissingEncoderIsSaidInTheLog)
{
    iniciar(false);
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
    const QStringList linhas = log();
    ASSERT_EQ(linhas.size(), 10) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[1].startsWith("  >> "));
    EXPECT_TRUE(linhas[2].startsWith("  !! Falha ao gerar AC-DC "));
    EXPECT_EQ(linhas.mid(3, 6), linhasComprovante()) << "the proof lists the failed clip";
    EXPECT_TRUE(linhas[2].contains(exe.filePath("Encoders/lame"))) << linhas[2].toStdString();
    EXPECT_TRUE(clipes().isEmpty());
    EXPECT_EQ(dialogs.shown().last().text, "Processamento de arquivos concluído!");
}

TEST_F(TFrmPrincipalGeracao, AnUnreadablePlayedTimeEndsTheRunAfterItsClosingStepsAndIsShown)
{
    iniciar();
    w->tabZevevurez->cdsRelIrradiacao->setValor(0, R::HOR_HORTOCADO, "4s");
    dialogs.setNextAnswer(true);
    QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);

    const QStringList linhas = log();
    ASSERT_EQ(linhas.size(), 2) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[1].startsWith("# Finalizando geração em "));
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown()[1].text, "Processamento de arquivos concluído!");
    EXPECT_EQ(dialogs.shown()[2].kind, "error");
    EXPECT_TRUE(dialogs.shown()[2].text.contains("'4s'")) << dialogs.shown()[2].text.toStdString();
    EXPECT_TRUE(clipes().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->tabZevevurez->btnLimpar->isEnabled());
    EXPECT_FALSE(w->tabZevevurez->btnGerar->isEnabled());
}

// "Clipe no Inicio Medido" from the settings: a confirmed airing's clip is
// cut around its measured start, as the command line cuts it.
TEST_F(TFrmPrincipalGeracao, AConfirmedAiringsClipFollowsTheMeasuredStartWhenTheSettingSaysSo)
{
    iniciar();
    TModeloIrradiacoes &t = *w->tabZevevurez->cdsRelIrradiacao;
    t.setValor(0, R::AUDIO_SITUACAO, QStringLiteral("Confirmado"));
    t.setValor(0, R::AUDIO_INICIO,
               QStringLiteral("10:05:12.000")); // 8 s after the located 10:05:04
    const auto gerar = [&] {
        dialogs.setNextAnswer(true);
        w->tabZevevurez->btnGerar->setEnabled(true);
        QTest::mouseClick(w->tabZevevurez->btnGerar, Qt::LeftButton);
        // The clip; the proof set written beside it goes too.
        const QStringList nomes =
            QDir(destino.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files);
        const auto limpar = qScopeGuard([&] {
            for (const QString &n : QDir(destino.path()).entryList(QDir::Files))
                QFile::remove(QDir(destino.path()).filePath(n));
        });
        EXPECT_EQ(nomes.size(), 1) << w->tabZevevurez->mLog->toPlainText().toStdString();
        if (nomes.size() != 1)
            return QByteArray();
        QFile f(QDir(destino.path()).filePath(nomes[0]));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        f.remove();
        return bytes;
    };
    EXPECT_FALSE(w->FClipeNoInicioMedido);
    const QByteArray noRegistro = gerar();

    configuracao::gravarTexto(*w->FArqConf, configuracao::ClipeNoInicioMedido, QStringLiteral("S"));
    const QString macro = w->FMacro;
    w->CarregarINI();
    w->FMacro = macro;
    w->FPastaDestino = destino.path(); // as iniciar() set them
    w->FTempoAntes = 10;
    w->FTempoDepois = 30;
    ASSERT_TRUE(w->FClipeNoInicioMedido);
    const QByteArray noMedido = gerar();
    EXPECT_FALSE(noRegistro.isEmpty());
    EXPECT_FALSE(noMedido.isEmpty());
    EXPECT_NE(noRegistro, noMedido);

    // The same setting, asked again from scratch, gives the same clip.
    EXPECT_EQ(gerar(), noMedido);
}

} // namespace
