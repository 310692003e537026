#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The files under a folder, by path relative to it.
QSet<QString> arquivosEm(const QString &pasta)
{
    QSet<QString> r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        r.insert(QDir(pasta).relativeFilePath(it.next()));
    return r;
}

// Whether the process holds the file open.
bool temAberto(qint64 pid, const QString &arquivo)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString alvo = QFileInfo(arquivo).canonicalFilePath();
    for (const QString &fd : QDir(fds).entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(fds + u'/' + fd) == alvo)
            return true;
    return false;
}

struct CasoSinal
{
    const char *nome;
    int sinal;
};

// The real window program on a station of its own (a copy beside its own
// settings file: the window reads the file beside it), ended by a signal
// once it holds the database open.
class SinalTermino : public ::testing::TestWithParam<CasoSinal>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        ASSERT_TRUE(QDir().mkpath(programaDir));
        ASSERT_TRUE(QDir().mkpath(origem));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELTA_JANELA), programa));
        IniFile ini(QDir(programaDir).filePath(QLatin1String(configuracao::NomeArquivo)));
        configuracao::criarINIDefault(ini, QDir(programaDir).filePath(QStringLiteral("Verudurar")));
        configuracao::gravarTexto(ini, configuracao::PastaOrigem, origem);
        configuracao::gravarTexto(ini, configuracao::Caminho, banco.path());
    }

    QTemporaryDir raiz;
    QString programaDir = raiz.filePath(QStringLiteral("bin"));
    QString programa = QDir(programaDir).filePath(QStringLiteral("zelta-verudurar"));
    QString origem = raiz.filePath(QStringLiteral("Gravacoes"));
    DbFixture banco;
};

TEST_P(SinalTermino, EndsTheWindowWithItsStatusLeavingNothingAndTheDatabaseWhole)
{
    QProcess janela;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    janela.setProcessEnvironment(ambiente);
    janela.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    janela.start(programa, {});
    ASSERT_TRUE(janela.waitForStarted()) << janela.errorString().toStdString();
    // The moment of the faults: the window connected to its database.
    const qint64 pid = janela.processId();
    for (int i = 0; i < 600 && !temAberto(pid, banco.path()); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(temAberto(pid, banco.path())) << "the window never opened its database";
    const QSet<QString> antes = arquivosEm(raiz.path());

    ::kill(pid_t(pid), GetParam().sinal);
    // A window that hangs never ends: the limit only tells a hang from an end.
    ASSERT_TRUE(janela.waitForFinished(20000)) << "the window did not end";
    EXPECT_EQ(janela.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(janela.exitCode(), 128 + GetParam().sinal);
    EXPECT_EQ(arquivosEm(raiz.path()), antes);

    TDMBanco depois;
    depois.setDatabaseName(banco.path());
    TQuery consulta(depois);
    EXPECT_EQ(LerNomeRadio(consulta), QString::fromUtf8("Rádio Zelta FM"));
}

INSTANTIATE_TEST_SUITE_P(Sinais, SinalTermino,
                         ::testing::Values(CasoSinal{"SIGTERM", SIGTERM},
                                           CasoSinal{"SIGINT", SIGINT}),
                         [](const auto &info) { return std::string(info.param.nome); });

} // namespace
