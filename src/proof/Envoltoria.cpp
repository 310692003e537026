/*
 * Turns a clip into a picture in two separate steps: decoding reduces the audio to a fixed number
 * of peaks, and drawing stretches those peaks over the image size asked for. Only the peaks and
 * the length pass between them, so one decoding can serve several drawings.
 */
#include "proof/Envoltoria.h"

#include "common/Mpg123.h"

#include <QPainter>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace comprovante {

std::optional<TEnvoltoria> LerEnvoltoria(const QString &caminho, int colunas)
{
    // A picture needs no full-quality audio: mono spares part of the synthesis.
    TMpg123 mp3;
    if (!mp3.get() || colunas <= 0)
        return std::nullopt;
    mpg123_param(mp3.get(), MPG123_ADD_FLAGS, MPG123_FORCE_MONO, 0.);
    if (!mp3.abre(caminho))
        return std::nullopt;
    long taxa = 0;
    int canais = 0, codificacao = 0;
    if (mpg123_getformat(mp3.get(), &taxa, &canais, &codificacao) != MPG123_OK || taxa <= 0)
        return std::nullopt;
    // The clip's own rate is kept and only the sample type is fixed, to the 16-bit integers that
    // `bloco` holds.
    mpg123_format_none(mp3.get());
    mpg123_format(mp3.get(), taxa, MPG123_MONO, MPG123_ENC_SIGNED_16);
    const off_t amostras = mpg123_length(mp3.get());
    if (amostras <= 0)
        return std::nullopt;

    TEnvoltoria env;
    env.segundos = double(amostras) / double(taxa);
    env.picos.fill(0.0f, colunas);
    std::vector<std::int16_t> bloco(16384);
    std::uint64_t amostra = 0;
    for (;;) {
        size_t lidos = 0;
        const int r = mpg123_read(mp3.get(), bloco.data(), bloco.size() * 2, &lidos);
        // The samples are used before the return code is looked at, because the last read can
        // deliver some along with its end code.
        for (size_t i = 0; i < lidos / 2; ++i, ++amostra) {
            // With 1,200,000 samples and 600 columns, sample 3000 falls in column 1. The cap keeps
            // samples beyond the announced length in the last column.
            const int c = int(
                std::min<std::uint64_t>(amostra * colunas / std::uint64_t(amostras), colunas - 1));
            env.picos[c] = std::max(env.picos[c], float(std::abs(int(bloco[i]))) / 32768.0f);
        }
        if (r == MPG123_NEW_FORMAT)
            continue;
        if (r != MPG123_OK)
            break;
    }
    return env;
}
QImage DesenharEnvoltoria(const TEnvoltoria &envoltoria, QSize tamanho,
                          std::optional<double> inicio, std::optional<double> fim)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    const double largura = tamanho.width();
    const double altura = tamanho.height();
    const auto x = [&](double segundos) {
        return envoltoria.segundos > 0
                   ? std::clamp(segundos / envoltoria.segundos, 0.0, 1.0) * largura
                   : 0.0;
    };
    // Painted first so the wave lies over it, and at least one pixel wide so a very short spot
    // still shows.
    if (inicio && fim && *fim > *inicio)
        p.fillRect(QRectF(x(*inicio), 0, std::max(1.0, x(*fim) - x(*inicio)), altura),
                   QColor(255, 200, 120));
    p.setPen(QColor(200, 200, 200));
    p.drawLine(QPointF(0, altura / 2), QPointF(largura, altura / 2));
    p.setPen(QColor(30, 60, 130));
    const qsizetype n = envoltoria.picos.size();
    // Scaled to the clip's own loudest moment: a quiet recording still shows its shape.
    float maximo = 0;
    for (const float pico : envoltoria.picos)
        maximo = std::max(maximo, pico);
    const float escala = maximo > 0 ? 1.0f / maximo : 1.0f;
    for (int px = 0; px < tamanho.width() && n > 0; ++px) {
        const float pico = envoltoria.picos[std::min<qsizetype>(px * n / tamanho.width(), n - 1)];
        // Half a pixel each way is the least, so silence leaves a thin line; the minus 1 keeps the
        // loudest peak off the border.
        const double meia = std::max(0.5, double(pico * escala) * (altura / 2 - 1));
        p.drawLine(QPointF(px + 0.5, altura / 2 - meia), QPointF(px + 0.5, altura / 2 + meia));
    }
    p.setPen(QColor(120, 120, 120));
    p.drawRect(QRectF(0, 0, largura - 1, altura - 1));
    return imagem;
}

} // namespace comprovante
