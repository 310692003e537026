#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// What happens to the air after the mix: noise, the air chain's extra
// effects, the logger's encoding.
struct CadeiaAr
{
    double ruido = 0;         // RMS of white noise added to the mix
    QStringList efeitos = {}; // sox effects after the chain ("gain 12" clips at 16 bits)
    int kbps = 128;           // the logger's MP3
    int taxa = 44100;
    int canais = 2;
};

// A small station's air for the spot check, made at test time: spots of
// speech (espeak-ng) between two tones (sox), mixed over a bed at chosen
// moments and levels, passed through a compressor and an equaliser (sox) and
// cut into recordings of the logger's 29-character names, encoded by lame at
// 128 kbit/s. The generator knows where each spot really starts.
//
//   ArProcessado ar(dir.path());
//   const auto spot = ar.spot("Padaria Pão Dourado", 880);
//   ar.gravaMaterialMp3(spot, "Materiais/PADARIA.MP3");
//   ar.gravaAr(QDateTime({2026, 3, 1}, {12, 0}, Qt::UTC), 20, 10, {{spot, 125.25, 0.5}});
class ArProcessado
{
public:
    // One spot's audio: mono, 44,100 Hz, -1..1.
    struct Spot
    {
        std::vector<float> amostras;
        double segundos() const { return double(amostras.size()) / Taxa; }
    };

    struct Insercao
    {
        Spot spot;
        double segundo = 0; // start, seconds after the air's start
        double ganho = 0.5; // level of the spot in the mix
    };

    static constexpr int Taxa = 44100;

    explicit ArProcessado(QString pasta);

    // A spot: a tone of `tomHz`, the speech of `texto`, a tone a fifth higher.
    // Throws std::runtime_error when espeak-ng or sox fails.
    Spot spot(const QString &texto, double tomHz) const;

    // The spot through sox `efeitos` (tempo with the pitch kept: "tempo -s
    // 1.03"; faster and higher: "speed 1.03 rate 44100"; cut: "trim 0 10").
    Spot transforma(const Spot &spot, const QStringList &efeitos) const;
    // A music bed: chords of three random notes, a new one every half second.
    Spot leito(double segundos) const;
    // Root mean square of a spot's samples.
    static double rms(const Spot &spot);
    // The spot played `fator` times as fast: its pitch kept (sox tempo, as a
    // station's time compression does) or not (sox speed, a faster tape).
    Spot comAndamento(const Spot &spot, double fator, bool tomMantido) const;

    // The spot as a material file under the folder (subfolders made):
    // MP3 at 192 kbit/s, or 16-bit PCM WAV.
    QString gravaMaterialMp3(const Spot &spot, const QString &relativo) const;
    QString gravaMaterialWav(const Spot &spot, const QString &relativo) const;

    // minutos of air from inicio, in recordings of minutosGravacao each,
    // written into the folder's "Gravacoes" subfolder; returns their names.
    QStringList gravaAr(const QDateTime &inicio, int minutos, int minutosGravacao,
                        const QList<Insercao> &insercoes, const CadeiaAr &cadeia = {}) const;

    QString pastaGravacoes() const;

private:
    QString m_pasta;
};
