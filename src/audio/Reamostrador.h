#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

namespace audio {

// Converts 16-bit interleaved stereo from one sample rate to another
// (libsoxr, high quality). Fed block by block; Terminar() gives the tail the
// filter still holds, so that the whole output lasts as long as the input.
class TReamostrador
{
public:
    // Every failure of the library (here, in Converter and in Terminar)
    // throws std::runtime_error naming both rates and the library's reason.
    TReamostrador(int taxaEntrada, int taxaSaida);
    ~TReamostrador();
    TReamostrador(const TReamostrador &) = delete;
    TReamostrador &operator=(const TReamostrador &) = delete;

    // Converted sample frames of `quadros` input frames (valid until the next call).
    const std::vector<std::int16_t> &Converter(const std::int16_t *entrada, std::size_t quadros);
    const std::vector<std::int16_t> &Terminar();

private:
    struct Deleter
    {
        void operator()(soxr *s) const noexcept;
    };
    void verificar(const char *erro) const;

    int m_taxaEntrada;
    int m_taxaSaida;
    std::unique_ptr<soxr, Deleter> m_soxr;
    double m_razao;
    std::vector<std::int16_t> m_saida;
};

} // namespace audio
