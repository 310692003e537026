/*
 * Adds up the seconds of concluded outputs and of those under way, and passes the sum to m_aviso
 * only when it exceeds the last one told.
 */
#include "audio/AndamentoSegundos.h"

#include <algorithm>

namespace audio {

TAndamentoSegundos::TAndamentoSegundos(double total, TAviso aviso)
    : m_total(total), m_aviso(std::move(aviso))
{
}

void TAndamentoSegundos::alimentado(int indice, double segundos, double previsto)
{
    if (!m_aviso)
        return;
    m_emCurso[indice] = std::clamp(segundos, 0.0, previsto);
    avisar();
}

void TAndamentoSegundos::concluido(int indice, double previsto)
{
    if (!m_aviso)
        return;
    // Erased before its whole weight is added, or its partial seconds would count twice: 30 fed of
    // 60 would give 90.
    m_emCurso.erase(indice);
    m_concluidos += previsto;
    avisar();
}

void TAndamentoSegundos::avisar()
{
    double feitos = m_concluidos;
    for (const auto &par : m_emCurso)
        feitos += par.second;
    feitos = std::min(feitos, m_total);
    if (feitos > m_informados) {
        m_informados = feitos;
        m_aviso(feitos, m_total);
    }
}

} // namespace audio
