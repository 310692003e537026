#pragma once

#include "common/TTabelaComCursor.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// One typed field of an in-memory table.
struct TCampo
{
    QString nome;
    QMetaType::Type tipo = QMetaType::QString;
    int tamanho = 0; // characters, for text fields
};

// In-memory table with typed fields, rows in append order and a current row,
// as the program's result tables need. Views show it through the model API;
// the header shows field names (views set their own titles).
class TMemTable : public TTabelaComCursor
{
    Q_OBJECT
public:
    explicit TMemTable(QList<TCampo> campos, QObject *parent = nullptr);

    const QList<TCampo> &campos() const { return m_campos; }

    // Appends an empty row and makes it the current row; returns its index.
    int append();
    // Removes every row; the current row becomes -1.
    void clear();

    // Throws std::invalid_argument naming the field when it does not exist.
    void setValor(int linha, const QString &campo, const QVariant &valor);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<TCampo> m_campos;
    QList<QList<QVariant>> m_linhas;
};
