#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <functional>

// A result table shown in a grid: rows with a current row (the table's
// cursor), fields found by the names its header gives, and a hold that keeps
// the views still during a bulk change. The values by name are what the
// grid shows (DisplayRole).
class TTabelaComCursor : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int count() const { return rowCount(); }
    bool isEmpty() const { return count() == 0; }

    // Index of a field by name, without regard to case; -1 when absent.
    int indiceCampo(const QString &nome) const;
    // Throws std::invalid_argument naming the field when it does not exist;
    // a row out of range gives a null value.
    QVariant valor(int linha, const QString &campo) const;
    QString texto(int linha, const QString &campo) const;

    // Holds the views still during a bulk change: no signal per row, field
    // or cursor move until the matching release, which tells them once (a
    // model reset and the current row). Calls nest.
    void desabilitarControles();
    void habilitarControles();

    // Current row (the table's cursor); -1 when the table is empty.
    int atual() const { return m_atual; }
    void setAtual(int linha);
    void first() { setAtual(isEmpty() ? -1 : 0); }

signals:
    void atualChanged(int linha);

protected:
    bool retido() const { return m_retidos > 0; }
    // A row added at the end by `acrescentar` (which stores it), told to the
    // views unless held, and made the current row; returns its index.
    int inserirNoFim(const std::function<void()> &acrescentar);
    // Every row removed by `esvaziar`, told to the views unless held; the
    // current row becomes -1.
    void esvaziarCom(const std::function<void()> &esvaziar);
    int campoOuErro(const QString &campo) const;
    // Tells the views of changed cells, unless held.
    void avisarAlteracao(int linha, int primeiraColuna, int ultimaColuna);

private:
    int m_atual = -1;
    int m_retidos = 0; // nesting of desabilitarControles()
};
