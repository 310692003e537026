/*
 * Runs real programs as children and checks what the parent can observe of them: exit codes, the
 * log file that takes their output, their /proc entries and whether they were reaped. A test
 * starts a child with iniciar, may feed it with escrever, and ends it with terminar or the
 * destructor. The fixture gives each test its own temporary folder and log.
 */
#include "common/TProcessoFilho.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString alvoDoLink(const QString &link)
{
    char alvo[256] = {};
    // readlink adds no terminating zero, so its return value is the only length; 0 or -1 gives an
    // empty string.
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), alvo, sizeof alvo - 1);
    return n > 0 ? QString::fromLocal8Bit(alvo, n) : QString();
}

bool reapado(pid_t pid)
{
    // ECHILD means the pid is no longer our child, so it was already waited for. A running child
    // would give 0 and a zombie its own pid.
    return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

class TProcessoFilhoTest : public ::testing::Test
{
protected:
    void SetUp() override { opcoes.arquivoLog = dir.filePath(QStringLiteral("filho.log")); }
    QTemporaryDir dir;
    TProcessoFilho::Opcoes opcoes;
};

TEST_F(TProcessoFilhoTest, FeedsStdinAndReportsTheExitCode)
{
    TProcessoFilho cat;
    ASSERT_TRUE(cat.iniciar({QStringLiteral("/bin/cat")}, opcoes, nullptr));
    const QByteArray texto("olá, encoder\n");
    EXPECT_TRUE(cat.escrever(texto.constData(), static_cast<std::size_t>(texto.size())));
    // cat leaves only at the end of its input, so terminar has to close the pipe before it waits.
    // The log is complete once cat has exited.
    EXPECT_EQ(cat.terminar(), 0);
    EXPECT_EQ(lerArquivo(opcoes.arquivoLog), QString::fromUtf8(texto));

    TProcessoFilho falso;
    ASSERT_TRUE(falso.iniciar({QStringLiteral("/bin/false")}, opcoes, nullptr));
    EXPECT_EQ(falso.terminar(), 1);

    TProcessoFilho morto;
    ASSERT_TRUE(morto.iniciar(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, opcoes,
        nullptr));
    // Death by a signal comes back as the negated signal number, which no exit code from 0 to 255
    // can be mistaken for.
    EXPECT_EQ(morto.terminar(), -9);
}

TEST_F(TProcessoFilhoTest, AMissingProgramIsReportedAndLeavesNoChild)
{
    TProcessoFilho p;
    QString erro;
    EXPECT_FALSE(p.iniciar({dir.filePath(QStringLiteral("Encoders/lame"))}, opcoes, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("Encoders/lame"))) << erro.toStdString();
    EXPECT_FALSE(p.rodando());
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no child at all
}

TEST_F(TProcessoFilhoTest, EnvironmentPriorityAndArgumentsReachTheChild)
{
    opcoes.ambienteExtra = {QStringLiteral("LC_ALL=C.UTF-8")};
    opcoes.reducaoPrioridade = 10;
    TProcessoFilho p;
    // The leading cat keeps the shell alive until its input closes, so its priority can still be
    // read below. The argument after the script becomes $0, and the quoted text becomes $1.
    ASSERT_TRUE(p.iniciar({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("cat >/dev/null; printf '%s|%s' \"$LC_ALL\" \"$1\""),
                           QStringLiteral("sh"), QStringLiteral("Rádio \"São\" João")},
                          opcoes, nullptr));
    errno = 0;
    const int nosso = ::getpriority(PRIO_PROCESS, 0);
    // Nice values stop at 19: a parent at 0 gives a child at 10, a parent at 15 one at 19, not 25.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(p.pid())), std::min(19, nosso + 10));
    EXPECT_EQ(p.terminar(), 0);
    EXPECT_EQ(lerArquivo(opcoes.arquivoLog), QStringLiteral("C.UTF-8|Rádio \"São\" João"));
}

TEST_F(TProcessoFilhoTest, APipeWriteEndIsNotInheritedByAnotherChild)
{
    TProcessoFilho primeiro, segundo;
    ASSERT_TRUE(primeiro.iniciar({QStringLiteral("/bin/cat")}, opcoes, nullptr));
    ASSERT_TRUE(segundo.iniciar({QStringLiteral("/bin/cat")}, opcoes, nullptr));
    const QString tubo =
        alvoDoLink(QStringLiteral("/proc/self/fd/%1").arg(primeiro.descritorEscrita()));
    ASSERT_TRUE(tubo.startsWith(QStringLiteral("pipe:"))) << tubo.toStdString();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(segundo.pid()));
    // The link target names the pipe itself, so a leaked copy shows up under whatever descriptor
    // number it has. QDir::System is needed to list links that lead to pipes.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        EXPECT_NE(alvoDoLink(fds.filePath(fd)), tubo) << "fd " << fd.toStdString();
    EXPECT_EQ(primeiro.terminar(), 0); // it sees the end of its input at once
    EXPECT_EQ(segundo.terminar(), 0);
}

TEST_F(TProcessoFilhoTest, WritingToAChildThatLeftFailsWithoutKillingUs)
{
    TProcessoFilho p;
    ASSERT_TRUE(p.iniciar({QStringLiteral("/bin/true")}, opcoes, nullptr));
    const pid_t pid = p.pid();
    ::usleep(200000);
    // Larger than the usual 64 KiB Linux pipe, so a block cannot just sit in the buffer unread. An
    // unhandled SIGPIPE would end the whole test program here.
    const QByteArray bloco(80004, 'x');
    bool ok = true;
    for (int i = 0; i < 20 && ok; ++i)
        ok = p.escrever(bloco.constData(), static_cast<std::size_t>(bloco.size()));
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.terminar(), 0);
    EXPECT_TRUE(reapado(pid));
}

TEST_F(TProcessoFilhoTest, DestructorReapsARunningChild)
{
    pid_t pid;
    {
        TProcessoFilho p;
        ASSERT_TRUE(p.iniciar({QStringLiteral("/bin/cat")}, opcoes, nullptr));
        pid = p.pid();
    }
    EXPECT_TRUE(reapado(pid));
}

} // namespace
