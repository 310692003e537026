#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes [inicio, fim) of a file seen as `bytes` repeated `vezes` times
// instead (damage replaced by frames of silence, for the decoder).
struct TRemendo
{
    off_t inicio = 0;
    off_t fim = 0;
    QByteArray bytes;
    std::int64_t vezes = 1;
};

// Read-only file with a large buffer, for libmpg123's reader callbacks and
// the frame walk. libmpg123 reads frame by frame (a 4-byte header, then the
// body) and seeks back and forth while it scans for an exact position;
// through plain read() calls that costs two system calls per frame, through
// this buffer almost none. Memory stays at the buffer's size whatever the
// file's (no mapping either: a file cut short meanwhile would kill the process).
class TLeitorBufferizado
{
public:
    TLeitorBufferizado() = default;
    ~TLeitorBufferizado();
    TLeitorBufferizado(const TLeitorBufferizado &) = delete;
    TLeitorBufferizado &operator=(const TLeitorBufferizado &) = delete;

    // Opens a regular file without waiting on a special one; false with errno
    // set otherwise (a folder gives EISDIR, a FIFO or a device EINVAL).
    // Patches (in file order, not overlapping) change what ler() and
    // posicionar() see; bytesEm() always sees the file itself.
    bool abrir(const QString &caminho, QList<TRemendo> remendos = {});
    // Size of the file as ler() sees it.
    off_t tamanho() const;
    ssize_t ler(void *destino, std::size_t bytes);
    off_t posicionar(off_t deslocamento, int origem);

    // The file's own bytes [posicao, posicao + *bytes), through the buffer
    // (at most its size); *bytes shrinks at the end of the file. Null when
    // nothing is there or the read fails. Valid until the next call.
    const unsigned char *bytesEm(off_t posicao, std::size_t *bytes);

    // libmpg123's callback shapes (handle = this).
    static ssize_t lerCallback(void *handle, void *destino, std::size_t bytes);
    static off_t posicionarCallback(void *handle, off_t deslocamento, int origem);

private:
    // A stretch of what ler() sees: the file's bytes from `arquivo`, or patch `remendo`.
    struct TSegmento
    {
        off_t inicio = 0; // in what ler() sees
        off_t tamanho = 0;
        off_t arquivo = -1;
        int remendo = -1;
    };
    ssize_t lerDoArquivo(off_t posicao, unsigned char *destino, std::size_t bytes);

    int m_fd = -1;
    off_t m_tamanhoArquivo = 0;
    QList<TRemendo> m_remendos;
    std::vector<TSegmento> m_segmentos;
    off_t m_cursor = 0; // in what ler() sees
    std::vector<unsigned char> m_buffer;
    off_t m_inicioBuffer = 0; // file offset of m_buffer[0]
    std::size_t m_cheio = 0;  // valid bytes in the buffer
};
