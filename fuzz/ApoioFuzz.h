#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness shares: a private folder for the bytes a parser must
// read from a file, a measure of the memory a call takes, and a check that
// stops the run with a message when a promise is broken (a broken promise
// is a finding just like a crash).
namespace fuzz {

// A folder of this process only (removed at exit), made on the first call.
const QString &PastaTemporaria();

// Writes `dados` to `nome` in that folder, replacing it; the full path.
QString GravarArquivo(const QString &nome, const std::uint8_t *dados, std::size_t tamanho);

// Bytes allocated at once while a parser ran: made before the call, then
// Pico() (the highest live total above the start). Counted through the
// sanitizer's allocation hooks.
class TMedidaMemoria
{
public:
    TMedidaMemoria();
    std::size_t Pico() const;

private:
    std::int64_t m_inicio;
};

// The memory a parser may take for an input of `tamanho` bytes: a fixed
// base for the decoder's own tables plus `porByte` for each byte.
std::size_t LimiteMemoria(std::size_t tamanho, std::size_t porByte, std::size_t base);

[[noreturn]] void Falhar(const char *condicao, const char *arquivo, int linha,
                         const QString &detalhe);

} // namespace fuzz

// Stops the run (a finding) when `cond` is false, with `detalhe` (a QString).
#define EXIGIR(cond, detalhe)                                                                      \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzz::Falhar(#cond, __FILE__, __LINE__, (detalhe));                                  \
    } while (false)
