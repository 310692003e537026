#pragma once

#include <QByteArray>
#include <QString>

#include <QList>

#include <array>
#include <cstdint>
#include <optional>

// The frame structure of an MPEG audio file read byte by byte, without
// decoding: where the first frame is, what its LAME/Info (or Xing) frame
// declares, and whether the frames follow each other to the end.
namespace mpeg {

// One frame header (ISO/IEC 11172-3 and 13818-3).
struct TQuadro
{
    int versao = 0;     // 10 MPEG-1, 20 MPEG-2, 25 MPEG-2.5
    int layer = 0;      // 1, 2 or 3
    int bitRate = 0;    // kbit/s
    int sampleRate = 0; // Hz
    bool mono = false;
    int tamanho = 0;  // bytes, header included
    int amostras = 0; // sample frames per frame

    // Frames of one stream keep these.
    bool mesmaFamilia(const TQuadro &o) const
    {
        return versao == o.versao && layer == o.layer && sampleRate == o.sampleRate &&
               mono == o.mono;
    }
};

// The header at p (4 bytes); nullopt when they are not a valid one (free
// format included).
std::optional<TQuadro> LerCabecalho(const unsigned char *p);

// The most frames of the stream of `q` that `bytes` bytes can hold: all at
// its lowest bit rate. A length declared beyond it is not the file's.
std::int64_t QuadrosQueCabem(const TQuadro &q, qint64 bytes);

// What the LAME/Info or Xing frame of a stream declares; a field absent from
// the frame is nullopt.
struct TQuadroInfo
{
    std::optional<std::uint32_t> quadros;
    std::optional<std::uint32_t> bytes; // of the stream, this frame included
};

// The start of a file as far as the first frames go.
struct TInicio
{
    qint64 posicao = 0; // byte offset of the first frame (after an ID3v2 tag)
    TQuadro quadro;
    std::optional<TQuadroInfo> info;
};

// Looks for the first frame in the file's first `cabeca` bytes: a valid
// header followed by another of the same stream. nullopt for a file that
// does not begin with MPEG audio.
std::optional<TInicio> LerInicio(const QByteArray &cabeca);

// Reads the first bytes of a file (enough for LerInicio).
QByteArray CabecaDoArquivo(const QString &caminho);

// A damaged stretch: bytes where no frame of the stream could be read (the
// frame that ran into them included).
struct TDano
{
    qint64 byteInicio = 0, byteFim = 0;
    std::int64_t quadrosAntes = 0;    // audio frames before it, earlier silence included
    std::int64_t quadrosFaltando = 0; // frames lost there (0 when not known)
    bool exato = false;               // quadrosFaltando is known
};

// Every frame of a whole file from its first one. The walk ends well at the
// end of the file, at a last frame cut short (a truncated file: not damage)
// or at trailing tags (ID3v1, APE, Lyrics3). Any other byte where a frame
// header should be starts a damaged stretch, which ends where three frames
// of the stream follow each other again (two at the very end): a lone
// header-like pattern in garbage is not a frame. How many frames a stretch
// stood for: at a constant bit rate, its bytes when they are a whole number
// of frames (written over); the Info frame's count when it alone is
// missing frames; otherwise it is not known.
struct TMapa
{
    bool legivel = false; // the file opened and began with MPEG audio
    TInicio inicio;
    std::array<unsigned char, 4> cabecalhoAudio{}; // the first audio frame's header
    std::int64_t quadros = 0;                      // whole audio frames read
    qint64 bytesAudio = 0;                         // from the first audio frame to the stream's end
    qint64 bytesDanificados = 0;                   // of those, in damaged stretches
    qint64 byteFim = 0; // where the stream ends: trailing tags and what follows are not audio
    bool vbr = false;
    bool cortado = false; // the last frame is cut short
    QList<TDano> danos;
    // Frames of another rate, channel count or layer follow each other there.
    std::optional<qint64> byteMudanca;
    std::int64_t quadrosAntesDaMudanca = 0;

    // Audio frames of the stream, damage replaced by silence.
    std::int64_t quadrosTotais() const;
    double segundosDe(std::int64_t nQuadros) const;
};
TMapa MapearQuadros(const QString &caminho);

// A frame of silence of the stream whose first audio frame had `cabecalho`
// (its header without a checksum, a body of zeros), to repeat in a damaged
// stretch's place.
QByteArray QuadroDeSilencio(const std::array<unsigned char, 4> &cabecalho);

} // namespace mpeg
