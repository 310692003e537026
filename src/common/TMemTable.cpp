#include "common/TMemTable.h"

#include <stdexcept>

TMemTable::TMemTable(QList<TCampo> campos, QObject *parent)
    : QAbstractTableModel(parent), m_campos(std::move(campos))
{
}

int TMemTable::indiceCampo(const QString &nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMemTable::campoOuErro(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        throw std::invalid_argument("Campo inexistente: " + campo.toStdString());
    return i;
}

int TMemTable::append()
{
    const int linha = count();
    if (!m_retidos)
        beginInsertRows({}, linha, linha);
    QList<QVariant> valores;
    valores.reserve(m_campos.size());
    for (const auto &c : m_campos)
        valores.append(QVariant(QMetaType(c.tipo)));
    m_linhas.append(std::move(valores));
    if (!m_retidos)
        endInsertRows();
    setAtual(linha);
    return linha;
}

void TMemTable::clear()
{
    if (!m_retidos)
        beginResetModel();
    m_linhas.clear();
    if (!m_retidos)
        endResetModel();
    setAtual(-1);
}

void TMemTable::desabilitarControles()
{
    if (m_retidos++ == 0)
        beginResetModel();
}

void TMemTable::habilitarControles()
{
    if (m_retidos == 0 || --m_retidos > 0)
        return;
    endResetModel();
    emit atualChanged(m_atual);
}

QVariant TMemTable::valor(int linha, const QString &campo) const
{
    const int c = campoOuErro(campo);
    if (linha < 0 || linha >= count())
        return {};
    return m_linhas[linha][c];
}

QString TMemTable::texto(int linha, const QString &campo) const
{
    return valor(linha, campo).toString();
}

void TMemTable::setValor(int linha, const QString &campo, const QVariant &valor)
{
    const int c = campoOuErro(campo);
    if (linha < 0 || linha >= count())
        throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    QVariant v = valor;
    if (v.isValid() && !v.isNull() && v.metaType().id() != m_campos[c].tipo)
        v.convert(QMetaType(m_campos[c].tipo));
    m_linhas[linha][c] = v;
    if (m_retidos)
        return;
    const QModelIndex idx = index(linha, c);
    emit dataChanged(idx, idx);
}

void TMemTable::setAtual(int linha)
{
    if (linha < -1 || linha >= count())
        linha = count() - 1;
    if (linha == m_atual)
        return;
    m_atual = linha;
    if (!m_retidos)
        emit atualChanged(linha);
}

int TMemTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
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
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}
