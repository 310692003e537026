/*
 * Opens files for reading, either confined to a folder or by plain path, and creates files that
 * must not exist yet. The confined way resolves the name against an open folder descriptor with
 * openat2, tries again for absolute links, and falls back to a walk by components. Both ways of
 * reading end in conferirAberto, which accepts only regular files. TDescritor owns the
 * descriptors, so early returns close them.
 */
#include "common/ArquivoConfinado.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace confinado {

TDescritor::~TDescritor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TDescritor &TDescritor::operator=(TDescritor &&outro) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &outro) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = outro.soltar();
    }
    return *this;
}

int TDescritor::soltar()
{
    const int fd = m_fd;
    // The caller now owns the descriptor; -1 keeps the destructor from closing it.
    m_fd = -1;
    return fd;
}

QString TextoErro(int erro)
{
    switch (erro) {
    case EXDEV:
    case ELOOP:
        return QStringLiteral("fora da pasta (um link ou \"..\" leva para fora dela)");
    case ENOENT:
        return QStringLiteral("arquivo ou pasta inexistente");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome");
    default:
        return QString::fromLocal8Bit(std::strerror(erro));
    }
}

namespace {

// O_NONBLOCK keeps the open from hanging on a FIFO without a writer; conferirAberto clears it
// afterwards.
constexpr int kLeitura = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int repetir(const auto &chamada)
{
    int fd;
    do {
        fd = chamada();
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Kernels or sandboxes without openat2: component by component, no link
// followed at all (stricter than openat2, which lets a link stay inside).
int abrirPorPartes(int pasta, const QByteArray &relativo)
{
    // openat ignores the folder for an absolute path, so it is refused with the error openat2
    // would give.
    if (relativo.startsWith('/')) {
        errno = EXDEV;
        return -1;
    }
    const QList<QByteArray> partes = relativo.split('/');
    // A duplicate, because the walk closes each folder it leaves and the caller's must stay open.
    TDescritor atual(::fcntl(pasta, F_DUPFD_CLOEXEC, 0));
    if (!atual.valido())
        return -1;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QByteArray &parte = partes[i];
        if (parte.isEmpty() || parte == ".")
            continue;
        // Refused even when it would stay inside: "a/../b" fails here, though openat2 allows it.
        if (parte == "..") {
            errno = EXDEV;
            return -1;
        }
        const bool ultima = i == partes.size() - 1;
        // Folders on the way need only be passed through, hence O_PATH; the last part is opened
        // for reading.
        const int flags =
            ultima ? kLeitura | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        TDescritor proximo(
            repetir([&] { return ::openat(atual.get(), parte.constData(), flags); }));
        if (!proximo.valido())
            return -1;
        if (ultima)
            return proximo.soltar();
        atual = std::move(proximo);
    }
    // Reached when no last part was opened, as with "a/", whose final piece is empty.
    errno = EISDIR;
    return -1;
}

// A regular file, in blocking mode again; else the reason.
TAbertura conferirAberto(int fd)
{
    TAbertura a;
    // Takes ownership first, so every refusal below closes the file.
    TDescritor descritor(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        a.motivo = TextoErro(errno);
        return a;
    }
    if (!S_ISREG(st.st_mode)) {
        a.motivo = S_ISDIR(st.st_mode) ? QStringLiteral("é uma pasta")
                                       : QStringLiteral("não é um arquivo comum");
        return a;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        a.motivo = TextoErro(errno);
        return a;
    }
    a.tamanho = st.st_size;
    a.descritor = std::move(descritor);
    return a;
}

TAbertura falha(int erro)
{
    TAbertura a;
    a.motivo = TextoErro(erro);
    return a;
}

} // namespace

TAbertura AbrirParaLer(const QString &pasta, const QString &relativo)
{
    // An empty name would make open fail, so it stands for the current folder.
    const QByteArray nomePasta = QFile::encodeName(pasta.isEmpty() ? QStringLiteral(".") : pasta);
    const TDescritor dir(
        repetir([&] { return ::open(nomePasta.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    if (!dir.valido())
        return falha(errno);
    const QByteArray nome = QFile::encodeName(relativo);
    open_how como{};
    como.flags = kLeitura;
    como.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const auto abrir = [&](const QByteArray &n) {
        return repetir([&] {
            return int(::syscall(SYS_openat2, dir.get(), n.constData(), &como, sizeof como));
        });
    };
    int fd = abrir(nome);
    if (fd < 0 && errno == EXDEV) {
        // openat2 takes every absolute link for a way out; one whose real
        // path is inside the folder is opened by that path, still confined.
        const int erro = errno;
        const QByteArray real =
            QFile::encodeName(QFileInfo(pasta + u'/' + relativo).canonicalFilePath());
        // The final slash makes the prefix match whole names: /d/a does not match /d/ab/x, while
        // /d/a/b/x is retried as b/x.
        const QByteArray raiz = QFile::encodeName(QFileInfo(pasta).canonicalFilePath()) + '/';
        fd = real.startsWith(raiz) ? abrir(real.mid(raiz.size())) : -1;
        if (fd < 0)
            errno = erro;
    }
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        fd = abrirPorPartes(dir.get(), nome);
    if (fd < 0)
        return falha(errno);
    return conferirAberto(fd);
}

TAbertura AbrirArquivoComum(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // No confinement here: links are followed wherever they lead.
    const int fd = repetir([&] { return ::open(nome.constData(), kLeitura); });
    if (fd < 0)
        return falha(errno);
    return conferirAberto(fd);
}

TDescritor CriarExclusivo(const QString &caminho, int *erro, int modo)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // O_EXCL with O_CREAT never follows a link, dangling or not: it is EEXIST.
    TDescritor fd(repetir([&] {
        return ::open(nome.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, modo);
    }));
    // On failure the caller gets the raw errno, so it can tell EEXIST from other causes; a null
    // pointer skips this.
    if (erro)
        *erro = fd.valido() ? 0 : errno;
    return fd;
}

} // namespace confinado
