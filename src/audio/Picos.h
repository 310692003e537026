#pragma once

#include <QList>

#include <cstddef>
#include <cstdint>

namespace audio {

// The peak level of audio as it passes, in columns of equal length: the
// picture of a clip taken from the very audio its encoder is fed, with no
// second decode. The columns never grow past twice `maximoColunas`: when they
// would, neighbours merge and each column spans twice the audio.
class TPicos
{
public:
    explicit TPicos(int maximoColunas = 600);

    // Interleaved 16-bit stereo frames.
    void Adicionar(const std::int16_t *amostras, std::size_t frames);
    // The peak of each column, 0..1 (the last one may span less audio).
    QList<float> Colunas() const;
    std::uint64_t Frames() const { return m_frames; }
    // The frames each column spans (the last one's whole span included).
    std::uint64_t FramesPorColuna() const { return m_porColuna; }

private:
    void fecharColuna();

    int m_maximo;
    std::uint64_t m_porColuna = 256; // frames per column
    QList<float> m_colunas;
    int m_atual = 0;              // peak of the column under way, 0..32768
    std::uint64_t m_naColuna = 0; // frames in it
    std::uint64_t m_frames = 0;
};

} // namespace audio
