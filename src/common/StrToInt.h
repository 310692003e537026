#pragma once

#include <QString>

// A decimal integer text (optional sign, digits, surrounding blanks allowed)
// to a 32-bit integer. Anything else throws std::invalid_argument whose
// message names the text, as a conversion error the generations let end a run.
int StrToInt(const QString &texto);
