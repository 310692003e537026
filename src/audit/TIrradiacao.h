#pragma once

#include "archive/NomeGravacao.h"
#include "audit/ResultadoClipe.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The verdict of the check in the recorded audio. Parcial: some of the spot
// sounded there, in order, but not the whole of it (cut short, another
// version).
enum class TSituacaoAudio { Confirmado, NaoEncontrado, SemAudioMaterial, SemGravacao, Parcial };
// Every verdict, in the order the outputs list them.
inline constexpr TSituacaoAudio kSituacoesAudio[] = {
    TSituacaoAudio::Confirmado, TSituacaoAudio::Parcial, TSituacaoAudio::NaoEncontrado,
    TSituacaoAudio::SemAudioMaterial, TSituacaoAudio::SemGravacao};

// "Confirmado", "Não encontrado", "Sem áudio do material", "Sem gravação",
// "Parcial".
QString TextoSituacao(TSituacaoAudio situacao);

// The recording that covers an airing, as the search located it.
struct TGravacaoDaIrradiacao
{
    QString arquivo; // trimmed name; empty when no recording covers the airing
    QString anterior;
    QString proximo;
    int sampleRate = 0;
    int bitRate = 0;
    double duracao = 0; // seconds
    qint64 posicao = 0; // whole seconds into it where the airing was located
    // Its start and end times of day, read from its name once, by the search.
    std::optional<THorarioNome> horario;
};

// The check of the airing in the recorded audio; every part empty until checked.
struct TConferenciaDaIrradiacao
{
    std::optional<TSituacaoAudio> situacao;
    std::optional<QTime> inicio;            // when the spot started (confirmed only), ms
    std::optional<qint64> desvioMs;         // inicio less the logged time (confirmed only)
    std::optional<double> semelhanca;       // the best score, when searched
    std::optional<double> segundosOuvidos;  // of the spot, heard in order (when searched)
    std::optional<double> segundosMaterial; // the spot's length (when searched)
    std::optional<double> andamento;        // its tempo on air (found whole or in part)

    // Searched in its recording and not heard whole (Não encontrado, Parcial):
    // no proof for the advertiser. An airing that could not be searched (no
    // audio of the material, no recording) is said apart.
    bool naoConfirmada() const;
};

// The verdict as the outputs show it: TextoSituacao, and for Parcial what was
// heard ("Parcial: 10,0 de 20,0 s"); empty when not checked.
QString TextoConferencia(const TConferenciaDaIrradiacao &audio);
// Seconds or a tempo as the outputs show them: one or two decimals after a
// comma ("10,0", "1,02").
QString TextoDecimal(double valor, int casas);

// One airing, from the airing query to its proof: the query's seven fields,
// then what each stage found (the covering recording, the check in the audio,
// the archive's finding, the clip). COM_TEMPO and HOR_HORTOCADO keep the
// database's text, which the outputs show, and are read once when set.
struct TIrradiacao
{
    std::optional<int> horCodigo;
    QString horBreak;
    std::optional<int> prcCodigo;
    QDateTime horData;
    QString comTempo;     // the spot's length, "mm:ss"
    QString horHortocado; // when it played, "HH:MM:SS"
    QString cliNome;

    std::optional<TGravacaoDaIrradiacao> gravacao; // empty until searched
    TConferenciaDaIrradiacao audio;
    QString cobertura; // the archive's finding at its moment; empty when whole
    clipes::TResultadoLinha clipe;

    void setComTempo(const QString &texto);
    void setHorHortocado(const QString &texto);
    // The values of those texts; a text that is not one throws the reading's
    // error naming it (std::invalid_argument for the length, TErroConversao
    // for the time).
    int segundosComercial() const;
    QTime horaTocado() const;

    // Searched, and a recording covers it.
    bool temGravacao() const { return gravacao && !gravacao->arquivo.isEmpty(); }

private:
    std::optional<int> m_segundosComercial;
    std::optional<QTime> m_horaTocado;
};

// A code as the result tables hold it: a null int when the database had none.
QVariant ValorDoCodigo(const std::optional<int> &codigo);

// "<HOR_CODIGO> de <dd/MM/yyyy> às <HOR_HORTOCADO>": how messages name an airing.
QString DescricaoIrradiacao(const TIrradiacao &irradiacao);
