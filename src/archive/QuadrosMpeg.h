#pragma once

#include <QByteArray>
#include <QString>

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
        return versao == o.versao && layer == o.layer && sampleRate == o.sampleRate;
    }
};

// The header at p (4 bytes); nullopt when they are not a valid one (free
// format included).
std::optional<TQuadro> LerCabecalho(const unsigned char *p);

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

// Walks the frames of a whole file from its first one. Ends well at the end
// of the file, at a last frame cut short (a truncated file: not damage) or at
// trailing tags (ID3v1, APE, Lyrics3); any other byte where a frame header
// should be is a damaged frame.
struct TPercurso
{
    bool legivel = false;                    // the file opened and began with MPEG audio
    std::int64_t quadros = 0;                // whole frames met before the end or the damage
    double segundos = 0;                     // their audio length
    std::optional<qint64> byteDanificado;    // offset of the first bad frame
    std::optional<double> segundoDanificado; // its place in the audio
};
TPercurso PercorrerQuadros(const QString &caminho);

} // namespace mpeg
