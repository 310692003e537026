#pragma once

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <vector>

// Read-only file with a large buffer, for libmpg123's reader callbacks.
// libmpg123 reads frame by frame (a 4-byte header, then the body) and seeks
// back and forth while it scans for an exact position; through plain read()
// calls that costs two system calls per frame, through this buffer almost none.
class TLeitorBufferizado
{
public:
    TLeitorBufferizado() = default;
    ~TLeitorBufferizado();
    TLeitorBufferizado(const TLeitorBufferizado &) = delete;
    TLeitorBufferizado &operator=(const TLeitorBufferizado &) = delete;

    // Opens a regular file; false with errno set otherwise (a folder gives EISDIR).
    bool abrir(const QString &caminho);
    ssize_t ler(void *destino, std::size_t bytes);
    off_t posicionar(off_t deslocamento, int origem);

    // libmpg123's callback shapes (handle = this).
    static ssize_t lerCallback(void *handle, void *destino, std::size_t bytes);
    static off_t posicionarCallback(void *handle, off_t deslocamento, int origem);

private:
    int m_fd = -1;
    off_t m_tamanho = 0;
    std::vector<unsigned char> m_buffer;
    off_t m_inicioBuffer = 0; // file offset of m_buffer[0]
    std::size_t m_cheio = 0;  // valid bytes in the buffer
    std::size_t m_cursor = 0; // next byte to hand out
};
