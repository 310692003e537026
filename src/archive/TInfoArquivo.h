#pragma once

#include <QString>

#include <cstdint>

// Header information of the last recording read; numbers are 0 when no valid
// header was found.
struct TInfoArquivo
{
    QString Nome;
    std::uint32_t Tamanho = 0;
    std::int32_t SampleRate = 0;
    std::int32_t BitRate = 0;
    double Duracao = 0;
    std::uint16_t Canais = 0;
    std::uint32_t Formato = 0;
};

class TMPEGaudio;

// Header information of the recording `arquivo` (a bare name, possibly empty)
// in `pasta`. A missing, unreadable or non-MPEG file gives the name as passed
// and zeros; a valid one the trimmed name and its values.
TInfoArquivo LerInformacoesDoArquivo(TMPEGaudio &leitor, const QString &pasta,
                                     const QString &arquivo);
