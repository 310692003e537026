#pragma once

#include "archive/CacheDuracoes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TMemTable;
struct TInfoArquivo;

// Whether the logger's archive is whole over a period: from the recording
// names (both layouts) and each recording's decoded length, every span no
// recording covers, every span two cover, every recording whose length
// disagrees with its name by more than two seconds, every recording that
// cannot be read, every file named like a recording whose name cannot be read
// (impossible times or date: reported in every period of the day its first
// six digits give, and in every period when they give no date), and every
// change of format between neighbours.
namespace cobertura {

enum class TTipo {
    Lacuna,
    Sobreposicao,
    GravacaoCurta,
    GravacaoLonga,
    Ilegivel,
    NomeInvalido,
    MudancaFormato,
};

// The finding's short name as printed: "lacuna", "sobreposição", ...
QString NomeDoTipo(TTipo tipo);

struct TAchado
{
    TTipo tipo = TTipo::Lacuna;
    QDateTime inicio; // the span concerned (wall clock, Qt::UTC)
    QDateTime fim;
    QStringList arquivos; // empty for a gap
    QString detalhe;      // the figures
};

struct TResumo
{
    QDateTime de, ate;
    int gravacoes = 0;           // recordings of the period (by their names)
    qint64 segundosCobertos = 0; // by readable audio
    qint64 segundosFaltando = 0;
    double percentualFaltando() const;
};

struct TResultado
{
    QList<TAchado> achados; // in time order
    TResumo resumo;
};

struct TOpcoes
{
    // Walk every frame of every recording (otherwise only of those whose
    // header length is suspect) to find damaged frames.
    bool profundo = false;
    TCacheDuracoes *cache = TCacheDuracoes::DoPrograma();
    // After each recording read: how many of how many.
    std::function<void(int feitos, int total)> progresso;
};

// The check of the recordings in `pasta` over [de, ate). Reads names and
// headers, and the frames where asked or needed; a missing folder is a
// period without recordings (one gap).
TResultado VerificarCobertura(const QString &pasta, const QDateTime &de, const QDateTime &ate,
                              const TOpcoes &opcoes = {});

// "DD/MM/YYYY HH:MM:SS".
QString TextoDataHora(const QDateTime &t);

// One line: the period, the recordings, the seconds covered and missing.
QString TextoResumo(const TResumo &resumo);

// The findings as a table of the text fields TIPO, INICIO, FIM, ARQUIVOS
// (names joined by " | ") and DETALHE.
TMemTable *TabelaAchados(const QList<TAchado> &achados, QObject *parent = nullptr);

// The finding at an airing's moment, as the airing search marks it: "lacuna"
// when no recording covers it (arquivoCerto empty), "ilegível" when its
// recording has no readable header, "gravação curta" when the recording's
// audio ends before the moment; "" when the proof is whole. `momento` and
// the name's times are times of day.
QString CoberturaDaIrradiacao(const QString &arquivoCerto, const TInfoArquivo &info,
                              const QDateTime &momento);

} // namespace cobertura
