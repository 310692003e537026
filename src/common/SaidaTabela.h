#pragma once

#include <QList>
#include <QString>

class TTabelaComCursor;

// A result table as text, every field in the table's order, as the table
// shows it: dates as DD/MM/YYYY, other values as shown. The command line
// prints its tables so, and the proof's CSV writes the scan's.
// A header line of the field names, then one line per row; a value with a
// comma, a quote or a line break is quoted, quotes doubled, and a text a
// spreadsheet would run as a formula gets an apostrophe (CampoCsv). Lines
// end with "\n".
// The fields named in `omitidos` are left out; `quantas`: only that many
// first rows (< 0: all).
QString TabelaCsv(const TTabelaComCursor &tabela, const QList<QString> &omitidos = {},
                  int quantas = -1);

// An array of objects keyed by field name; whole-number fields are numbers.
QString TabelaJson(const TTabelaComCursor &tabela, const QList<QString> &omitidos = {},
                   int quantas = -1);
