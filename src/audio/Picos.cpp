/*
 * Reduces a stream of samples to peaks: Adicionar cuts each block at column borders, and
 * fecharColuna stores a full column and halves the list when it reaches twice m_maximo.
 */
#include "audio/Picos.h"

#include <algorithm>
#include <cstdlib>

namespace audio {

TPicos::TPicos(int maximoColunas) : m_maximo(std::max(1, maximoColunas)) {}

void TPicos::Adicionar(const std::int16_t *amostras, std::size_t frames)
{
    m_frames += frames;
    while (frames > 0) {
        const std::size_t parte =
            std::size_t(std::min<std::uint64_t>(frames, m_porColuna - m_naColuna));
        int pico = m_atual;
        // Widened to int before abs, so that -32768 gives 32768, which does not fit 16 bits.
        for (std::size_t i = 0; i < parte * 2; ++i)
            pico = std::max(pico, std::abs(int(amostras[i])));
        m_atual = pico;
        m_naColuna += parte;
        amostras += parte * 2;
        frames -= parte;
        if (m_naColuna == m_porColuna)
            fecharColuna();
    }
}

void TPicos::fecharColuna()
{
    m_colunas.append(float(m_atual) / 32768.0f);
    m_atual = 0;
    m_naColuna = 0;
    if (m_colunas.size() < 2 * m_maximo)
        return;
    // Twice the audio per column, in half the columns.
    for (qsizetype i = 0; i < m_colunas.size() / 2; ++i)
        m_colunas[i] = std::max(m_colunas[2 * i], m_colunas[2 * i + 1]);
    // With m_maximo 600, 1200 columns of 256 frames become 600 of 512; no column is under way
    // here, so the width can change.
    m_colunas.resize(m_colunas.size() / 2);
    m_porColuna *= 2;
}

QList<float> TPicos::Colunas() const
{
    QList<float> colunas = m_colunas;
    if (m_naColuna > 0)
        colunas.append(float(m_atual) / 32768.0f);
    return colunas;
}

} // namespace audio
