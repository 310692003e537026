#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

// The picture of a clip in the proof: its envelope, with the spot's span shaded.
namespace comprovante {

struct TEnvoltoria
{
    double segundos = 0; // decoded length of the clip
    QList<float> picos;  // peak level of each column, 0..1
};

// Decodes the clip once and keeps the peak of each of `colunas` equal
// stretches; nullopt when it cannot be decoded.
std::optional<TEnvoltoria> LerEnvoltoria(const QString &caminho, int colunas = 600);

// The envelope drawn into `tamanho`, the span [inicio, fim) (seconds into
// the clip) shaded behind it when given.
QImage DesenharEnvoltoria(const TEnvoltoria &envoltoria, QSize tamanho,
                          std::optional<double> inicio, std::optional<double> fim);

} // namespace comprovante
