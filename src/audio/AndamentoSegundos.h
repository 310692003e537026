#pragma once

#include <functional>
#include <map>

namespace audio {

// The progress of a run of outputs by the seconds of audio gone in, so that
// a front end's bar moves inside an output of many minutes: each output
// weighs the seconds planned for it, in part while it is fed and whole once
// concluded. Told only when it moves forward, never past the total.
class TAndamentoSegundos
{
public:
    using TAviso = std::function<void(double feitos, double total)>;

    // An empty aviso makes every call a no-op.
    TAndamentoSegundos(double total, TAviso aviso);

    // Output `indice`, planned for `previsto` seconds, has been fed `segundos`.
    void alimentado(int indice, double segundos, double previsto);
    // Output `indice` has ended (written or not): it counts whole.
    void concluido(int indice, double previsto);

private:
    void avisar();

    double m_total;
    TAviso m_aviso;
    double m_concluidos = 0;
    double m_informados = 0;
    std::map<int, double> m_emCurso; // seconds fed, by output under way
};

} // namespace audio
