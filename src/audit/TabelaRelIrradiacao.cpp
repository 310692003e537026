/*
 * Gives the field names of the results table as ordered lists, whole or by the stage that fills
 * them, and creates the table itself.
 */
#include "audit/TabelaRelIrradiacao.h"

#include "audit/ModeloIrradiacoes.h"

namespace relirradiacao {

// The order must match TModeloIrradiacoes::Coluna position by position: ARQUIVO_CERTO is at index
// 7 in both. A new field goes into both.
QList<QString> campos()
{
    return {HOR_CODIGO,
            HOR_BREAK,
            PRC_CODIGO,
            HOR_DATA,
            COM_TEMPO,
            HOR_HORTOCADO,
            CLI_NOME,
            ARQUIVO_CERTO,
            SAMPLERATE,
            BITRARE,
            DURACAO,
            POSICAO_TOCADO,
            ARQUIVO_ANTERIOR,
            ARQUIVO_PROXIMO,
            AUDIO_SITUACAO,
            AUDIO_INICIO,
            AUDIO_DESVIO_MS,
            AUDIO_SEMELHANCA,
            AUDIO_DURACAO_OUVIDA,
            AUDIO_ANDAMENTO,
            COBERTURA};
}

QList<QString> camposDaConsulta()
{
    return {HOR_CODIGO, HOR_BREAK, PRC_CODIGO, HOR_DATA, COM_TEMPO, HOR_HORTOCADO, CLI_NOME};
}

QList<QString> camposConferencia()
{
    return {AUDIO_SITUACAO,   AUDIO_INICIO,         AUDIO_DESVIO_MS,
            AUDIO_SEMELHANCA, AUDIO_DURACAO_OUVIDA, AUDIO_ANDAMENTO};
}

// Without a parent the caller has to delete the table.
TModeloIrradiacoes *novaTabela(QObject *parent)
{
    return new TModeloIrradiacoes(parent);
}

} // namespace relirradiacao
