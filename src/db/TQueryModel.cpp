/*
 * Presents the query's rows to a view by fetching each cell through TQuery::valor(). m_linhas
 * holds the row count already announced to the views, which can lag behind the query's own:
 * dadosAlterados resets it, while linhasLidas makes acrescentarLinhas() extend it.
 */
#include "db/TQueryModel.h"

#include "db/TQuery.h"

#include <QDateTime>

TQueryModel::TQueryModel(TQuery &query, QVector<Coluna> colunas, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_colunas(std::move(colunas))
{
    // The query may already be open when the model is made, and no signal would tell of those
    // rows.
    m_linhas = m_query.recordCount();
    connect(&m_query, &TQuery::dadosAlterados, this, [this] {
        beginResetModel();
        m_linhas = m_query.recordCount();
        endResetModel();
    });
    connect(&m_query, &TQuery::linhasLidas, this, &TQueryModel::acrescentarLinhas);
}

int TQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_linhas;
}

bool TQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_query.todasLidas();
}

void TQueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // The rows read stay; the grid ends there.
    try {
        // lerMais() emits linhasLidas before it returns, so the new rows are normally announced by
        // then. After a database error the query drops its cursor, canFetchMore() turns false and
        // the view stops asking.
        m_query.lerMais();
    } catch (const std::exception &e) {
        emit falhaLeitura(QString::fromUtf8(e.what()));
    }
}

void TQueryModel::acrescentarLinhas()
{
    const int total = m_query.recordCount();
    if (total <= m_linhas)
        return;
    // The last index is inclusive: going from 100 to 150 rows announces 100 to 149.
    beginInsertRows({}, m_linhas, total - 1);
    m_linhas = total;
    endInsertRows();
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
    // Without this test valor() would throw for a column the result lacks, or while the query is
    // closed.
    if (!m_query.temCampo(coluna.campo))
        return {};
    QVariant valor;
    try {
        valor = m_query.valor(index.row(), coluna.campo); // a memo is read here
    } catch (const std::exception &e) {
        emit falhaLeitura(QString::fromUtf8(e.what()));
        return {};
    }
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
    // "1195555001" becomes "(11)95555001"; two characters or fewer stay without brackets.
    if (digitos.size() <= 2)
        return digitos;
    return u'(' + digitos.left(2) + u')' + digitos.mid(2);
}
