/*
 * Joins the folder of the executable and the platform's encoder program name, without checking
 * that the file exists.
 */
#include "audio/CaminhoEncoder.h"

#include <QDir>

QString CaminhoEncoder(const QString &pastaExecutavel)
{
#ifdef Q_OS_WIN
    const QString programa = QStringLiteral("Encoders/lame.exe");
#else
    const QString programa = QStringLiteral("Encoders/lame");
#endif
    return QDir(pastaExecutavel).filePath(programa);
}
