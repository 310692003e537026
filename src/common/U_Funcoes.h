#pragma once

#include <QChar>
#include <QString>

// Shared helpers of the audit page, the airing search and the generations.

// A spot length "mm:ss" (seconds may carry a fraction after "." or ",") in whole
// seconds; the fraction rounds half to even (0:30.5 gives 30, 0:31.5 gives 32).
// Throws std::invalid_argument naming the text when it is not such a length.
int TempoEmSegundos(const QString &ATempo);

// Whether a character typed into a selection field opens its lookup: the space,
// printable ASCII except ' < > \ ^ ` | ~, and the three characters ¨ ª º.
bool TeclaValida(QChar AKey);

// The moment of a log's start or end line: "dd/mm/yyyy às hh:mm:ss".
QString AgoraParaLog();
