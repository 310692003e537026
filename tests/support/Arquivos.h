/*
 * Reads, replaces and write-protects whole files for the tests, and lets GoogleTest print byte
 * arrays as quoted text.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

// Whole-file helpers for the tests.
inline QByteArray lerBytes(const QString &caminho)
{
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void gravarBytes(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline void tornarSomenteLeitura(const QString &caminho)
{
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Readable failures for byte comparisons.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}
