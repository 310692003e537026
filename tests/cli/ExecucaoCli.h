#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The command-line program copied into `raiz`/bin with the encoder link
// `encoder` as its Encoders/lame, so that its settings file and working
// folders belong to the test; the copy's path.
inline QString CopiarPrograma(const QString &programa, const QString &encoder, const QString &raiz)
{
    const QDir r(raiz);
    EXPECT_TRUE(r.mkpath(QStringLiteral("bin/Encoders")));
    const QString copia = r.filePath(QStringLiteral("bin/zelta-verudurar-cli"));
    EXPECT_TRUE(QFile::copy(programa, copia));
    EXPECT_TRUE(QFile::link(QFileInfo(encoder).canonicalFilePath(),
                            r.filePath(QStringLiteral("bin/Encoders/lame"))));
    return copia;
}
