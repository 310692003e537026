#include "audio/ExecucaoParalela.h"

#include <QThread>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace audio {

namespace {

using TRelogio = std::chrono::steady_clock;

// Window events run at least this often while outputs are under way.
constexpr auto kIntervaloPump = std::chrono::milliseconds(10);
// Steps one output takes in a row before the next one's turn.
constexpr int kPassosPorVez = 4;
// Milliseconds the loop rests when every encoder's pipe is full (or every
// encoder is completing its file).
constexpr int kPausa = 2;

struct TEntrada
{
    std::unique_ptr<TSaidaMp3> saida;
    bool encerrada = false;
};

} // namespace

int ProcessosEfetivos(int processos)
{
    return processos > 0 ? processos : std::max(1, QThread::idealThreadCount());
}

TFimParalelo ExecutarEmParalelo(int total, const std::function<TTarefaMp3(int)> &preparar,
                                const std::function<bool(int, TSaidaMp3 *)> &concluir,
                                const TOpcoesParalelo &opcoes)
{
    const int maximo = std::max(1, opcoes.processos);
    // Ended outputs wait for the ones before them; this bounds how many.
    const std::size_t janela = std::size_t(2 * maximo + 8);
    std::map<int, TEntrada> entradas; // prepared and not yet concluded, by index
    int proximo = 0;
    bool parar = false;
    TFimParalelo fim;
    auto ultimoPump = TRelogio::now();
    const auto bombear = [&] {
        if (opcoes.pump)
            opcoes.pump();
        ultimoPump = TRelogio::now();
    };
    const auto abortarTodas = [&] {
        for (auto &[indice, e] : entradas)
            if (e.saida)
                e.saida->Abortar();
        entradas.clear();
    };
    const auto emCurso = [&] {
        return int(std::count_if(entradas.begin(), entradas.end(), [](const auto &par) {
            return par.second.saida && !par.second.encerrada;
        }));
    };

    try {
        for (;;) {
            if (opcoes.cancelado && opcoes.cancelado()) {
                fim.cancelado = true;
                for (auto &[indice, e] : entradas) {
                    if (e.saida && !e.encerrada) {
                        e.saida->Abortar();
                    } else if (e.saida) {
                        e.saida->Concluir();
                        concluir(indice, e.saida.get());
                    }
                }
                entradas.clear();
                break;
            }
            while (!parar && proximo < total && emCurso() < maximo && entradas.size() < janela) {
                TTarefaMp3 tarefa = preparar(proximo);
                parar = tarefa.ultima;
                entradas[proximo++].saida = std::move(tarefa.saida);
            }

            bool trabalhou = false;
            for (auto &[indice, e] : entradas) {
                if (!e.saida || e.encerrada)
                    continue;
                TSaidaMp3::TPasso passo = TSaidaMp3::TPasso::Trabalhou;
                for (int k = 0; k < kPassosPorVez && passo == TSaidaMp3::TPasso::Trabalhou; ++k)
                    passo = e.saida->Avancar();
                switch (passo) {
                case TSaidaMp3::TPasso::Trabalhou:
                    trabalhou = true;
                    break;
                case TSaidaMp3::TPasso::Esperando:
                case TSaidaMp3::TPasso::Encerrando:
                    break; // the encoder's turn: the loop rests below if all wait
                case TSaidaMp3::TPasso::Ocioso:
                    e.saida->Terminar();
                    trabalhou = true;
                    break;
                case TSaidaMp3::TPasso::Encerrada:
                    e.encerrada = true;
                    trabalhou = true;
                    break;
                }
                if (opcoes.alimentado)
                    opcoes.alimentado(indice, e.saida->Segundos());
                if (TRelogio::now() - ultimoPump >= kIntervaloPump)
                    bombear();
            }

            // In index order: an output waits for the ones before it.
            while (!entradas.empty()) {
                auto it = entradas.begin();
                if (it->second.saida && !it->second.encerrada)
                    break;
                const int indice = it->first;
                std::unique_ptr<TSaidaMp3> saida = std::move(it->second.saida);
                entradas.erase(it);
                if (saida)
                    saida->Concluir();
                if (!concluir(indice, saida.get())) {
                    parar = true;
                    abortarTodas();
                }
            }
            if (entradas.empty() && (parar || proximo >= total))
                break;

            if (!trabalhou) {
                bombear();
                // A pipe has room as soon as the encoder took one page of it:
                // waking for each page would cost a wake-up every 0.2 ms
                // per encoder and take turns from them. A megabyte of pipe
                // keeps an encoder busy for 40 ms; this refills it well
                // before, in blocks.
                ::poll(nullptr, 0, kPausa);
            } else if (TRelogio::now() - ultimoPump >= kIntervaloPump) {
                bombear();
            }
        }
    } catch (...) {
        abortarTodas();
        throw;
    }
    return fim;
}

} // namespace audio
