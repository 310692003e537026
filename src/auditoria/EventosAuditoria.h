#pragma once

#include "audit/PesquisaIrradiacao.h"

#include <QString>

#include <functional>

namespace auditoria {

// The stages of an audit, in their order.
// Varredura: the archive heard for the proof's airings not logged.
enum class TEtapa { Pesquisa, Conferencia, Varredura, Clipes };

// How a front end follows an audit and answers it: the window shows the
// progress in its bar and grid and asks in message boxes; the command line
// prints to the terminal and answers without asking. Every member may be
// left empty.
struct TEventos
{
    // A stage begins and ends (also when it ends with an error).
    std::function<void(TEtapa)> inicioEtapa;
    std::function<void(TEtapa)> fimEtapa;
    // The search located row `linha.linha` of `linha.total`.
    std::function<void(const TLinhaPesquisada &)> linhaPesquisada;
    // Row `linha` (0-based) of `total` done by the check or reached by the clips.
    std::function<void(TEtapa, int linha, int total)> progresso;
    // The clips' progress by the seconds of audio gone in, of the run's
    // total (clipes::TEventos::andamento): it moves inside a long clip.
    std::function<void(double feitos, double total)> andamentoClipes;
    TLog tracoPesquisa;                         // one line of the search trace
    std::function<void(const QString &)> log;   // one line of the log pane
    std::function<void(const QString &)> aviso; // a material the check could not use
    std::function<void()> pump;                 // often, while the clips are made
    std::function<bool()> cancelado;            // true stops the clips
    // A yes-or-no question (title, text); empty answers yes.
    std::function<bool(const QString &titulo, const QString &texto)> perguntar;
};

} // namespace auditoria
