/*
 * Presents a regular file as if patches had replaced ranges of it, leaving the file itself
 * unchanged. abrir lays that view out as consecutive segments, each drawn from the file or from a
 * patch's repeated bytes. ler and posicionar count positions in the view, lerDoArquivo and bytesEm
 * in the file. File bytes are fetched with pread, so the descriptor's own offset plays no part and
 * m_cursor is the only reading position.
 */
#include "common/LeitorBufferizado.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The buffer grows while the file is read in order: a header costs a small
// read, a whole file few large ones.
constexpr std::size_t kBufferInicial = 16 * 1024;
constexpr std::size_t kTamanhoBuffer = 256 * 1024;
} // namespace

TLeitorBufferizado::~TLeitorBufferizado()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TLeitorBufferizado::abrir(const QString &caminho, QList<TRemendo> remendos)
{
    const QByteArray nome = QFile::encodeName(caminho);
    int fd;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    do {
        fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Kept aside because close may overwrite errno, which tells the caller why the opening
        // failed.
        const int erro = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = erro;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The earlier file is released only once the new one is accepted, so a failed abrir leaves the
    // previous file, patches and cursor as they were.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_tamanhoArquivo = st.st_size;
    m_buffer.clear();
    m_inicioBuffer = 0;
    m_cheio = 0;
    m_cursor = 0;
    m_remendos = std::move(remendos);
    m_segmentos.clear();
    off_t arquivo = 0, visto = 0;
    // Empty pieces are dropped, so every segment has at least one byte and ler never divides by an
    // empty patch's size.
    const auto acrescentar = [&](off_t tamanho, off_t deArquivo, int remendo) {
        if (tamanho > 0)
            m_segmentos.push_back({visto, tamanho, deArquivo, remendo});
        visto += tamanho;
    };
    for (int i = 0; i < m_remendos.size(); ++i) {
        const TRemendo &r = m_remendos[i];
        // Clamping keeps the file position from going backwards: a patch that starts inside the
        // previous one begins where that one ended. For a 100-byte file and a patch from 10 to 20
        // of 4 bytes twice, the segments are view 0-9 from file 0, view 10-17 from the patch and
        // view 18-97 from file 20, 98 bytes in all.
        const off_t inicio = std::clamp<off_t>(r.inicio, arquivo, m_tamanhoArquivo);
        acrescentar(inicio - arquivo, arquivo, -1);
        acrescentar(off_t(r.bytes.size()) * off_t(std::max<std::int64_t>(0, r.vezes)), -1, i);
        arquivo = std::clamp<off_t>(r.fim, inicio, m_tamanhoArquivo);
    }
    acrescentar(m_tamanhoArquivo - arquivo, arquivo, -1);
    return true;
}

off_t TLeitorBufferizado::tamanho() const
{
    return m_segmentos.empty() ? 0 : m_segmentos.back().inicio + m_segmentos.back().tamanho;
}

ssize_t TLeitorBufferizado::lerDoArquivo(off_t posicao, unsigned char *destino, std::size_t bytes)
{
    // Requests larger than the buffer go straight to the file.
    if (bytes >= kTamanhoBuffer) {
        ssize_t n;
        do {
            n = ::pread(m_fd, destino, bytes, posicao);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    std::size_t disponivel = bytes;
    const unsigned char *origem = bytesEm(posicao, &disponivel);
    // bytesEm returns null for both cases and tells them apart by the count: 0 is the end, 1 a
    // failed read.
    if (!origem)
        return disponivel == 0 ? 0 : -1;
    std::memcpy(destino, origem, disponivel);
    return ssize_t(disponivel);
}

// The pointer returned stays good only until the buffer is next refilled. `*bytes` comes in as the
// amount wanted and leaves as the amount available there, which may be less.
const unsigned char *TLeitorBufferizado::bytesEm(off_t posicao, std::size_t *bytes)
{
    if (posicao < 0 || posicao >= m_tamanhoArquivo) {
        *bytes = 0;
        return nullptr;
    }
    *bytes =
        std::min<std::size_t>({*bytes, kTamanhoBuffer, std::size_t(m_tamanhoArquivo - posicao)});
    const bool dentro =
        posicao >= m_inicioBuffer && posicao + off_t(*bytes) <= m_inicioBuffer + off_t(m_cheio);
    // A request only partly in the buffer is read again from its own start, so the bytes handed
    // back are always contiguous.
    if (!dentro) {
        const bool seguido = !m_buffer.empty() && posicao >= m_inicioBuffer &&
                             posicao <= m_inicioBuffer + off_t(m_cheio);
        // Reading on from the last read doubles it; a jump (a seek) starts
        // small again, as a seek reads a few frames.
        std::size_t tamanho = std::max(kBufferInicial, *bytes);
        // Reading in order, the fills go 16, 32, 64, 128 and then 256 KB, where they stay.
        if (seguido)
            tamanho = std::max(tamanho, std::min(kTamanhoBuffer, 2 * m_cheio));
        if (m_buffer.size() < tamanho)
            m_buffer.resize(tamanho);
        ssize_t n;
        do {
            n = ::pread(m_fd, m_buffer.data(), tamanho, posicao);
        } while (n < 0 && errno == EINTR);
        m_inicioBuffer = posicao;
        m_cheio = n > 0 ? std::size_t(n) : 0;
        if (n < 0) {
            *bytes = 1; // a failed read, not the end
            return nullptr;
        }
        *bytes = std::min(*bytes, m_cheio);
        if (*bytes == 0)
            return nullptr;
    }
    return m_buffer.data() + (posicao - m_inicioBuffer);
}

ssize_t TLeitorBufferizado::ler(void *destino, std::size_t bytes)
{
    auto *saida = static_cast<unsigned char *>(destino);
    std::size_t entregue = 0;
    while (entregue < bytes) {
        // Finds the first segment starting after the cursor; the one before it is the candidate.
        // As the first segment starts at 0 and the cursor is never negative, begin() comes back
        // only when there are no segments.
        const auto seg = std::upper_bound(m_segmentos.begin(), m_segmentos.end(), m_cursor,
                                          [](off_t c, const TSegmento &s) { return c < s.inicio; });
        if (seg == m_segmentos.begin())
            break;
        const TSegmento &s = *(seg - 1);
        const off_t dentro = m_cursor - s.inicio;
        if (dentro >= s.tamanho)
            break; // end of what is seen
        const std::size_t parte =
            std::min<std::size_t>(bytes - entregue, std::size_t(s.tamanho - dentro));
        ssize_t n;
        if (s.remendo >= 0) {
            const QByteArray &b = m_remendos[s.remendo].bytes;
            // Offset 5 in a 4-byte patch is byte 1 of its second copy; at most the 3 bytes left in
            // that copy are taken, and the loop goes on with the next.
            const off_t emCopia = dentro % b.size();
            n = ssize_t(std::min<std::size_t>(parte, std::size_t(b.size() - emCopia)));
            std::memcpy(saida + entregue, b.constData() + emCopia, std::size_t(n));
        } else {
            n = lerDoArquivo(s.arquivo + dentro, saida + entregue, parte);
        }
        // Bytes already delivered are reported first; the cursor stands at the failing position,
        // so the next call meets the error itself.
        if (n < 0)
            return entregue > 0 ? ssize_t(entregue) : -1;
        if (n == 0)
            break; // the file is shorter than it was at the start
        m_cursor += n;
        entregue += std::size_t(n);
    }
    return ssize_t(entregue);
}

off_t TLeitorBufferizado::posicionar(off_t deslocamento, int origem)
{
    off_t alvo;
    switch (origem) {
    case SEEK_SET:
        alvo = deslocamento;
        break;
    case SEEK_CUR:
        alvo = m_cursor + deslocamento;
        break;
    case SEEK_END:
        alvo = tamanho() + deslocamento;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    if (alvo < 0) {
        errno = EINVAL;
        return -1;
    }
    // A position past the end is accepted, as lseek does; ler then returns 0.
    m_cursor = alvo;
    return alvo;
}

// `handle` must be the TLeitorBufferizado pointer itself, as the cast from void checks nothing.
ssize_t TLeitorBufferizado::lerCallback(void *handle, void *destino, std::size_t bytes)
{
    return static_cast<TLeitorBufferizado *>(handle)->ler(destino, bytes);
}

off_t TLeitorBufferizado::posicionarCallback(void *handle, off_t deslocamento, int origem)
{
    return static_cast<TLeitorBufferizado *>(handle)->posicionar(deslocamento, origem);
}
