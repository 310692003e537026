/*
 * Keeps rows of QVariant cells under a list of typed fields and serves them through Qt's model
 * calls. Adding and clearing rows go through base class helpers, which tell the views, respect the
 * hold and move the current row, so the code here just changes m_linhas.
 */
#include "common/TMemTable.h"

#include <stdexcept>

TMemTable::TMemTable(QList<TCampo> campos, QObject *parent)
    : TTabelaComCursor(parent), m_campos(std::move(campos))
{
}

int TMemTable::append()
{
    return inserirNoFim([this] {
        QList<QVariant> valores;
        valores.reserve(m_campos.size());
        // An unfilled cell is a null value that already carries its field's type.
        for (const auto &c : m_campos)
            valores.append(QVariant(QMetaType(c.tipo)));
        m_linhas.append(std::move(valores));
    });
}

void TMemTable::clear()
{
    esvaziarCom([this] { m_linhas.clear(); });
}

void TMemTable::setValor(int linha, const QString &campo, const QVariant &valor)
{
    const int c = campoOuErro(campo);
    if (linha < 0 || linha >= count())
        throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    QVariant v = valor;
    // Text "12" set in an Int field is stored as the number 12; a null or invalid value is stored
    // as given.
    if (v.isValid() && !v.isNull() && v.metaType().id() != m_campos[c].tipo)
        v.convert(QMetaType(m_campos[c].tipo));
    m_linhas[linha][c] = v;
    avisarAlteracao(linha, c, c);
}

int TMemTable::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int TMemTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_campos.size());
}

QVariant TMemTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= m_campos.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_linhas[index.row()][index.column()];
    return {};
}

QVariant TMemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < m_campos.size())
        return m_campos[section].nome;
    // Rows are numbered from 1 for the reader: row 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}
