#pragma once

#include <QAbstractTableModel>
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
class TMemTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TMemTable(QList<TCampo> campos, QObject *parent = nullptr);

    const QList<TCampo> &campos() const { return m_campos; }
    // Index of a field by name, without regard to case; -1 when absent.
    int indiceCampo(const QString &nome) const;

    int count() const { return static_cast<int>(m_linhas.size()); }
    bool isEmpty() const { return m_linhas.isEmpty(); }

    // Appends an empty row and makes it the current row; returns its index.
    int append();
    // Removes every row; the current row becomes -1.
    void clear();

    QVariant valor(int linha, const QString &campo) const;
    QString texto(int linha, const QString &campo) const;
    // Throws std::invalid_argument naming the field when it does not exist.
    void setValor(int linha, const QString &campo, const QVariant &valor);

    // Holds the views still during a bulk change: no signal per row, field
    // or cursor move until the matching release, which tells them once (a
    // model reset and the current row). Calls nest.
    void desabilitarControles();
    void habilitarControles();

    // Current row (the table's cursor); -1 when the table is empty.
    int atual() const { return m_atual; }
    void setAtual(int linha);
    void first() { setAtual(isEmpty() ? -1 : 0); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void atualChanged(int linha);

private:
    int campoOuErro(const QString &campo) const;

    QList<TCampo> m_campos;
    QList<QList<QVariant>> m_linhas;
    int m_atual = -1;
    int m_retidos = 0; // nesting of desabilitarControles()
};
