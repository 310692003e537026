#pragma once

class QIODevice;

namespace comprovante {

struct TComprovante;

// The proof on A4 pages through Qt's own PDF writer: real text with its
// fonts embedded, the clips' pictures, "Página N de M" at the foot of each
// page. False when the device could not take it.
bool GravarPdf(const TComprovante &c, QIODevice &destino);

} // namespace comprovante
