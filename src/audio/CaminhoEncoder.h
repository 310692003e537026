#pragma once

#include <QString>

// The encoder program every output runs: "Encoders/lame" in the folder of the
// executable (pastaExecutavel, with or without a trailing separator), with
// ".exe" on Windows.
QString CaminhoEncoder(const QString &pastaExecutavel);
