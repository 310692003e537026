#pragma once

#include <QString>

// Files of folders that come from outside (a proof's folder, the spots'
// folder, a destination on a share): read without leaving the folder through
// a link or "..", never blocking on a FIFO or a device, and created only
// where the name does not exist in any form, a dangling link included.
namespace confinado {

// An open file descriptor, closed with its owner.
class TDescritor
{
public:
    TDescritor() = default;
    explicit TDescritor(int fd) : m_fd(fd) {}
    ~TDescritor();
    TDescritor(TDescritor &&outro) noexcept : m_fd(outro.soltar()) {}
    TDescritor &operator=(TDescritor &&outro) noexcept;
    TDescritor(const TDescritor &) = delete;
    TDescritor &operator=(const TDescritor &) = delete;

    int get() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }
    // Hands the descriptor over (to a QFile that closes it).
    int soltar();

private:
    int m_fd = -1;
};

struct TAbertura
{
    TDescritor descritor; // open for reading, blocking mode; invalid on failure
    qint64 tamanho = 0;
    QString motivo; // why it was not opened
    bool ok() const { return descritor.valido(); }
};

// `relativo` under `pasta`, for reading: a name whose path leaves the folder
// (absolute, "..", or a link pointing out of it) is refused, and only a
// regular file is opened. Opened without blocking, so that a FIFO never
// holds the caller, then put back in blocking mode.
TAbertura AbrirParaLer(const QString &pasta, const QString &relativo);

// A file the user named himself: links followed, but only a regular file,
// and never blocking.
TAbertura AbrirArquivoComum(const QString &caminho);

// Creates `caminho` empty, for writing, with the permissions `modo` (less
// the umask) from the start; invalid (errno in *erro) when the name exists
// in any form, a link included (EEXIST), or cannot be made.
TDescritor CriarExclusivo(const QString &caminho, int *erro = nullptr, int modo = 0666);

// The text of an errno value, in the program's words where it matters here.
QString TextoErro(int erro);

} // namespace confinado
