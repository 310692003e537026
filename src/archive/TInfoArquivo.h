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
