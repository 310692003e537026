#pragma once

#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/PareamentoSoandos.h"

#include <QString>

#include <functional>

class TModeloIrradiacoes;
class TQuery;

// The check in the recorded audio over the airings of a search, after the
// search has located each airing.
namespace conferencia {

struct TConfigConferencia
{
    QString pastaOrigem;    // the logger's recordings
    QString pastaMateriais; // the spots' audio files; empty: not set
    int fatorPrecisao = 0;  // seconds
    int tolerancia = 60;    // seconds each side
    // The archive's index, where it exists: the air is measured where the
    // index hears the spot, up to MargemIndice beyond the tolerance, and its
    // soundings are paired with the rows as `scan` pairs them
    // (ParearSoandos); a row left without one, or without an entry in the
    // index, is looked for as it is without it.
    TCandidatos candidatos = {};
    // What the index keeps of the recordings: the measure reads their
    // envelopes there, and decodes only the pieces a start is aligned on.
    TCacheAr::TIndiceAr indiceAr = {};
};

// Candidates measured at most, nearest first.
inline constexpr int CandidatosMedidos = 4;

// MAT_ARQUIVO of a schedule entry (PRC_CODIGO); empty when it has none.
using TArquivoMaterial = std::function<QString(int prcCodigo)>;

struct TResumoConferencia
{
    int confirmados = 0;
    int parciais = 0;
    int naoEncontrados = 0;
    int semAudioMaterial = 0;
    int semGravacao = 0;
};

// Gives every airing, from the first to the last, its verdict in the audio
// (AUDIO_SITUACAO, AUDIO_INICIO, AUDIO_DESVIO_MS, AUDIO_SEMELHANCA, AUDIO_DURACAO_OUVIDA and
// AUDIO_ANDAMENTO). One sounding serves one airing: when two rows of a material find the same
// one, the row logged nearest to it keeps it and the other looks again without it. The materials
// folder and the recording folder are indexed once, each material decoded once. After each row
// `linhaPronta` gets its 0-based number and the row count. A material that was found but gives no
// audio to compare (unreadable, beyond a spot's bounds, too short: see LerMaterial and
// MotivoMaterialCurto) makes its rows "Sem áudio do material" and `aviso` gets, once, the line "Sem
// áudio do material NAME: REASON"; the check goes on. A HOR_HORTOCADO that is not a time of day
// throws TErroConversao naming it.
TResumoConferencia ConferirTabela(TModeloIrradiacoes &tabela, const TConfigConferencia &config,
                                  const TArquivoMaterial &arquivoMaterial,
                                  const std::function<void(int linha, int total)> &linhaPronta = {},
                                  const std::function<void(const QString &linha)> &aviso = {});

// The playout database's answer for TArquivoMaterial: the material a schedule
// entry plays, joined as the airing query joins it.
QString LerArquivoDoMaterial(TQuery &consulta, int prcCodigo);

} // namespace conferencia
