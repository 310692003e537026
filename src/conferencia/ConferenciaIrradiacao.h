#pragma once

#include "archive/ListaGravacoes.h"
#include "audit/TIrradiacao.h"
#include "conferencia/AudioConferencia.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Whether an airing's spot really sounded, and when: the material's audio
// sought in the recordings around the logged time.
namespace conferencia {

// The verdict is part of the airing's record (TIrradiacao.h).
using ::TextoSituacao;
using ::TSituacaoAudio;

// A score at or above this says the spot sounded. On processed air a spot
// scores 0.9 and more where it sounded and below 0.1 anywhere else; the
// middle keeps both sides far from it.
inline constexpr double SemelhancaMinima = 0.5;

// A recording with its wall-clock start and end (from its name), Qt::UTC.
struct TGravacaoJanela
{
    QString caminho;
    QDateTime inicio;
    QDateTime fim;
};

struct TPedidoConferencia
{
    QDateTime horaTocado;       // the logged date and time, as stored (Qt::UTC)
    int fatorPrecisao = 0;      // seconds taken from it before the search
    int tolerancia = 60;        // seconds searched on each side
    qint64 duracaoLogadaMs = 0; // the spot's length as logged (COM_TEMPO); 0: unknown
};

// The air searched: the logged time moved by the precision factor, the
// tolerance each side, and the spot's length after the later end.
struct TJanela
{
    QDateTime de;
    QDateTime ate;
};
TJanela CalcularJanelaDeBusca(const TPedidoConferencia &pedido, qint64 duracaoMs);

struct TResultadoConferencia
{
    TSituacaoAudio situacao = TSituacaoAudio::SemAudioMaterial;
    QDateTime inicio;                 // when the spot started (confirmed only), ms
    qint64 desvioMs = 0;              // inicio - horaTocado (confirmed only)
    std::optional<double> semelhanca; // the best score, when searched
    QString motivo;                   // why the material's audio was not used
};

// The check of one airing: decodes the recordings' part inside the window
// (across recording boundaries; what no recording covers stays silent) and
// finds the material's audio (at TaxaConferencia) in it. Sem gravação when no
// recording covers the moved logged time or one of them cannot be decoded;
// Sem áudio do material when the material's audio is empty or too short
// (MotivoMaterialCurto, in `motivo`).
TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TAmostras &material,
                                         const TPedidoConferencia &pedido);

// The recordings of `fonte` (the logger's names, any layout with times) that
// overlap a window, in time order; names without valid times are passed over.
QList<TGravacaoJanela> ListarGravacoesNaJanela(const TFonteGravacoes &fonte, const QString &pasta,
                                               const TJanela &janela);

} // namespace conferencia
