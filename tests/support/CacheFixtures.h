#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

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

// This process's turn to make the fixture kept under `noCache`: the test
// processes running side by side that want the same fixture wait for it and
// then copy what was made, instead of all making it at once. A turn left by a
// process that died is taken over. Holds nothing when there is no cache.
class TVez
{
public:
    explicit TVez(const QString &noCache);

private:
    std::unique_ptr<QLockFile> m_trava;
};

// The fixture kept under `noCache`, copied to `destino`; when it is not kept,
// `fazer` writes it at `destino` in this process's turn and it is kept.
void Obter(const QString &noCache, const QString &destino, const std::function<void()> &fazer);

} // namespace cachefixtures
