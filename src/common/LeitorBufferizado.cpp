#include "common/LeitorBufferizado.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t kTamanhoBuffer = 256 * 1024;
}

TLeitorBufferizado::~TLeitorBufferizado()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TLeitorBufferizado::abrir(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    int fd;
    do {
        fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int erro = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = erro;
        return false;
    }
    m_fd = fd;
    m_tamanho = st.st_size;
    m_buffer.resize(kTamanhoBuffer);
    return true;
}

ssize_t TLeitorBufferizado::ler(void *destino, std::size_t bytes)
{
    auto *saida = static_cast<unsigned char *>(destino);
    std::size_t entregue = 0;
    while (entregue < bytes) {
        if (m_cursor == m_cheio) {
            // Requests larger than the buffer go straight to the file.
            const off_t posicao = m_inicioBuffer + static_cast<off_t>(m_cheio);
            if (bytes - entregue >= m_buffer.size()) {
                ssize_t n;
                do {
                    n = ::pread(m_fd, saida + entregue, bytes - entregue, posicao);
                } while (n < 0 && errno == EINTR);
                if (n < 0)
                    return entregue > 0 ? static_cast<ssize_t>(entregue) : -1;
                m_inicioBuffer = posicao + n;
                m_cheio = m_cursor = 0;
                entregue += static_cast<std::size_t>(n);
                break;
            }
            ssize_t n;
            do {
                n = ::pread(m_fd, m_buffer.data(), m_buffer.size(), posicao);
            } while (n < 0 && errno == EINTR);
            if (n < 0)
                return entregue > 0 ? static_cast<ssize_t>(entregue) : -1;
            m_inicioBuffer = posicao;
            m_cheio = static_cast<std::size_t>(n);
            m_cursor = 0;
            if (n == 0)
                break; // end of file
        }
        const std::size_t parte = std::min(bytes - entregue, m_cheio - m_cursor);
        std::memcpy(saida + entregue, m_buffer.data() + m_cursor, parte);
        m_cursor += parte;
        entregue += parte;
    }
    return static_cast<ssize_t>(entregue);
}

off_t TLeitorBufferizado::posicionar(off_t deslocamento, int origem)
{
    const off_t atual = m_inicioBuffer + static_cast<off_t>(m_cursor);
    off_t alvo;
    switch (origem) {
    case SEEK_SET:
        alvo = deslocamento;
        break;
    case SEEK_CUR:
        alvo = atual + deslocamento;
        break;
    case SEEK_END:
        alvo = m_tamanho + deslocamento;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    if (alvo < 0) {
        errno = EINVAL;
        return -1;
    }
    if (alvo >= m_inicioBuffer && alvo <= m_inicioBuffer + static_cast<off_t>(m_cheio)) {
        m_cursor = static_cast<std::size_t>(alvo - m_inicioBuffer);
    } else {
        m_inicioBuffer = alvo;
        m_cheio = m_cursor = 0;
    }
    return alvo;
}

ssize_t TLeitorBufferizado::lerCallback(void *handle, void *destino, std::size_t bytes)
{
    return static_cast<TLeitorBufferizado *>(handle)->ler(destino, bytes);
}

off_t TLeitorBufferizado::posicionarCallback(void *handle, off_t deslocamento, int origem)
{
    return static_cast<TLeitorBufferizado *>(handle)->posicionar(deslocamento, origem);
}
