#include "conferencia/CacheAr.h"

#include "conferencia/DecodificacaoMono.h"
#include "conferencia/ReamostradorConferencia.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace conferencia {

namespace {

// A window that begins this little after the span is decoded on from its
// end; further on, a seek (exact, and cheap: the decoder keeps its frames'
// places, and decodes a few frames to fill its reservoir) costs less than
// decoding the gap. The pieces a start is aligned on lie a second or less
// apart: decoding between them cost more than all the rest of a measure.
constexpr double SegundosContinuados = 0.1;

} // namespace

struct TCacheAr::TEntrada
{
    QString caminho;
    std::unique_ptr<TDecodificacaoMono> mono;
    std::int64_t inicio = 0;     // the span's first sample, at the decoder's rate
    std::vector<float> amostras; // the span; the decoder stands at its end
};

TCacheAr::TCacheAr() = default;
TCacheAr::~TCacheAr() = default;

TCacheAr::TEntrada *TCacheAr::entrada(const QString &caminho)
{
    const auto it = std::find_if(m_entradas.begin(), m_entradas.end(),
                                 [&](const auto &e) { return e->caminho == caminho; });
    if (it != m_entradas.end()) {
        std::rotate(it, it + 1, m_entradas.end());
        return m_entradas.back().get();
    }
    QString motivo;
    // Both channels mixed, as the spot sounds on air.
    const auto guardada = m_indice.abertura ? m_indice.abertura(caminho) : std::nullopt;
    auto mono = guardada ? TDecodificacaoMono::Abrir(caminho, true, *guardada, &motivo)
                         : TDecodificacaoMono::Abrir(caminho, true, &motivo);
    if (!mono)
        return nullptr;
    if (m_entradas.size() >= std::size_t(GravacoesGuardadas))
        m_entradas.erase(m_entradas.begin());
    auto e = std::make_unique<TEntrada>();
    e->caminho = caminho;
    e->mono = std::move(mono);
    m_entradas.push_back(std::move(e));
    return m_entradas.back().get();
}

void TCacheAr::descartar(const TEntrada *e)
{
    m_entradas.erase(std::find_if(m_entradas.begin(), m_entradas.end(),
                                  [&](const auto &p) { return p.get() == e; }));
}

std::optional<TAmostras> TCacheAr::trecho(const QString &caminho, double de, double ate)
{
    TEntrada *e = entrada(caminho);
    if (!e)
        return std::nullopt;
    TDecodificacaoMono &mono = *e->mono;
    // A recording that declares no encoder delay (a low-bitrate logger has
    // no room for the frame) sounds late by LAME's and the decoder's: 69 ms
    // at 16 kHz, which a measured start must not carry.
    de += mono.segundosDeAtraso();
    ate += mono.segundosDeAtraso();
    const int taxa = mono.taxa();
    const auto primeira = std::int64_t(std::floor(std::max(0.0, de) * taxa));
    if (primeira > mono.amostras())
        return TAmostras{}; // the recording ends before the stretch
    const std::int64_t ultima = std::max(
        primeira, std::min(std::int64_t(std::floor(std::max(0.0, ate) * taxa)), mono.amostras()));
    // Past a damage of unknown length no place can be trusted.
    if (ultima > mono.amostrasExatas())
        return std::nullopt;

    std::int64_t fim = e->inicio + std::int64_t(e->amostras.size());
    if (primeira < e->inicio || primeira > fim + std::int64_t(SegundosContinuados * taxa)) {
        e->amostras.clear();
        if (!mono.posicionar(primeira)) {
            descartar(e);
            return std::nullopt;
        }
        e->inicio = fim = primeira;
    }
    std::array<float, 16384> bloco;
    while (fim < ultima) {
        const std::int64_t n =
            mono.ler(bloco.data(), std::size_t(std::min<std::int64_t>(ultima - fim, bloco.size())));
        if (n <= 0) {
            // A decoding error in the middle is not a recording to trust.
            descartar(e);
            return std::nullopt;
        }
        e->amostras.insert(e->amostras.end(), bloco.data(), bloco.data() + n);
        fim += n;
    }

    TAmostras saida;
    saida.reserve(std::size_t(double(ultima - primeira) * TaxaConferencia / taxa) + 1);
    TReamostradorConferencia reamostrador(taxa, saida);
    const float *desde = e->amostras.data() + (primeira - e->inicio);
    if (!reamostrador.acrescenta(desde, std::size_t(ultima - primeira)) ||
        !reamostrador.acrescenta(nullptr, 0))
        return std::nullopt;

    // What lies more than the bound before this window goes.
    const auto guardar = std::int64_t(SegundosGuardados * taxa);
    const std::int64_t corte = std::min(primeira, fim - guardar) - e->inicio;
    if (corte > 0) {
        e->amostras.erase(e->amostras.begin(), e->amostras.begin() + corte);
        e->inicio += corte;
    }
    return saida;
}

std::optional<TCacheAr::TParte> TCacheAr::parte(const QString &caminho, double de, double ate)
{
    TEntrada *e = entrada(caminho);
    if (!e)
        return std::nullopt;
    const TDecodificacaoMono &mono = *e->mono;
    const double atraso = mono.segundosDeAtraso();
    // Frame k begins k × PassoEnvelope samples into the audio as decoded,
    // which trecho reads `atraso` later.
    const double porSegundo = double(TaxaConferencia) / PassoEnvelope;
    const auto primeiro =
        std::int64_t(std::max(0.0, std::ceil((std::max(0.0, de) + atraso) * porSegundo - 1e-6)));
    const auto fim =
        std::max(primeiro, std::int64_t(std::ceil((ate + atraso) * porSegundo - 1e-6)));
    TParte p;
    p.inicio = double(primeiro * PassoEnvelope) / TaxaConferencia - atraso;
    const double ultimo =
        double((fim - 1) * PassoEnvelope + JanelaEnvelope) / TaxaConferencia - atraso;
    if (fim > primeiro && m_indice.envelope) {
        // The rule trecho keeps: past a damage of unknown length nothing is trusted.
        const auto ultima =
            std::min(std::int64_t(std::floor((ultimo + atraso) * mono.taxa())), mono.amostras());
        if (ultima > mono.amostrasExatas())
            return std::nullopt;
        if (auto guardado = m_indice.envelope(caminho, primeiro, fim)) {
            p.envelope = std::move(guardado->valores);
            return p;
        }
    }
    // A sample more: a change of rate may round the last one away.
    p.amostras = trecho(caminho, p.inicio + QuartoDeAmostra, ultimo + 4 * QuartoDeAmostra);
    if (!p.amostras)
        return std::nullopt;
    const auto precisa = std::size_t(
        std::max<std::int64_t>(0, (fim - primeiro - 1) * PassoEnvelope + JanelaEnvelope));
    p.envelope = EnvelopeDe(p.amostras->data(), std::min(p.amostras->size(), precisa));
    return p;
}

} // namespace conferencia
