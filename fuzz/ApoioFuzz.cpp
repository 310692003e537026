/*
 * Keeps a total of live heap bytes through the sanitizer's malloc and free hooks, and a peak that
 * each TMedidaMemoria sets back to the current total. Both counters belong to the whole process,
 * so measures must not overlap: a second one resets the peak the first relies on. Inputs go to one
 * temporary folder, and a failure to make the folder or write a file ends in Falhar.
 */
#include "ApoioFuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

// Signed: blocks allocated before the hooks were in place are freed too.
std::atomic<std::int64_t> g_vivos{0};
std::atomic<std::int64_t> g_pico{0};

void aoAlocar(const volatile void *, std::size_t tamanho)
{
    // fetch_add returns the total before the addition, so the size is added again to get the new
    // one.
    const std::int64_t agora =
        g_vivos.fetch_add(std::int64_t(tamanho), std::memory_order_relaxed) + std::int64_t(tamanho);
    std::int64_t pico = g_pico.load(std::memory_order_relaxed);
    // A failed exchange reloads `pico`, so the loop ends once another thread has stored a peak at
    // least as high.
    while (agora > pico && !g_pico.compare_exchange_weak(pico, agora, std::memory_order_relaxed)) {
    }
}

void aoLiberar(const volatile void *p)
{
    if (!p)
        return;
    const std::size_t tamanho = __sanitizer_get_allocated_size(const_cast<const void *>(p));
    g_vivos.fetch_sub(std::int64_t(tamanho), std::memory_order_relaxed);
}

const int g_ganchos = __sanitizer_install_malloc_and_free_hooks(aoAlocar, aoLiberar);

} // namespace

const QString &PastaTemporaria()
{
    // The static owner removes the folder at a normal exit; abort() in Falhar runs no destructors,
    // so the folder then stays.
    static const auto pasta = [] {
        auto p = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelta-fuzz-XXXXXX");
        if (!p->isValid())
            Falhar("PastaTemporaria", __FILE__, __LINE__, p->errorString());
        return p;
    }();
    static const QString caminho = pasta->path();
    return caminho;
}

QString GravarArquivo(const QString &nome, const std::uint8_t *dados, std::size_t tamanho)
{
    const QString caminho = PastaTemporaria() + '/' + nome;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(dados), qint64(tamanho)) != qint64(tamanho))
        Falhar("GravarArquivo", __FILE__, __LINE__, caminho + ": " + f.errorString());
    return caminho;
}

TMedidaMemoria::TMedidaMemoria() : m_inicio(g_vivos.load())
{
    (void)g_ganchos;
    g_pico.store(m_inicio);
}

std::size_t TMedidaMemoria::Pico() const
{
    const std::int64_t pico = g_pico.load();
    // With a start of 1000, a rise to 1500 and a fall to 900, the result is 500.
    return pico > m_inicio ? std::size_t(pico - m_inicio) : 0;
}

std::size_t LimiteMemoria(std::size_t tamanho, std::size_t porByte, std::size_t base)
{
    return base + porByte * tamanho;
}

void Falhar(const char *condicao, const char *arquivo, int linha, const QString &detalhe)
{
    std::fprintf(stderr, "\n== promessa quebrada: %s (%s:%d)\n   %s\n", condicao, arquivo, linha,
                 detalhe.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
