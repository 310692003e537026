// "Ouvir o arquivo" driven through the window on a small demo station: the
// archive indexed by the command-line program's workers, each finding shown,
// the count line, and "Cancelar" while the workers run.
#include "db/TDMBanco.h"
#include "demo/EstacaoDemo.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAuditoria.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// This process's children, as the kernel lists them.
QStringList filhos()
{
    QStringList pids;
    for (const QFileInfo &tarefa :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tarefa.filePath() + QStringLiteral("/children"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        pids += QString::fromLatin1(f.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return pids;
}

class TFrmPrincipalEscuta : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        demo::TOpcoesDemo opcoes;
        opcoes.pasta = QDir(s_dir->path()).filePath("demo");
        opcoes.lamePath = QStringLiteral(ZELTA_ENCODER_LINK);
        // Four 2-minute recordings, a break every 2 minutes.
        opcoes.periodo = {QDateTime(QDate(2016, 3, 1), QTime(8, 0), Qt::UTC), 4, 120, 120};
        s_estacao = demo::CriarEstacaoDemo(opcoes);
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    // A window in a fresh executable folder (an empty index) on the demo's
    // settings, with the command-line program beside it for the workers.
    void iniciar()
    {
        ASSERT_TRUE(QFile::copy(s_estacao.configuracao,
                                exe.filePath(QLatin1String(configuracao::NomeArquivo))));
        {
            IniFile ini(exe.filePath(QLatin1String(configuracao::NomeArquivo)));
            configuracao::gravarInteiro(ini, configuracao::Processos, 2);
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELTA_CLI), exe.filePath("zelta-verudurar-cli")));
        w = std::make_unique<TFrmPrincipal>(banco, dialogs, exe.path() + '/');
        w->FormCreate();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        dialogs.clear();
    }

    void ouvir(const QString &cliente)
    {
        TPaginaAuditoria &p = *w->tabZevevurez;
        p.EdCliente->setText(cliente);
        p.edDataInicial->setDate(QDate(2016, 3, 1));
        p.edDataFinal->setDate(QDate(2016, 3, 1));
        QTest::mouseClick(p.btnOuvirArquivo, Qt::LeftButton);
    }

    QStringList log() const
    {
        return w->tabZevevurez->mLog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline demo::TEstacaoDemo s_estacao;
    QTemporaryDir exe;
    TDMBanco banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmPrincipal> w;
};

// The findings of a client, one line each, then the count line; the bar
// moved while the workers indexed, and none of them is left.
TEST_F(TFrmPrincipalEscuta, ShowsEachFindingAndTheCountLine)
{
    iniciar();
    QList<int> valores;
    int comTrabalhadores = 0; // steps while the index's workers ran
    QObject::connect(w->tabZevevurez->Progressao, &QProgressBar::valueChanged, w.get(), [&](int v) {
        valores << v;
        if (v > 0 && !filhos().isEmpty())
            ++comTrabalhadores;
    });
    const struct
    {
        const char *cliente;
        QStringList situacoes; // of the findings, in time order
        QString contagem;
    } casos[] = {
        {"Loja Azul Modas",
         {"Registrado e ouvido", "Registrado, não ouvido"},
         "Há irradiações não ouvidas ou não registradas."},
        {"Farmácia Saúde Já",
         {"Registrado e ouvido", "Registrado e ouvido", "Registrado e ouvido"},
         "Toda irradiação registrada foi ouvida."},
    };
    bool primeira = true;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        valores.clear();
        ouvir(QString::fromUtf8(c.cliente));
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join('\n').toStdString();
        const QStringList linhas = log();
        ASSERT_EQ(linhas.size(), 2 + c.situacoes.size()) << linhas.join('\n').toStdString();
        EXPECT_EQ(linhas.first(), "Ouvindo o arquivo de 01/03/2016 a 01/03/2016...");
        for (int i = 0; i < c.situacoes.size(); ++i)
            EXPECT_TRUE(linhas[1 + i].startsWith("  " + c.situacoes[i] + " | "))
                << linhas[1 + i].toStdString();
        EXPECT_EQ(linhas.last(), c.contagem);
        const int total = w->tabZevevurez->Progressao->maximum();
        EXPECT_EQ(total, 4); // the period's recordings
        EXPECT_EQ(valores.value(valores.size() - 1), total);
        // The first run indexes by the workers, the bar moving as each
        // recording is done; the second finds the index made.
        if (primeira)
            EXPECT_GE(comTrabalhadores, 1);
        else
            EXPECT_EQ(comTrabalhadores, 0);
        primeira = false;
        comTrabalhadores = 0;
        EXPECT_TRUE(filhos().isEmpty());
        EXPECT_TRUE(w->tabZevevurez->btnOuvirArquivo->isEnabled());
        EXPECT_FALSE(w->btnCancelar->isEnabled());
    }
}

// "Cancelar" while the workers index: they are ended at once, nothing is shown
// but the line of the cancel, and the page is free again.
TEST_F(TFrmPrincipalEscuta, CancelEndsTheWorkers)
{
    iniciar();
    QStringList durante;
    QObject::connect(w->tabZevevurez->Progressao, &QProgressBar::valueChanged, w.get(), [&](int v) {
        if (v > 0 && durante.isEmpty() && w->btnCancelar->isEnabled()) {
            durante = filhos();
            QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
        }
    });
    ouvir(QStringLiteral("Loja Azul Modas"));
    EXPECT_FALSE(durante.isEmpty()) << "the workers were running when cancelled";
    EXPECT_TRUE(filhos().isEmpty());
    EXPECT_EQ(log(), QStringList({"Ouvindo o arquivo de 01/03/2016 a 01/03/2016...",
                                  "  !! Escuta cancelada"}));
    EXPECT_TRUE(w->tabZevevurez->btnOuvirArquivo->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// What the page checks first, in a message box, before any work.
TEST_F(TFrmPrincipalEscuta, AnIncompleteSelectionIsSaidInAMessageBox)
{
    iniciar();
    ouvir(QString());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, "warning");
    EXPECT_EQ(dialogs.shown()[0].caption, "Atenção!");
    EXPECT_EQ(dialogs.shown()[0].text, "O cliente ou o material é obrigatório!");
    EXPECT_TRUE(w->tabZevevurez->mLog->toPlainText().isEmpty());
}

} // namespace
