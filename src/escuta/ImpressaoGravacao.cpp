/*
 * Turns one recording into its fingerprint in two passes over the file. The first examines it and
 * yields the rate, the repairs and the count of samples whose time is known; the second decodes
 * with those repairs at a reduced rate and sends each block through the resampler to the
 * fingerprint calculation. A failure in either pass returns nullopt with its reason.
 */
#include "escuta/ImpressaoGravacao.h"

#include "archive/ExameGravacao.h"
#include "common/Mpg123.h"
#include "conferencia/ReamostradorConferencia.h"

#include <mpg123.h>

#include <algorithm>
#include <array>

namespace escuta {

std::optional<TImpressaoGravacao> ImpressaoDaGravacao(const QString &caminho, QString *motivo)
{
    TMpg123 exame;
    const gravacao::TExame e =
        gravacao::Examinar(exame, caminho, gravacao::TProfundidade::Quadros, nullptr);
    exame.fecha();
    if (!e.legivel) {
        *motivo = e.motivo;
        return std::nullopt;
    }
    // The smallest rate the library reaches at or above TaxaImpressao.
    int reducao = 0;
    // Each step halves the rate, at most twice: 44100 gives 2 (11025 exactly), while 32000 stops
    // at 1, since 8000 would fall below the target.
    while (reducao < 2 && e.taxa / (2 << reducao) >= TaxaImpressao)
        ++reducao;
    TMpg123::Opcoes opcoes;
    opcoes.monoReduzido = true;
    opcoes.reducao = reducao;
    TMpg123 mpg(opcoes);
    if (!mpg.abre(caminho, TMpg123::Leitor::Bufferizado, e.remendos)) {
        *motivo = QStringLiteral("não foi possível abrir o arquivo");
        return std::nullopt;
    }
    // Counted after the reduction, the unit `lidas` uses, so that the loop's limit compares like
    // with like.
    const std::int64_t exatas = e.amostrasExatas() >> reducao;
    const int taxa = e.taxa >> reducao;

    TCalculoImpressao calculo;
    conferencia::TAmostras convertidas;
    conferencia::TReamostradorConferencia reamostrador(taxa, convertidas);
    std::array<float, 16384> bloco{};
    std::int64_t lidas = 0;
    const auto entrega = [&](const float *x, std::size_t n) {
        if (!reamostrador.acrescenta(x, n))
            return false;
        calculo.alimentar(convertidas.data(), convertidas.size());
        convertidas.clear();
        return true;
    };
    while (lidas < exatas) {
        std::size_t feito = 0;
        const int r = mpg.ler(bloco.data(), sizeof bloco, &feito);
        std::size_t n = feito / sizeof(float);
        n = std::size_t(std::min<std::int64_t>(std::int64_t(n), exatas - lidas));
        // Samples are delivered before `r` is looked at, so those that arrive together with
        // MPG123_DONE are kept.
        if (n > 0 && !entrega(bloco.data(), n)) {
            *motivo = QStringLiteral("falha ao converter a taxa de amostragem");
            return std::nullopt;
        }
        lidas += std::int64_t(n);
        if (r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            *motivo = mpg.erro();
            return std::nullopt;
        }
    }
    if (!entrega(nullptr, 0)) {
        *motivo = QStringLiteral("falha ao converter a taxa de amostragem");
        return std::nullopt;
    }
    TImpressaoGravacao g;
    g.marcas = calculo.concluir();
    g.segundos = double(lidas) / taxa;
    return g;
}

} // namespace escuta
