#include "proof/Envoltoria.h"

#include "audio/TCanal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace comprovante {

std::optional<TEnvoltoria> LerEnvoltoria(const QString &caminho, int colunas)
{
    const auto canal = audio::TCanal::StreamCreateFile(caminho);
    if (!canal || colunas <= 0)
        return std::nullopt;
    const audio::TInfoCanal info = canal->GetInfo();
    const std::uint64_t quadros = canal->GetLength() / 4; // 16-bit stereo frames
    if (quadros == 0 || info.freq <= 0)
        return std::nullopt;

    TEnvoltoria env;
    env.segundos = double(quadros) / info.freq;
    env.picos.fill(0.0f, colunas);
    std::vector<std::int16_t> bloco(20001 * 2);
    std::uint64_t quadro = 0;
    while (canal->IsActive()) {
        const std::int64_t lidos = canal->GetData(bloco.data(), std::uint32_t(bloco.size() * 2));
        if (lidos < 0)
            break;
        const std::int64_t n = lidos / 2;
        for (std::int64_t i = 0; i + 1 < n; i += 2, ++quadro) {
            const int c = int(std::min<std::uint64_t>(quadro * colunas / quadros, colunas - 1));
            const float pico =
                float(std::max(std::abs(int(bloco[i])), std::abs(int(bloco[i + 1])))) / 32768.0f;
            env.picos[c] = std::max(env.picos[c], pico);
        }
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
        const double meia = std::max(0.5, double(pico * escala) * (altura / 2 - 1));
        p.drawLine(QPointF(px + 0.5, altura / 2 - meia), QPointF(px + 0.5, altura / 2 + meia));
    }
    p.setPen(QColor(120, 120, 120));
    p.drawRect(QRectF(0, 0, largura - 1, altura - 1));
    return imagem;
}

} // namespace comprovante
