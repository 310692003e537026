#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class TLeitorBufferizado;

struct mpg123_handle_struct;
using mpg123_handle = struct mpg123_handle_struct;

// Input bytes the decoder passed over to find the next frame (damage inside a
// recording), placed by the decoded sample frame at which decoding went on.
struct TPuloDecodificacao
{
    std::int64_t amostra = 0; // sample frames decoded before the damage
    std::int64_t bytes = 0;   // bytes skipped
    double segundos = 0;      // their playing time at the stream's bit rate
};

// Owner of one libmpg123 decoder handle, the one wrapper of the library:
// closes the stream and deletes the handle on every path. New handles never
// print to the terminal and resync through damage of any length (the
// library's default gives up after 1 KB, which silently ends the recording
// there). Files are read through a large buffer: the library asks for every
// frame, which through plain reads made a frame scan cost ~20 ms per
// 10-minute file.
class TMpg123
{
public:
    struct Opcoes
    {
        bool gapless = true;    // drop the encoder delay and padding an Info tag declares
        bool estereo16 = false; // always 16-bit signed stereo at the file's own rate
    };
    // How the file is read: Padrao (the library's own reads) only serves the benchmark.
    enum class Leitor { Bufferizado, Padrao };

    TMpg123();
    explicit TMpg123(Opcoes opcoes);
    ~TMpg123();
    TMpg123(const TMpg123 &) = delete;
    TMpg123 &operator=(const TMpg123 &) = delete;

    // Opens a regular file (closing the previous one); false when it cannot be
    // read. Nothing is decoded yet: a file that is not MPEG audio fails later.
    bool abre(const QString &caminho, Leitor leitor = Leitor::Bufferizado);
    void fecha();

    mpg123_handle *get() const { return m_handle.get(); }
    // The library's text for the last error of this handle.
    QString erro() const;

    // mpg123_read that never hides a decoding error: when an error comes after
    // part of the block was decoded, the block is returned with MPG123_OK and
    // the error on the next call. Damage skipped on the way is noted in pulos().
    int ler(void *destino, std::size_t bytes, std::size_t *feito);
    // Decoded length in sample frames, exact: from a LAME/Info frame when
    // the file has one, else by counting every frame once (the library's own
    // guess from the size and the first frame is seconds off). The decoding
    // position is kept. < 0 when the file has no MPEG audio.
    off_t comprimentoReal();
    // Whether the stream began with a LAME/Info frame (its length is then exact).
    bool temQuadroInfo() const;
    // Exact seek to a sample frame; the position reached, or < 0.
    off_t posiciona(off_t amostra);
    const QList<TPuloDecodificacao> &pulos() const { return m_pulos; }

private:
    struct Deleter
    {
        void operator()(mpg123_handle *h) const noexcept;
    };
    void notaPulos(std::int64_t amostra);

    std::unique_ptr<mpg123_handle, Deleter> m_handle;
    std::unique_ptr<TLeitorBufferizado> m_leitor; // the open stream's file
    int m_erroPendente = 0;
    std::int64_t m_quadroBase = -1; // last frame number and byte offset seen
    std::int64_t m_posicaoBase = 0;
    QList<TPuloDecodificacao> m_pulos;
};
