#pragma once

#include <QString>

// What the window and the command line set up alike when they start, beside
// the executable: the working folders, the encoder's log, the length cache and
// the encoder program.
namespace auditoria {

struct TAmbiente
{
    QString pastaDestino; // the default destination, "Verudurar"
    QString pastaTemp;    // "Temp": temporary copies, the encoder's log, the length cache
    QString lamePath;     // Encoders/lame
};

// `pastaExecutavel` ends with a separator. Creates the working folders when
// missing, sends the encoder's messages to Temp/ZeltaEncoder.log and keeps
// the recordings' lengths in Temp between runs.
TAmbiente PrepararAmbiente(const QString &pastaExecutavel);

} // namespace auditoria
