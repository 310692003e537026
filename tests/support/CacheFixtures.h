#pragma once

#include <QByteArray>
#include <QString>

// Fixtures that take seconds to make (encoded recordings, processed air) are
// kept in the build's cache between test processes: every test case runs in
// a process of its own and would make them again.
namespace cachefixtures {

// Where the fixture described by `chave` (every input it is made from) is
// kept; empty when there is no cache.
QString Caminho(const QByteArray &chave);
// Copies a kept fixture to `destino` as a fresh file (its own inode and
// modification time); false when it is not kept.
bool Copiar(const QString &noCache, const QString &destino);
// Keeps `arquivo` under `noCache`, written under a name of its own and
// renamed, so that tests running side by side never read half a file.
void Guardar(const QString &arquivo, const QString &noCache);

} // namespace cachefixtures
