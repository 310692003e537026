#include "audio/Reamostrador.h"

#include <QString>

#include <soxr.h>

#include <stdexcept>

namespace audio {

namespace {
constexpr unsigned kCanais = 2;
} // namespace

void TReamostrador::verificar(const char *erro) const
{
    if (erro)
        throw std::runtime_error(
            QStringLiteral("a conversão de %1 Hz para %2 Hz falhou (libsoxr: %3)")
                .arg(m_taxaEntrada)
                .arg(m_taxaSaida)
                .arg(QString::fromUtf8(erro))
                .toStdString());
}

void TReamostrador::Deleter::operator()(soxr *s) const noexcept
{
    soxr_delete(s);
}

TReamostrador::TReamostrador(int taxaEntrada, int taxaSaida)
    : m_taxaEntrada(taxaEntrada), m_taxaSaida(taxaSaida),
      m_razao(double(taxaSaida) / double(taxaEntrada))
{
    // The library takes a ratio: two negative rates would pass as one.
    if (taxaEntrada <= 0 || taxaSaida <= 0)
        verificar("taxa de amostragem inválida");
    soxr_error_t erro = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    // The dither's noise is seeded from the clock: the same clip made twice
    // would differ. A proof must come out the same every time it is made.
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t qualidade = soxr_quality_spec(SOXR_HQ, 0);
    m_soxr.reset(soxr_create(taxaEntrada, taxaSaida, kCanais, &erro, &io, &qualidade, nullptr));
    verificar(erro);
    if (!m_soxr)
        verificar("?");
}

TReamostrador::~TReamostrador() = default;

const std::vector<std::int16_t> &TReamostrador::Converter(const std::int16_t *entrada,
                                                          std::size_t quadros)
{
    // Room for the block and for what the filter had held back.
    m_saida.resize((std::size_t(double(quadros) * m_razao) + 1024) * kCanais);
    std::size_t feitos = 0, usados = 0;
    verificar(soxr_process(m_soxr.get(), entrada, quadros, &usados, m_saida.data(),
                           m_saida.size() / kCanais, &feitos));
    m_saida.resize(feitos * kCanais);
    return m_saida;
}

const std::vector<std::int16_t> &TReamostrador::Terminar()
{
    std::vector<std::int16_t> cauda;
    for (;;) {
        m_saida.resize(4096 * kCanais);
        std::size_t feitos = 0;
        verificar(soxr_process(m_soxr.get(), nullptr, 0, nullptr, m_saida.data(),
                               m_saida.size() / kCanais, &feitos));
        cauda.insert(cauda.end(), m_saida.begin(),
                     m_saida.begin() + std::ptrdiff_t(feitos * kCanais));
        if (feitos == 0)
            break;
    }
    m_saida = std::move(cauda);
    return m_saida;
}

} // namespace audio
