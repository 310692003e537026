#pragma once

#include "archive/ExameGravacao.h"
#include "common/Mpg123.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace conferencia {

// What opening a recording found, kept to open it again without walking its
// frames (the archive's index keeps it): its exam and the places of its
// frames, so that a seek goes straight there.
struct TAbertura
{
    gravacao::TExame exame;
    TMpg123::TIndiceQuadros quadros;
};

// A recording decoded cheaply for listening: libmpg123's own reduction to
// one channel at the smallest rate it reaches at or above TaxaConferencia
// (44.1 kHz comes out at it), the damage decoded as silence of the length
// lost (gravacao::Examinar). Positions and counts are sample frames at that
// rate.
class TDecodificacaoMono
{
public:
    // Null when the recording cannot be trusted (the reason in *motivo).
    // `misturado`: the mean of the channels, else the left one alone.
    static std::unique_ptr<TDecodificacaoMono> Abrir(const QString &caminho, bool misturado,
                                                     QString *motivo);
    // The same, from what an earlier opening of the same file found.
    static std::unique_ptr<TDecodificacaoMono> Abrir(const QString &caminho, bool misturado,
                                                     const TAbertura &abertura, QString *motivo);
    // What this opening found; the frames' places as far as it has read.
    TAbertura abertura() const { return {m_exame, m_mpg.indiceQuadros()}; }

    const gravacao::TExame &exame() const { return m_exame; }
    int taxa() const { return m_exame.taxa >> m_reducao; }
    std::int64_t amostras() const { return m_exame.amostras >> m_reducao; }
    // Up to the first damage of unknown length: beyond it no place is exact.
    std::int64_t amostrasExatas() const { return m_exame.amostrasExatas() >> m_reducao; }
    // Seconds by which the sound comes late in what is decoded (see TExame::atrasoDoSom).
    double segundosDeAtraso() const { return double(m_exame.atrasoDoSom()) / m_exame.taxa; }

    // Exact to the sample, within amostrasExatas().
    bool posicionar(std::int64_t amostra);
    // Up to `n` samples into `destino`, never past amostrasExatas(). The
    // count (0 at that end), or -1 on a decoding error or when the decoder
    // ends before it, the reason then in erro().
    std::int64_t ler(float *destino, std::size_t n);
    const QString &erro() const { return m_erro; }

private:
    explicit TDecodificacaoMono(const TMpg123::Opcoes &opcoes) : m_mpg(opcoes) {}

    gravacao::TExame m_exame;
    int m_reducao = 0;
    TMpg123 m_mpg;
    std::int64_t m_posicao = 0;
    bool m_fim = false;
    QString m_erro;
};

} // namespace conferencia
