#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>

class TQuery;

// A read-only table model over a TQuery's rows, for the lookup grids; it
// follows every open() and close() of the query. Over a query read in
// portions the view asks for the next portion (canFetchMore/fetchMore) when
// its last row comes into sight.
class TQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Coluna
    {
        QString campo;     // field name in the query's result
        QString titulo;    // column title
        int largura = 100; // pixels
        // Display text of a value; empty for the plain text of the value.
        std::function<QString(const QVariant &)> formato = {};
    };

    TQueryModel(TQuery &query, QVector<Coluna> colunas, QObject *parent = nullptr);

    const QVector<Coluna> &colunas() const { return m_colunas; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A phone kept as digits, shown as "(99)9999..." the way the playout
    // system's mask shows it.
    static QString formatoFone(const QVariant &valor);

signals:
    // Reading rows or a memo for a view failed (the view asked while it
    // painted or scrolled, where nothing can be thrown); the engine's text.
    void falhaLeitura(const QString &texto) const;

private:
    // Announces the rows the query read since the model last looked.
    void acrescentarLinhas();

    TQuery &m_query;
    QVector<Coluna> m_colunas;
    int m_linhas = 0; // the query's rows the views know of
};
