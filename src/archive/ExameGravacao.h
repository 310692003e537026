#pragma once

#include "common/Mpg123.h"

#include <QList>
#include <QString>

#include <cstdint>

class TCacheDuracoes;

// What a recording really holds: the one rule for its length, its damage
// and whether it can be read at all, used alike by the header reader (the
// search, the coverage check, the grouping search) and the decoding channel
// (clips, groupings, the audio check).
//
// - A file that is not a regular one, is empty, does not begin with two
//   frames of MPEG audio, whose frames change rate, channels or layer in
//   the middle, or of whose audio bytes more than 5% are damaged is
//   unreadable, with the reason.
// - Its length is the LAME/Info frame's when the file still holds the bytes
//   that frame declares (a copy cut short keeps its frame); otherwise the
//   frames there are counted. Both are what the decoder gives.
// - Damage (bytes where no frame could be read) is replaced for the decoder
//   by as many frames of silence as were lost, so that the audio after it
//   stays at its place to the sample. Where that number cannot be known, the
//   time line after the damage is not exact, and says so.
// - The decoder sees only the stream the frames were counted in: nothing
//   before its first frame, nothing after its end.
namespace gravacao {

enum class TProfundidade {
    Cabecalho, // the header; every frame only when its length must be counted
    Quadros,   // every frame: all damage found
};

struct TExame
{
    bool aberto = false;  // a regular file that could be opened
    bool legivel = false; // MPEG audio to trust
    QString motivo;       // why not, for the user
    int taxa = 0;
    int modo = 0;  // libmpg123's channel mode
    int layer = 0; // 1, 2 or 3
    bool vbr = false;
    int bitRate = 0;           // kbit/s; the mean of a variable rate
    std::int64_t amostras = 0; // decoded length in sample frames
    bool truncado = false;     // holds less than its Info frame declares
    bool percorrido = false;   // every frame was read: `danos` is complete
    // The decoder drops the encoder's delay and its own at the start and the
    // padding at the end: only when an Info frame counts the stream's frames
    // (a delay declared without that count is not applied), and not past
    // that count. The decoder must be opened with TMpg123::aparar(aparado).
    bool aparado = false;
    std::int64_t atrasoDoEncoder = -1; // as declared; -1: not declared
    QList<TPuloDecodificacao> danos;
    QList<TRemendo> remendos; // for the decoder: silence in the damage's place

    // Sample frames from the start whose place on the time line is exact:
    // up to the first damage of unknown length, else the whole length.
    std::int64_t amostrasExatas() const;
    // Sample frames by which the sound comes late in what the decoder gives:
    // LAME's delay (576 when not declared) and the decoder's, less what it drops.
    std::int64_t atrasoDoSom() const;
};

// Reads the recording at `caminho` with `mpg`, which is left open on the
// stream from its first frame (without the damage's patches). The cache (may be null) keeps counted
// lengths of the header reader between runs.
TExame Examinar(TMpg123 &mpg, const QString &caminho, TProfundidade profundidade,
                TCacheDuracoes *cache);

// A place in a recording as its reasons write it: "HH:MM:SS" from its start.
QString TextoPosicao(double segundos);

} // namespace gravacao
