#include "db/TQueryModel.h"

#include "db/TQuery.h"

#include <QDateTime>

TQueryModel::TQueryModel(TQuery &query, QVector<Coluna> colunas, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_colunas(std::move(colunas))
{
    connect(&m_query, &TQuery::dadosAlterados, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_query.recordCount();
}

int TQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QVariant TQueryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= m_colunas.size())
        return {};
    const Coluna &coluna = m_colunas.at(index.column());
    if (!m_query.temCampo(coluna.campo))
        return {};
    const QVariant valor = m_query.valor(index.row(), coluna.campo);
    if (coluna.formato)
        return coluna.formato(valor);
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return valor.toString();
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_colunas.size())
        return m_colunas.at(section).titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TQueryModel::formatoFone(const QVariant &valor)
{
    const QString digitos = valor.toString().trimmed();
    if (digitos.size() <= 2)
        return digitos;
    return u'(' + digitos.left(2) + u')' + digitos.mid(2);
}
