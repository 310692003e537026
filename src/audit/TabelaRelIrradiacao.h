#pragma once

#include <QList>
#include <QString>

class QObject;
class TModeloIrradiacoes;

// The fields of the airing results table (cdsRelIrradiacao), the names the
// grid's columns, the command line's CSV and JSON and the proof use: seven
// from the airing query, seven from the search, four from the check in the
// recorded audio (empty when not checked) and the archive's finding. The
// rows are typed airings (TIrradiacao.h) shown by TModeloIrradiacoes.
namespace relirradiacao {

inline const QString HOR_CODIGO = QStringLiteral("HOR_CODIGO");
inline const QString HOR_BREAK = QStringLiteral("HOR_BREAK");
inline const QString PRC_CODIGO = QStringLiteral("PRC_CODIGO");
inline const QString HOR_DATA = QStringLiteral("HOR_DATA");
inline const QString COM_TEMPO = QStringLiteral("COM_TEMPO");
inline const QString HOR_HORTOCADO = QStringLiteral("HOR_HORTOCADO");
inline const QString CLI_NOME = QStringLiteral("CLI_NOME");
inline const QString ARQUIVO_CERTO = QStringLiteral("ARQUIVO_CERTO");
inline const QString SAMPLERATE = QStringLiteral("SAMPLERATE");
inline const QString BITRARE = QStringLiteral("BITRARE"); // spelled so by the table's users
inline const QString DURACAO = QStringLiteral("DURACAO");
inline const QString POSICAO_TOCADO = QStringLiteral("POSICAO_TOCADO");
inline const QString ARQUIVO_ANTERIOR = QStringLiteral("ARQUIVO_ANTERIOR");
inline const QString ARQUIVO_PROXIMO = QStringLiteral("ARQUIVO_PROXIMO");
inline const QString AUDIO_SITUACAO = QStringLiteral("AUDIO_SITUACAO");
inline const QString AUDIO_INICIO = QStringLiteral("AUDIO_INICIO");         // "HH:MM:SS.mmm"
inline const QString AUDIO_DESVIO_MS = QStringLiteral("AUDIO_DESVIO_MS");   // signed, whole ms
inline const QString AUDIO_SEMELHANCA = QStringLiteral("AUDIO_SEMELHANCA"); // "0.00" to "1.00"
// The spot's seconds heard in order ("10,0"), and its tempo on air ("1,02").
inline const QString AUDIO_DURACAO_OUVIDA = QStringLiteral("AUDIO_DURACAO_OUVIDA");
inline const QString AUDIO_ANDAMENTO = QStringLiteral("AUDIO_ANDAMENTO");
// The archive's finding at the airing's moment ("" when its proof is whole).
inline const QString COBERTURA = QStringLiteral("COBERTURA");

// What ARQUIVO_CERTO reads when no recording covers the airing.
inline const QString SEM_GRAVACAO = QStringLiteral("Não houve gravação de censura");

// The field names, in order: the fourteen of the window's table, the six of
// the check in the audio, then COBERTURA (TModeloIrradiacoes::Coluna).
QList<QString> campos();

// The six fields of the check in the recorded audio, in order.
QList<QString> camposConferencia();

// The seven fields that come from the airing query, in order.
QList<QString> camposDaConsulta();

// A new, empty table of airings.
TModeloIrradiacoes *novaTabela(QObject *parent = nullptr);

} // namespace relirradiacao
