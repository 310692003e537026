#pragma once

#include "demo/ProgramacaoDemo.h"

#include <QDateTime>
#include <QList>

#include <cstdint>
#include <vector>

namespace demo {

// The demo station's air: a quiet bed (soft noise and a slowly swelling low
// chord) with each played insertion's jingle at its played second, as loud
// as a spot is on air. Every sample is a function of its time alone, so
// recordings made in any order or pieces join without a seam.
class TSinalDemo
{
public:
    // `dia`: midnight of the insertions' day (times are counted from it).
    TSinalDemo(const QList<TInsercao> &insercoes, const QDateTime &dia, int taxa);

    // `frames` sample frames of 16-bit interleaved stereo (both channels
    // equal) starting `inicio` frames after midnight, into `destino`.
    void Sintetizar(std::int64_t inicio, int frames, std::vector<std::int16_t> &destino) const;

    // The same for a spot's audio alone (its material file), `inicio` frames
    // after its start; silence after its end.
    void SintetizarSpot(int spot, std::int64_t inicio, int frames,
                        std::vector<std::int16_t> &destino) const;

    int taxa() const { return m_taxa; }

    // Amplitudes (full scale 1): the jingle's peak and the bed's.
    static constexpr float kAmplitudeSpot = 0.50f;
    static constexpr float kAmplitudeFundo = 0.05f;
    // Length of each note of a jingle, seconds.
    static constexpr double kDuracaoNota = 0.30;

private:
    struct TJingle
    {
        std::int64_t inicio = 0; // frame
        std::int64_t fim = 0;    // where it stops on the air (cut off, or whole)
        int spot = 0;
        std::int64_t fimInteiro = 0; // where it would end whole, at its tempo
        double andamento = 1.0;
    };

    void somarJingle(const TJingle &j, std::int64_t inicio, int frames,
                     std::vector<float> &mix) const;
    void paraPcm(const std::vector<float> &mix, std::vector<std::int16_t> &destino) const;

    int m_taxa;
    std::vector<TJingle> m_jingles; // in time order
};

} // namespace demo
