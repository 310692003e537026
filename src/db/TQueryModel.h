#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>

class TQuery;

// A read-only table model over a TQuery's rows, for the lookup grids; it
// follows every open() and close() of the query.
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
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A phone kept as digits, shown as "(99)9999..." the way the playout
    // system's mask shows it.
    static QString formatoFone(const QVariant &valor);

private:
    TQuery &m_query;
    QVector<Coluna> m_colunas;
};
