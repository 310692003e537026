#pragma once

#include <QString>

namespace comprovante {

struct TComprovante;

// The proof as a table: a header, then one row per airing with every field
// of the airing table (the fourteen and whatever a search added after them),
// the clip's file name, its full SHA-256 and what became of it. UTF-8 text.
QString CsvComprovante(const TComprovante &c);

} // namespace comprovante
