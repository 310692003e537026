/*
 * Feeds mono blocks through a libsoxr stream, or copies them when the rates agree, and appends the
 * result to the caller's vector. That vector is held by reference and must outlive the object.
 * After the last block, one null call drains the filter's tail.
 */
#include "conferencia/ReamostradorConferencia.h"

namespace conferencia {

namespace {

const soxr_io_spec_t EntradaSaidaFloat = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
// Medium quality: the check needs a clean band up to ~5 kHz, not a hi-fi filter.
const soxr_quality_spec_t Qualidade = soxr_quality_spec(SOXR_MQ, 0);

} // namespace

TReamostradorConferencia::TReamostradorConferencia(int taxa, TAmostras &saida) : m_saida(saida)
{
    if (taxa != TaxaConferencia)
        m_soxr =
            soxr_create(taxa, TaxaConferencia, 1, &m_erro, &EntradaSaidaFloat, &Qualidade, nullptr);
}

TReamostradorConferencia::~TReamostradorConferencia()
{
    soxr_delete(m_soxr);
}

bool TReamostradorConferencia::acrescenta(const float *bloco, std::size_t n)
{
    // Tested before m_soxr: a failed creation also leaves it null, which would otherwise pass for
    // the plain copy.
    if (m_erro)
        return false;
    if (!m_soxr) {
        if (bloco)
            m_saida.insert(m_saida.end(), bloco, bloco + n);
        return true;
    }
    std::size_t usados = 0;
    do {
        const std::size_t antes = m_saida.size();
        // Room is made first and cut back to what was written; input that didn't fit goes round
        // again.
        m_saida.resize(antes + 2 * n + 4096);
        std::size_t feitos = 0, consumidos = 0;
        m_erro = soxr_process(m_soxr, bloco ? bloco + usados : nullptr, bloco ? n - usados : 0,
                              &consumidos, m_saida.data() + antes, m_saida.size() - antes, &feitos);
        m_saida.resize(antes + feitos);
        usados += consumidos;
        if (!bloco && feitos == 0)
            break;
    } while (!m_erro && (bloco ? usados < n : true));
    return !m_erro;
}

} // namespace conferencia
