#pragma once

#include "conferencia/AudioConferencia.h"
#include "conferencia/EnvelopeEspectral.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <vector>

// Where and how a spot sounds in a stretch of air, and how much of it. One
// correlation of the whole spot lets most of a spot pass for all of it and
// loses a spot played a few percent faster; so the spot is cut into parts of
// a second, each part is sought on its own in the air's spectral envelope
// (level, equalisation and a small pitch change leave it alike), and the parts
// that sound in order on one line of one tempo say what was heard. The start
// is then aligned on the waveform at that tempo. Free of the log and the
// database: the audio check of a logged airing and the archive's scan both
// call it on the air they decoded.
namespace conferencia {

// The tempi a station plays a spot at (time compression to fit a break).
inline constexpr double AndamentoMinimo = 0.94;
inline constexpr double AndamentoMaximo = 1.06;
// Heard whole: at least this share of the spot, in order, at one tempo.
inline constexpr double ParteMinimaInteira = 0.95;
// Less than this heard is not the spot: a couple of parts match by chance.
inline constexpr double SegundosMinimosOuvidos = 2.0;

// How the spot sounds in the stretch.
struct TAudicao
{
    bool encontrado = false; // at least SegundosMinimosOuvidos heard in order at one tempo
    double inicioMs = 0;     // where the spot's first sample sounds, ms after the stretch's start
    QDateTime inicio;        // the same on the wall clock (the stretch's start plus inicioMs)
    double andamento = 1.0;  // the spot's length over the time it took on air: 1.02 is 2 % faster
    bool tomMantido = true;  // tempo changed without the pitch (time compression), as far as told
    double segundosOuvidos = 0; // the spot's seconds heard, in order, at that tempo
    double segundosMaterial = 0;
    double semelhanca = 0;     // 0..1: the parts' mean match along the line (unheard parts count 0)
    bool inteiro = false;      // segundosOuvidos >= ParteMinimaInteira of segundosMaterial
    std::vector<bool> ouvidos; // per second of the spot (the last one may be shorter): heard
};

// The air measured: its envelope (EnvelopeDe's frames, the first at the
// stretch's start) and its audio, of which only a few short pieces are read
// (where the spot's start is aligned).
struct TArMedido
{
    TQuadrosEnvelope envelope;
    std::int64_t amostras = 0; // the stretch's length at TaxaConferencia
    // Samples [de, ate) of the stretch into `saida`; false when unreadable.
    std::function<bool(std::int64_t de, std::int64_t ate, TAmostras &saida)> ler;
};

// A material made ready to be sought (its parts' envelopes), once for many
// stretches of air.
class TPerfilMaterial
{
public:
    explicit TPerfilMaterial(const TAmostras &material);

    double segundos() const { return m_segundos; }
    qint64 amostras() const { return qint64(m_amostras.size()); }
    int partes() const { return int(m_inicioParte.size()); }

private:
    friend TAudicao MedirAudicao(const TPerfilMaterial &, const TArMedido &, const QDateTime &,
                                 const QDateTime &);
    TAmostras m_amostras;           // at TaxaConferencia
    double m_segundos = 0;          // its length
    std::vector<int> m_inicioParte; // each part's first envelope frame
    std::vector<int> m_tamanhoParte;
    std::vector<float> m_envelope; // frames × bands, whitened
    std::vector<bool> m_parteMuda; // a part with nothing to compare (silence, a steady tone)
};

// Seeks `perfil` in `ar` (`inicioAr` its first sample's
// wall-clock time) at every tempo from AndamentoMinimo to AndamentoMaximo.
// The stretch should hold the whole spot where it may sound; a spot cut by
// the stretch's end is Parcial at best. Silent or too short air: not found.
// When the stretch holds the spot more than once, the sounding nearest
// `esperado` (when valid) wins over others up to a tenth better.
TAudicao MedirAudicao(const TPerfilMaterial &perfil, const TArMedido &ar, const QDateTime &inicioAr,
                      const QDateTime &esperado = {});
// The same of audio held whole, at TaxaConferencia.
TAudicao MedirAudicao(const TPerfilMaterial &perfil, const TAmostras &ar, const QDateTime &inicioAr,
                      const QDateTime &esperado = {});

} // namespace conferencia
