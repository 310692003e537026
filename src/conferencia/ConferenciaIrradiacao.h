#pragma once

#include "archive/ListaGravacoes.h"
#include "audit/TIrradiacao.h"
#include "conferencia/AudioConferencia.h"
#include "conferencia/CacheAr.h"
#include "conferencia/MedidaAudicao.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Whether an airing's spot really sounded, and when: the material's audio
// sought in the recordings around the logged time.
namespace conferencia {

// The verdict is part of the airing's record (TIrradiacao.h).
using ::TextoSituacao;
using ::TSituacaoAudio;

// A recording with its wall-clock start and end (from its name), Qt::UTC.
struct TGravacaoJanela
{
    QString caminho;
    QDateTime inicio;
    QDateTime fim;
};

// The air searched: the logged time moved by the precision factor, the
// tolerance each side, and the spot's length after the later end; or, given
// a candidate, FolgaCandidato around it.
struct TJanela
{
    QDateTime de;
    QDateTime ate;
};

struct TPedidoConferencia
{
    QDateTime horaTocado;       // the logged date and time, as stored (Qt::UTC)
    int fatorPrecisao = 0;      // seconds taken from it before the search
    int tolerancia = 60;        // seconds searched on each side
    qint64 duracaoLogadaMs = 0; // the spot's length as logged (COM_TEMPO); 0: unknown
    // Soundings already given to other airings: heard as silence here.
    QList<TJanela> excluidos = {};
    // Where the archive's fingerprints hear the spot start: the measure then
    // looks only FolgaCandidato around it (the verdict and the deviation stay
    // those of the logged time).
    std::optional<QDateTime> candidato = {};
};
// Seconds searched each side of a candidate: the fingerprints' start is off
// by a fraction of a second, and a spot slowed 6 % ends two seconds later.
inline constexpr int FolgaCandidato = 3;
TJanela CalcularJanelaDeBusca(const TPedidoConferencia &pedido, qint64 duracaoMs);

struct TResultadoConferencia
{
    TSituacaoAudio situacao = TSituacaoAudio::SemAudioMaterial;
    QDateTime inicio;                 // when the spot started (confirmed or partial), ms
    qint64 desvioMs = 0;              // inicio - horaTocado (confirmed or partial)
    std::optional<double> semelhanca; // the best score, when searched
    QString motivo;                   // why the material's audio was not used
    TAudicao audicao;                 // how it sounded (when searched)
};

// The check of one airing: decodes the recordings' part inside the window
// (across recording boundaries; what no recording covers stays silent) and
// measures the material's audio (at TaxaConferencia) in it (MedirAudicao):
// Confirmado when heard whole, Parcial when in part, else Não encontrado. Sem gravação when no
// recording covers the moved logged time or one of them cannot be decoded;
// Sem áudio do material when the material's audio is empty or too short
// (MotivoMaterialCurto, in `motivo`).
// `cache`, when given, keeps the air decoded for the next checks near it.
TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TPerfilMaterial &material,
                                         const TPedidoConferencia &pedido,
                                         TCacheAr *cache = nullptr);
TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TAmostras &material,
                                         const TPedidoConferencia &pedido);

// Where an index of the archive hears a material (`chave` names it, `audio` is
// its sound at TaxaConferencia) in a window of air covered by `gravacoes`: its
// starts, nearest `centro` first; nullopt when the index does not cover the
// window.
using TCandidatos = std::function<std::optional<QList<QDateTime>>(
    const QString &chave, const TAmostras &audio, const QList<TGravacaoJanela> &gravacoes,
    const TJanela &janela, const QDateTime &centro)>;

// The recordings of `fonte` (the logger's names, any layout with times) that
// overlap a window, in time order; names without valid times are passed over.
QList<TGravacaoJanela> ListarGravacoesNaJanela(const TFonteGravacoes &fonte, const QString &pasta,
                                               const TJanela &janela);

} // namespace conferencia
