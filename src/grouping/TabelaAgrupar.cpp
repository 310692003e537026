/*
 * Describes the grouping table's columns: five text fields, the recording's name sized 40 and the
 * others 10.
 */
#include "grouping/TabelaAgrupar.h"

namespace agrupar {

QList<TCampo> CamposAgrupar()
{
    return {
        {ARQUIVO_CERTO, QMetaType::QString, 40},  {SAMPLERATE, QMetaType::QString, 10},
        {BITRARE, QMetaType::QString, 10},        {DURACAO, QMetaType::QString, 10},
        {POSICAO_TOCADO, QMetaType::QString, 10},
    };
}

} // namespace agrupar
