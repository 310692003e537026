#pragma once

#include "common/TMemTable.h"

#include <QList>

// The grouping table `cdsAgrupar`: one row per recording of a range, every
// value held as text. The bit-rate field is spelled BITRARE on purpose: the
// generation and saved layouts read it by that name.
namespace agrupar {

inline constexpr auto ARQUIVO_CERTO = "ARQUIVO_CERTO";
inline constexpr auto SAMPLERATE = "SAMPLERATE";
inline constexpr auto BITRARE = "BITRARE";
inline constexpr auto DURACAO = "DURACAO";
inline constexpr auto POSICAO_TOCADO = "POSICAO_TOCADO";

// Fields, types and sizes of the table, in column order.
QList<TCampo> CamposAgrupar();

} // namespace agrupar
