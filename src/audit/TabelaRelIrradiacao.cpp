#include "audit/TabelaRelIrradiacao.h"

namespace relirradiacao {

QList<TCampo> campos()
{
    const auto inteiro = [](const QString &nome) { return TCampo{nome, QMetaType::Int, 0}; };
    const auto texto = [](const QString &nome, int tamanho) {
        return TCampo{nome, QMetaType::QString, tamanho};
    };
    return {
        inteiro(HOR_CODIGO),         texto(HOR_BREAK, 5),
        inteiro(PRC_CODIGO),         TCampo{HOR_DATA, QMetaType::QDateTime, 0},
        texto(COM_TEMPO, 5),         texto(HOR_HORTOCADO, 8),
        texto(CLI_NOME, 120),        texto(ARQUIVO_CERTO, 40),
        texto(SAMPLERATE, 10),       texto(BITRARE, 10),
        texto(DURACAO, 10),          texto(POSICAO_TOCADO, 10),
        texto(ARQUIVO_ANTERIOR, 40), texto(ARQUIVO_PROXIMO, 40),
        texto(AUDIO_SITUACAO, 25),   texto(AUDIO_INICIO, 12),
        texto(AUDIO_DESVIO_MS, 10),  texto(AUDIO_SEMELHANCA, 4),
        texto(COBERTURA, 20),
    };
}

QList<QString> camposDaConsulta()
{
    return {HOR_CODIGO, HOR_BREAK, PRC_CODIGO, HOR_DATA, COM_TEMPO, HOR_HORTOCADO, CLI_NOME};
}

QList<QString> camposConferencia()
{
    return {AUDIO_SITUACAO, AUDIO_INICIO, AUDIO_DESVIO_MS, AUDIO_SEMELHANCA};
}

TMemTable *novaTabela(QObject *parent)
{
    return new TMemTable(campos(), parent);
}

} // namespace relirradiacao
