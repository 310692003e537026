#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// One run of a program as a child process: its exit status (-1 when it did
// not end normally) and what it printed.
struct TExecucao
{
    int status = -1;
    QString saida;
    QString erro;
};

inline TExecucao ExecutarPrograma(const QString &programa, const QStringList &args, int limiteMs)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(limiteMs)) << p.errorString().toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
