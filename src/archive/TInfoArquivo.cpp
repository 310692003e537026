/*
 * Fills one information record from what the caller's reader finds in a file. When the reader does
 * not find it valid, the record carries just the name as given.
 */
#include "archive/TInfoArquivo.h"

#include "archive/TMPEGaudio.h"
#include "common/TempoAritmetica.h"

TInfoArquivo LerInformacoesDoArquivo(TMPEGaudio &leitor, const QString &pasta,
                                     const QString &arquivo)
{
    TInfoArquivo info;
    info.Nome = arquivo;
    leitor.ReadFromFile(pasta + '/' + arquivo);
    if (!leitor.Valid())
        return info;
    // Trimmed only after the read, because the path needs the name exactly as it was given.
    info.Nome = arquivo.trimmed();
    info.Tamanho = std::uint32_t(leitor.FileLength());
    info.SampleRate = leitor.SampleRate();
    info.BitRate = leitor.BitRate();
    info.Duracao = ArredondaMeioParaPar(leitor.Duration());
    // Any mode text other than Mono counts as two channels.
    info.Canais = leitor.ChannelMode() == QLatin1String("Mono") ? 1 : 2;
    const QString layer = leitor.Layer();
    info.Formato = layer == QLatin1String("Layer III")  ? 65541
                   : layer == QLatin1String("Layer II") ? 65540
                   : layer == QLatin1String("Layer I")  ? 65539
                                                        : 0;
    return info;
}
