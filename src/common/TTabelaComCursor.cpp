/*
 * Gives a Qt table model a current row, access to values by field name and a nested hold on its
 * signals. The first hold opens a model reset and the last release closes it, so the helpers send
 * no row, cell or cursor signals of their own in between. Rows change through callbacks run
 * between the matching begin and end calls.
 */
#include "common/TTabelaComCursor.h"

#include <stdexcept>

int TTabelaComCursor::indiceCampo(const QString &nome) const
{
    // With duplicate names the first column wins.
    for (int i = 0; i < columnCount(); ++i)
        if (headerData(i, Qt::Horizontal).toString().compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TTabelaComCursor::inserirNoFim(const std::function<void()> &acrescentar)
{
    // The count before the addition is the new row's index.
    const int linha = count();
    if (!retido())
        beginInsertRows({}, linha, linha);
    acrescentar();
    if (!retido())
        endInsertRows();
    // The cursor moves after the row is in place, since setAtual checks it against the new count.
    setAtual(linha);
    return linha;
}

void TTabelaComCursor::esvaziarCom(const std::function<void()> &esvaziar)
{
    if (!retido())
        beginResetModel();
    esvaziar();
    if (!retido())
        endResetModel();
    setAtual(-1);
}

int TTabelaComCursor::campoOuErro(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        throw std::invalid_argument("Campo inexistente: " + campo.toStdString());
    return i;
}

QVariant TTabelaComCursor::valor(int linha, const QString &campo) const
{
    const int c = campoOuErro(campo);
    if (linha < 0 || linha >= count())
        return {};
    return data(index(linha, c), Qt::DisplayRole);
}

QString TTabelaComCursor::texto(int linha, const QString &campo) const
{
    return valor(linha, campo).toString();
}

void TTabelaComCursor::desabilitarControles()
{
    if (m_retidos++ == 0)
        beginResetModel();
}

void TTabelaComCursor::habilitarControles()
{
    // A release without a hold is ignored; two holds need two releases.
    if (m_retidos == 0 || --m_retidos > 0)
        return;
    endResetModel();
    emit atualChanged(m_atual);
}

void TTabelaComCursor::setAtual(int linha)
{
    // Out of range means the last row: with 5 rows, 9 gives 4; in an empty table it gives -1.
    if (linha < -1 || linha >= count())
        linha = count() - 1;
    if (linha == m_atual)
        return;
    m_atual = linha;
    if (!m_retidos)
        emit atualChanged(linha);
}

void TTabelaComCursor::avisarAlteracao(int linha, int primeiraColuna, int ultimaColuna)
{
    if (m_retidos)
        return;
    emit dataChanged(index(linha, primeiraColuna), index(linha, ultimaColuna));
}
