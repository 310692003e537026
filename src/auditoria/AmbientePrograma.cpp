/*
 * Prepares the working folders, encoder log and length cache at start-up, and returns the paths
 * the rest needs.
 */
#include "auditoria/AmbientePrograma.h"

#include "archive/CacheDuracoes.h"
#include "audio/CaminhoEncoder.h"
#include "audio/TEncoder.h"
#include "settings/Configuracao.h"

#include <QDir>

namespace auditoria {

TAmbiente PrepararAmbiente(const QString &pastaExecutavel)
{
    // Must come first: the log and the cache are both placed in the Temp folder this returns.
    const configuracao::TPastas pastas = configuracao::criarPastasDeTrabalho(pastaExecutavel);
    // The encoder's messages stay in the program's own folder.
    audio::TEncoder::SetLogPath(QDir(pastas.temp).filePath(QStringLiteral("ZeltaEncoder.log")));
    TCacheDuracoes::UsarArquivoDoPrograma(TCacheDuracoes::ArquivoEm(pastas.temp));
    return {pastas.destino, pastas.temp, CaminhoEncoder(pastaExecutavel)};
}

} // namespace auditoria
