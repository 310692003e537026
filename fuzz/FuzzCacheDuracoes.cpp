// The length cache of any bytes: what it loads, and a save that keeps it.
#include "ApoioFuzz.h"

#include "archive/CacheDuracoes.h"

#include <QFile>

// Loads the bytes as a cache, adds one entry, saves over the same file and loads it again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    // Made once and before the measure starts, so its cost stays out of the peak.
    static const QString gravacao = [] {
        const std::uint8_t byte = 0;
        return fuzz::GravarArquivo(QStringLiteral("gravacao.mp3"), &byte, 1);
    }();
    const QString arquivo = fuzz::GravarArquivo(QStringLiteral("duracoes.txt"), dados, tamanho);
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    fuzz::TMedidaMemoria memoria;

    TCacheDuracoes cache(arquivo);
    const int carregadas = cache.tamanho();
    // An entry is taken to need at least 14 bytes: 27 bytes allow one, 28 allow two.
    EXIGIR(carregadas >= 0 && qint64(carregadas) <= qint64(tamanho) / 14, d);
    if (const auto amostras = cache.amostras(gravacao))
        EXIGIR(*amostras >= 0, d);

    // A new length is kept with every entry the file held.
    cache.guardar(gravacao, 1234);
    // The count may also stay as it was, since the input can already hold an entry for this
    // recording.
    EXIGIR(cache.tamanho() <= carregadas + 1, d);
    EXIGIR(cache.salvar(), d);
    // A second object has to read the file, so these checks see what salvar wrote and not the
    // first cache's memory.
    TCacheDuracoes deNovo(arquivo);
    EXIGIR(deNovo.tamanho() == cache.tamanho(), QStringLiteral("%1: %2 entries read back of %3")
                                                    .arg(d)
                                                    .arg(deNovo.tamanho())
                                                    .arg(cache.tamanho()));
    EXIGIR(deNovo.amostras(gravacao) == 1234, d);

    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 64, 1 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
