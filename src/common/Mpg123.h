#pragma once

#include "common/LeitorBufferizado.h"

#include <QList>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct mpg123_handle_struct;
using mpg123_handle = struct mpg123_handle_struct;

// A damaged stretch of a recording: bytes where no frame could be read. The
// decoder is given frames of silence in their place, as many as the frames
// lost, so that the audio after it keeps its place; when that number cannot
// be known (a variable bit rate, garbage put in rather than written over),
// nothing takes its place and the time line after it is not exact.
struct TPuloDecodificacao
{
    std::int64_t amostra = 0;  // sample frames decoded before it
    std::int64_t amostras = 0; // sample frames of silence put in its place
    std::int64_t byte = 0;     // where it begins in the file
    std::int64_t bytes = 0;    // bytes it covers
    double segundos = 0;       // amostras in seconds
    bool exato = true;         // amostras is the audio lost, to the sample
};

// Owner of one libmpg123 decoder handle, the one wrapper of the library:
// closes the stream and deletes the handle on every path. New handles never
// print to the terminal and resync through damage of any length (the
// library's default gives up after 1 KB, which silently ends the recording
// there). Files are read through a large buffer: the library asks for every
// frame, which through plain reads made a frame scan cost ~20 ms per
// 10-minute file. What a recording really holds (its length, its damage) is
// not this class's to say: see archive/ExameGravacao.h.
class TMpg123
{
public:
    struct Opcoes
    {
        bool gapless = true;    // drop the encoder delay and padding an Info tag declares
        bool estereo16 = false; // always 16-bit signed stereo at the file's own rate
        // One channel of float samples at the file's rate divided by 2^reducao
        // (0 to 2): the library's own cheap decoding, for fingerprints.
        bool monoReduzido = false;
        int reducao = 0;
        // With monoReduzido: the mean of the channels (else the left one
        // alone, which costs less).
        bool misturado = false;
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
    // The patches (buffered reader only) replace damaged bytes.
    bool abre(const QString &caminho, Leitor leitor = Leitor::Bufferizado,
              QList<TRemendo> remendos = {});
    void fecha();
    // Whether the next stream opened drops the delays and the padding an
    // Info frame declares (Opcoes::gapless).
    void aparar(bool sim);

    mpg123_handle *get() const { return m_handle.get(); }
    // The library's text for the last error of this handle.
    QString erro() const;

    // mpg123_read that never hides a decoding error: when an error comes after
    // part of the block was decoded, the block is returned with MPG123_OK and
    // the error on the next call.
    int ler(void *destino, std::size_t bytes, std::size_t *feito);
    // Whether the stream began with a LAME/Info frame that declares the
    // encoder delay (the decoder then drops it and the padding).
    bool temQuadroInfo() const;
    // The encoder delay and padding that frame declares (-1 without it).
    long atrasoDoEncoder() const;
    long enchimentoDoEncoder() const;
    // Exact seek to a sample frame; the position reached, or < 0.
    off_t posiciona(off_t amostra);

    // Where the stream's frames begin (every `passo`-th frame), as libmpg123
    // notes them while it reads: given back to a stream opened again on the
    // same file, a seek goes straight to its place instead of reading every
    // frame before it.
    struct TIndiceQuadros
    {
        std::int64_t passo = 0;
        std::vector<std::int64_t> posicoes;
    };
    TIndiceQuadros indiceQuadros() const;
    bool usarIndiceQuadros(const TIndiceQuadros &indice);

private:
    struct Deleter
    {
        void operator()(mpg123_handle *h) const noexcept;
    };
    std::unique_ptr<mpg123_handle, Deleter> m_handle;
    std::unique_ptr<TLeitorBufferizado> m_leitor; // the open stream's file
    int m_erroPendente = 0;
};
