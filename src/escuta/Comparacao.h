#pragma once

#include "escuta/Impressao.h"

#include <vector>

// Where a material sounds inside a recording, from their fingerprints: the
// marks they share vote for a tempo and a start, and every cluster of votes
// that agree on both is a sounding. Its start and tempo are then fitted to
// all the marks that agree, and the seconds of the material they cover say
// how much of it was heard.
namespace escuta {

// A material as the search takes it.
struct TMaterialImpressao
{
    std::vector<TMarca> marcas; // sorted by hash
    double segundos = 0;
};

struct TSoando
{
    double inicio = 0;         // seconds into the recording where the material's start falls
    double andamento = 1;      // its speed: 1.03 is 3 % faster (shorter) than the material
    double ouvidos = 0;        // seconds of the material heard, in order
    double semelhanca = 0;     // share of the material's marks found, 0..1
    std::vector<bool> trechos; // which half-seconds of the material were heard
};

// Half-seconds of a material, as TSoando::trechos counts them.
inline constexpr double SegundosTrecho = 0.5;

// Tempos searched.
inline constexpr double AndamentoMinimo = 0.94;
inline constexpr double AndamentoMaximo = 1.06;

// Every sounding of the material in the recording, by start.
std::vector<TSoando> Procurar(const TMaterialImpressao &material,
                              const std::vector<TMarca> &gravacao);

// The part of a sounding found in one recording that lies in a neighbouring
// one (a spot cut by the recording's end): the marks of `gravacao` on the
// sounding's line, `inicio` seconds into that recording at `andamento`,
// joined into `s` (its half-seconds heard and its share of the marks). Too
// short a part to be found on its own is found this way.
void Estender(TSoando &s, const TMaterialImpressao &material, const std::vector<TMarca> &gravacao,
              double inicio);

// Seconds heard of `trechos` in a material of `segundos`: the half-seconds
// heard, a gap of up to two seconds between them taken as heard (a word the
// noise covered), and the ends taken from the material's edges when the
// first or last heard part lies within a second of them (the last peaks of a
// sound make no triplets).
double SegundosOuvidos(const std::vector<bool> &trechos, double segundos);

} // namespace escuta
