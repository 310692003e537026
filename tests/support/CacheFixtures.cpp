#include "support/CacheFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cachefixtures {

QString Caminho(const QByteArray &chave)
{
#ifdef ZELTA_FIXTURE_CACHE
    // Bump when a fixture's making changes in a way its inputs do not show.
    constexpr int kVersao = 1;
    const QByteArray texto = QByteArray::number(kVersao) + '|' + chave;
    return QDir(QStringLiteral(ZELTA_FIXTURE_CACHE))
        .filePath(QString::fromLatin1(
            QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex()));
#else
    (void)chave;
    return {};
#endif
}

bool Copiar(const QString &noCache, const QString &destino)
{
    if (noCache.isEmpty() || !QFileInfo::exists(noCache))
        return false;
    QFile::remove(destino);
    if (!QFile::copy(noCache, destino))
        return false;
    QFile copia(destino);
    return copia.open(QIODevice::ReadWrite) &&
           copia.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

void Guardar(const QString &arquivo, const QString &noCache)
{
    if (noCache.isEmpty() || !QDir().mkpath(QFileInfo(noCache).path()))
        return;
    const QString temporario =
        noCache + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(temporario);
    if (QFile::copy(arquivo, temporario) && !QFile::rename(temporario, noCache))
        QFile::remove(temporario);
}

TVez::TVez(const QString &noCache)
{
    if (noCache.isEmpty() || !QDir().mkpath(QFileInfo(noCache).path()))
        return;
    m_trava = std::make_unique<QLockFile>(noCache + QStringLiteral(".vez"));
    // Making a fixture may take minutes: only the death of its maker frees the turn.
    m_trava->setStaleLockTime(0);
    if (!m_trava->lock())
        m_trava.reset();
}

void Obter(const QString &noCache, const QString &destino, const std::function<void()> &fazer)
{
    if (Copiar(noCache, destino))
        return;
    const TVez vez(noCache);
    if (Copiar(noCache, destino)) // made by another process while this one waited
        return;
    fazer();
    Guardar(destino, noCache);
}

} // namespace cachefixtures
