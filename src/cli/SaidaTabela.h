#pragma once

#include <QList>
#include <QString>

class TMemTable;

// A result table as text, every field in the table's order: dates as
// DD/MM/YYYY, other values as the table holds them.
namespace cli {

// A header line of the field names, then one line per row; a value with a
// comma, a quote or a line break is quoted, quotes doubled, and a text a
// spreadsheet would run as a formula gets an apostrophe (CampoCsv). Lines
// end with "\n".
// The fields named in `omitidos` are left out; `quantas`: only that many
// first rows (< 0: all).
QString TabelaCsv(const TMemTable &tabela, const QList<QString> &omitidos = {}, int quantas = -1);

// An array of objects keyed by field name; whole-number fields are numbers.
QString TabelaJson(const TMemTable &tabela, const QList<QString> &omitidos = {}, int quantas = -1);

} // namespace cli
