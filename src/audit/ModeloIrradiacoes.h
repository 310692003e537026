#pragma once

#include "audit/TIrradiacao.h"
#include "common/TTabelaComCursor.h"

#include <QList>

#include <functional>

// The airings of a search as the window's grid and the command line's table
// show them: one row per airing, one column per field of the results table
// (TabelaRelIrradiacao.h), in its order, headed by the field's name. The
// display value is the text the table shows (codes as numbers, HOR_DATA as a
// date-time); RoleValor gives the typed value the record holds.
class TModeloIrradiacoes : public TTabelaComCursor
{
    Q_OBJECT
public:
    enum Coluna {
        HorCodigo,
        HorBreak,
        PrcCodigo,
        HorData,
        ComTempo,
        HorHortocado,
        CliNome,
        ArquivoCerto,
        SampleRate,
        BitRate,
        Duracao,
        PosicaoTocado,
        ArquivoAnterior,
        ArquivoProximo,
        AudioSituacao,
        AudioInicio,
        AudioDesvioMs,
        AudioSemelhanca,
        AudioDuracaoOuvida,
        AudioAndamento,
        Cobertura,
        NumeroDeColunas
    };
    static constexpr int RoleValor = Qt::UserRole;

    explicit TModeloIrradiacoes(QObject *parent = nullptr);

    const TIrradiacao &irradiacao(int linha) const { return m_linhas.at(linha); }
    const QList<TIrradiacao> &irradiacoes() const { return m_linhas; }

    // Appends an airing and makes it the current row; returns its index.
    int append(const TIrradiacao &irradiacao = {});
    // Removes every row; the current row becomes -1.
    void clear();
    // Changes one airing and tells the views of its row (unless held).
    void alterar(int linha, const std::function<void(TIrradiacao &)> &mudanca);

    // Gives an airing its clip's outcome. No column shows it: the views are
    // not told.
    void setClipe(int linha, const clipes::TResultadoLinha &clipe);

    // Sets a field by its name from a value as the query or the table gives
    // it: numbers of the recording as whole-number texts, ARQUIVO_CERTO the
    // no-recording text or a name (its times read here), AUDIO_SITUACAO the
    // verdict's text (TextoConferencia), AUDIO_DURACAO_OUVIDA and
    // AUDIO_ANDAMENTO with a decimal comma. Throws std::invalid_argument naming an unknown field or
    // a number that is not one, TErroConversao for a name's impossible times.
    void setValor(int linha, const QString &campo, const QVariant &valor);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<TIrradiacao> m_linhas;
};
