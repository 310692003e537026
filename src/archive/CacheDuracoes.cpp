/*
 * Remembers how many sample frames a recording decodes to, and answers only while the file's
 * identity on disk is unchanged. guardar stamps an entry with a fresh stat, and amostras compares
 * that stamp with another one. The entries and the changed flag are guarded by one mutex. The
 * constructor loads the file through le, and salvar reads it again to merge another run's entries
 * before replacing it. Nothing reaches the disk until salvar is called.
 */
#include "archive/CacheDuracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kCabecalho = QByteArrayLiteral("ZeltaVedirudZevevurez duracoes 2");
const QByteArray kFim = QByteArrayLiteral("fim ");
// Far beyond a station's archive (about 150 bytes an entry): a larger file is not ours.
constexpr qint64 kMaiorArquivo = 256LL * 1024 * 1024;

// Holds the program's one cache, null at first. It returns a reference so that
// UsarArquivoDoPrograma can replace the pointer itself.
std::unique_ptr<TCacheDuracoes> &cacheDoPrograma()
{
    static std::unique_ptr<TCacheDuracoes> cache;
    return cache;
}

// 1457000000 s and 5 ns become 1457000000000000005, which fits in 64 bits.
std::int64_t ns(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Reads a regular file, never through a link nor waiting on a special file.
std::optional<QByteArray> lerArquivo(const QString &caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    QByteArray dados;
    // Checked on the open descriptor, so the file tested is the file read, and the size limit
    // applies before the buffer is allocated.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaiorArquivo;
    if (ok) {
        dados.resize(qsizetype(st.st_size));
        qsizetype lidos = 0;
        while (ok && lidos < dados.size()) {
            const ssize_t n = ::read(fd, dados.data() + lidos, std::size_t(dados.size() - lidos));
            if (n < 0 && errno == EINTR)
                continue;
            // An end of file before the expected size means that the file shrank meanwhile, and
            // counts as a failure.
            ok = n > 0;
            lidos += n > 0 ? n : 0;
        }
    }
    ::close(fd);
    return ok ? std::optional(dados) : std::nullopt;
}

bool escreverTudo(int fd, const QByteArray &dados)
{
    qsizetype feitos = 0;
    while (feitos < dados.size()) {
        const ssize_t n =
            ::write(fd, dados.constData() + feitos, std::size_t(dados.size() - feitos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feitos += n;
    }
    return true;
}

} // namespace

// m_entradas reads m_arquivo, not the parameter, which has been moved from by then. This relies on
// m_arquivo being declared first in the class.
TCacheDuracoes::TCacheDuracoes(QString arquivo)
    : m_arquivo(std::move(arquivo)), m_entradas(le(m_arquivo))
{
}

// Gives one key to different spellings of a path: /g/x/../a.mp3 becomes /g/a.mp3. Links are not
// resolved.
QString TCacheDuracoes::chave(const QString &caminho)
{
    return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

std::optional<TCacheDuracoes::Entrada> TCacheDuracoes::identidade(const QString &caminho)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a recording has the identity of its target.
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The last field, the sample count, is left at 0 for guardar to fill in.
    return Entrada{std::int64_t(st.st_dev), std::int64_t(st.st_ino), std::int64_t(st.st_size),
                   ns(st.st_mtim),          ns(st.st_ctim),          0};
}

QHash<QString, TCacheDuracoes::Entrada> TCacheDuracoes::le(const QString &arquivo)
{
    const auto dados = lerArquivo(arquivo);
    // The file ends with its own count of entries and a line break: a file
    // cut short anywhere is not taken.
    if (!dados || !dados->endsWith('\n'))
        return {};
    // The final line break is dropped first, or split would add an empty last line where the count
    // is expected.
    const QList<QByteArray> linhas = dados->left(dados->size() - 1).split('\n');
    if (linhas.size() < 2 || linhas.first() != kCabecalho || !linhas.last().startsWith(kFim))
        return {};
    bool ok = false;
    const qsizetype declaradas = linhas.last().mid(kFim.size()).toLongLong(&ok);
    // Header and count are not entries: four lines must declare 2.
    if (!ok || declaradas != linhas.size() - 2)
        return {};
    QHash<QString, Entrada> entradas;
    // path \t device \t inode \t size \t modified \t changed \t samples; one
    // bad line and the whole file is distrusted.
    for (qsizetype i = 1; i + 1 < linhas.size(); ++i) {
        const QList<QByteArray> campos = linhas[i].split('\t');
        if (campos.size() != 7 || campos[0].isEmpty())
            return {};
        std::int64_t numeros[6];
        for (int c = 0; c < 6; ++c) {
            numeros[c] = campos[c + 1].toLongLong(&ok);
            if (!ok)
                return {};
        }
        const Entrada e{numeros[0], numeros[1], numeros[2], numeros[3], numeros[4], numeros[5]};
        if (e.amostras < 0 || e.tamanho < 0)
            return {};
        entradas.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(campos[0])), e);
    }
    return entradas;
}

std::optional<std::int64_t> TCacheDuracoes::amostras(const QString &caminho) const
{
    const auto agora = identidade(caminho);
    if (!agora)
        return std::nullopt;
    const QMutexLocker trava(&m_mutex);
    const auto it = m_entradas.constFind(chave(caminho));
    // A stale entry is only passed over here; it stays until guardar replaces it.
    if (it == m_entradas.cend() || !it->mesmoArquivo(*agora))
        return std::nullopt;
    return it->amostras;
}

void TCacheDuracoes::guardar(const QString &caminho, std::int64_t amostras)
{
    // A path that is not a regular file, or cannot be examined, is silently not stored.
    auto e = identidade(caminho);
    if (!e)
        return;
    e->amostras = amostras;
    const QMutexLocker trava(&m_mutex);
    m_entradas.insert(chave(caminho), *e);
    m_alterado = true;
}

int TCacheDuracoes::tamanho() const
{
    const QMutexLocker trava(&m_mutex);
    return int(m_entradas.size());
}

bool TCacheDuracoes::salvar()
{
    // Held until the file is written, so other threads' lookups wait. The mutex is not recursive:
    // calling amostras, guardar or tamanho from here would deadlock.
    const QMutexLocker trava(&m_mutex);
    // With nothing new, or with no file name, there is nothing to write, and that counts as
    // success.
    if (!m_alterado || m_arquivo.isEmpty())
        return true;
    // Entries another run wrote since this one loaded; ours win.
    const QHash<QString, Entrada> noDisco = le(m_arquivo);
    for (auto it = noDisco.cbegin(); it != noDisco.cend(); ++it)
        if (!m_entradas.contains(it.key()))
            m_entradas.insert(it.key(), it.value());

    QByteArray texto = kCabecalho + '\n';
    for (auto it = m_entradas.cbegin(); it != m_entradas.cend(); ++it) {
        // Encoding turns a tab into %09 and a line break into %0A, so no path can break the line
        // format; slashes stay readable.
        texto += it.key().toUtf8().toPercentEncoding("/");
        for (const std::int64_t n :
             {it->dispositivo, it->inode, it->tamanho, it->modificado, it->alterado, it->amostras})
            texto += '\t' + QByteArray::number(qlonglong(n));
        texto += '\n';
    }
    texto += kFim + QByteArray::number(qlonglong(m_entradas.size())) + '\n';

    // A new name beside it, created here and now (never an existing file or
    // link), then renamed over the cache's name.
    const QFileInfo destino(m_arquivo);
    QString temporario;
    int fd = -1;
    // Only a name already taken is worth another try, up to eight in all; other errors end the
    // save at once. The name is made in the cache's own folder because rename cannot cross file
    // systems.
    for (int tentativa = 0; fd < 0 && tentativa < 8; ++tentativa) {
        temporario = destino.dir().filePath(
            QStringLiteral(".%1.%2-%3.parcial")
                .arg(destino.fileName())
                .arg(::getpid())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(QFile::encodeName(temporario).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool escrito = escreverTudo(fd, texto);
    // Closed even when the write failed, and its result is checked because some write errors show
    // up only at close.
    const bool fechado = ::close(fd) == 0;
    // The rename comes last and only after a complete write, so a reader finds the old file or the
    // whole new one. On failure the temporary file is removed and m_alterado stays true, so the
    // next call tries again.
    if (!escrito || !fechado ||
        ::rename(QFile::encodeName(temporario).constData(),
                 QFile::encodeName(m_arquivo).constData()) != 0) {
        ::unlink(QFile::encodeName(temporario).constData());
        return false;
    }
    m_alterado = false;
    return true;
}

QString TCacheDuracoes::ArquivoEm(const QString &pastaTemp)
{
    return QDir(pastaTemp).filePath(QStringLiteral("ZeltaVedirudZevevurez.duracoes"));
}

TCacheDuracoes *TCacheDuracoes::DoPrograma()
{
    return cacheDoPrograma().get();
}

void TCacheDuracoes::UsarArquivoDoPrograma(const QString &arquivo)
{
    // Destroys the previous cache: pointers obtained earlier from DoPrograma no longer hold, and
    // entries not yet saved are lost.
    cacheDoPrograma() = arquivo.isEmpty() ? nullptr : std::make_unique<TCacheDuracoes>(arquivo);
}
