#pragma once

#include "escuta/ConsultaVarredura.h"
#include "settings/Configuracao.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class TDMBanco;
class TMemTable;

// "Ouvir o arquivo" and `scan`: every place in the period's recordings where
// the chosen materials sound, matched to the log's airings as the audio
// check matches them (conferencia::ParearSoandos: the nearest logged airing
// of its material within the tolerance and MargemIndice, one to one).
namespace escuta {

enum class TSituacaoVarredura { RegistradoOuvido, RegistradoNaoOuvido, OuvidoNaoRegistrado };

// "Registrado e ouvido", "Registrado, não ouvido", "Ouvido, não registrado".
QString TextoSituacao(TSituacaoVarredura situacao);

struct TAchadoVarredura
{
    TSituacaoVarredura situacao = TSituacaoVarredura::RegistradoOuvido;
    std::optional<int> horCodigo; // empty when not logged
    QString material;
    // The measured start; of an airing not heard, its logged time.
    QDateTime inicio;
    std::optional<double> andamento;  // heard only
    std::optional<double> ouvidos;    // seconds of the material heard
    std::optional<double> semelhanca; // 0..1, as AUDIO_SEMELHANCA
    bool inteiro = false;             // heard whole (Confirmado in the audio check)
};

struct TConfigVarredura
{
    QString pastaOrigem;
    QString pastaMateriais;
    QString pastaIndice;   // TIndiceImpressoes
    int fatorPrecisao = 0; // seconds
    int tolerancia = 60;   // seconds each side
    int processos = 1;     // index workers
    QString programa;      // the command-line program, for the workers; empty: none
};

struct TEventosVarredura
{
    std::function<void(int feitas, int total)> progresso; // recordings searched
    // Recordings indexed (or found in the index) before the search, while the
    // workers run.
    std::function<void(int feitas, int total)> indexadas;
    std::function<void(const QString &linha)> aviso; // a material or recording left out
    std::function<bool()> cancelado;
    std::function<void()> pump;
};

struct TResultadoVarredura
{
    QList<TAchadoVarredura> achados; // in time order
    int materiais = 0;
    int gravacoes = 0;
    // Something was left out (a material without audio, an unreadable recording).
    bool incompleto = false;
    bool cancelado = false;
    // Every logged airing was heard whole, nothing unlogged was found, nothing
    // left out.
    bool tudoCerto() const;
};

// The scan's configuration from the settings: the folders, Fator Precisao,
// Tolerancia Conferencia, and the workers (`processos` given by the user,
// else the setting Processos; 0 is one per core).
TConfigVarredura ConfigVarredura(const configuracao::TValores &valores, const QString &pastaTemp,
                                 const QString &programa, std::optional<int> processos);

// Validates the selection with the window's messages; the error or empty.
QString ValidarVarredura(const TSelecaoVarredura &selecao, const QString &pastaOrigem);

// The scan: the materials and airings read through `banco` (connected), the
// period's recordings indexed (ahead, by workers, when a program is given)
// and searched one at a time, so memory does not grow with the period.
TResultadoVarredura Varrer(TDMBanco &banco, const TSelecaoVarredura &selecao,
                           const TConfigVarredura &config, const TEventosVarredura &eventos);

// The findings as a table of SITUACAO, HOR_CODIGO, MATERIAL, INICIO,
// ANDAMENTO, DURACAO_OUVIDA, SEMELHANCA.
TMemTable *TabelaVarredura(const QList<TAchadoVarredura> &achados, QObject *parent = nullptr);

// "DD/MM/YYYY HH:MM:SS.mmm"
QString TextoInicio(const QDateTime &t);

} // namespace escuta
