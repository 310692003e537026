#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDMBanco;

// A query on the data module's connection and its one read-only transaction.
// open() fetches every row into memory. Named parameters (":NAME", matched
// regardless of case) are always bound as values, never pasted into the text.
//
// Values: text -> QString, integers -> int/qlonglong, scaled and floating
// numbers -> double, DATE (date and time in dialect 1) -> QDateTime with
// Qt::UTC values built from the stored fields (no time-zone shift), text blobs ->
// QString, NULL -> an invalid QVariant (reads as "" or 0).
// Parameter values: QString, int/qlonglong, double, QDate (00:00 of that day),
// QDateTime (taken as it reads), or an invalid QVariant for NULL. A text that
// Windows-1252 cannot hold cannot occur in the database: the query then
// returns no row, without an error.
// recNo() counts from 1 (0 when there is no row).
class TQuery : public QObject
{
    Q_OBJECT
public:
    // A statement and its parameter values, to put a query back as it was.
    struct Instrucao
    {
        QString sql;
        QHash<QString, QVariant> parametros;
    };

    explicit TQuery(TDMBanco &banco, QObject *parent = nullptr);
    ~TQuery() override;

    void close();
    // Parameter values survive a change of statement (matched by name).
    void setSQL(const QString &sql);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    Instrucao instrucao() const;
    void setInstrucao(const Instrucao &instrucao);

    // Fields every statement given to this query must return; open() fails
    // naming the first one missing.
    void setCamposObrigatorios(const QStringList &campos) { m_obrigatorios = campos; }

    // Connects first when needed; throws TErroBanco with the engine's text.
    void open();
    bool isOpen() const { return m_aberta; }

    int recordCount() const { return static_cast<int>(m_linhas.size()); }
    bool eof() const { return m_eof; }
    void first();
    void next();
    int recNo() const { return m_linhas.empty() ? 0 : m_atual + 1; }
    void setRecNo(int recNo);

    // Value of a field in the current row; throws TErroBanco naming the field
    // when the result has none of that name. An invalid QVariant when there
    // is no current row.
    QVariant field(const QString &name) const;
    // Same for any row (0-based), for the grids.
    QVariant valor(int linha, const QString &name) const;
    bool temCampo(const QString &name) const;
    QStringList campos() const { return m_campos; }

signals:
    // After open() and close(): the rows changed.
    void dadosAlterados();

private:
    int indiceCampo(const QString &name) const;
    void buscar();

    TDMBanco &m_banco;
    QString m_sql;
    QHash<QString, QVariant> m_parametros; // keys in capitals
    QStringList m_obrigatorios;

    bool m_aberta = false;
    QStringList m_campos; // capitals, in the statement's order
    QHash<QString, int> m_indices;
    std::vector<QVector<QVariant>> m_linhas;
    int m_atual = 0;
    bool m_eof = true;
};
