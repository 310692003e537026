#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TDMBanco;

// A query on the data module's connection and its one read-only transaction.
// open() fetches every row into memory, or, read in portions
// (setLeituraGradual), only the first portion: the cursor then stays open and
// more rows are read as they are needed, and memo (blob) fields are read only
// when asked for. Named parameters (":NAME", matched regardless of case) are
// always bound as values, never pasted into the text.
//
// Values: text -> QString, integers -> int/qlonglong, scaled and floating
// numbers -> double, DATE (date and time in dialect 1) -> QDateTime with
// Qt::UTC values built from the stored fields (no time-zone shift), text blobs ->
// QString, NULL -> an invalid QVariant (reads as "" or 0).
// Parameter values: QString, int/qlonglong, double, QDate (00:00 of that day),
// QDateTime (taken as it reads), or an invalid QVariant for NULL. A text that
// Windows-1252 cannot hold cannot occur in the database: the query then
// returns no row, without an error.
// recNo() counts from 1 (0 when there is no row). recordCount() counts the
// rows read so far.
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

    // lote > 0: open() reads only the first `lote` rows and lerMais() the
    // next ones; the cursor stays open until close(), so a query read in
    // portions must be closed before its data module disconnects. 0 (the
    // default): open() reads every row.
    void setLeituraGradual(int lote) { m_lote = qMax(0, lote); }
    int lote() const { return m_lote; }

    // Connects first when needed; throws TErroBanco with the engine's text.
    void open();
    bool isOpen() const { return m_aberta; }

    // Reads up to one more portion of rows (announced by linhasLidas);
    // throws TErroBanco with the engine's text.
    void lerMais();
    // No row left in the database beyond those read.
    bool todasLidas() const { return m_cursor == nullptr; }
    // Memo values read from the database since the query was made.
    int memosLidos() const { return m_memosLidos; }

    int recordCount() const;
    bool eof() const { return m_eof; }
    void first();
    void next();
    int recNo() const;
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
    // More rows were read after the first ones (lerMais, next, setRecNo).
    void linhasLidas();

private:
    struct Cursor;
    struct Linha;

    int indiceCampo(const QString &name) const;
    void buscar();
    // Reads up to `n` rows from the open cursor; closes it after the last.
    void lerLinhas(int n);
    // Reads until row `linha` (0-based) has been read or no row is left.
    void lerAte(int linha);

    TDMBanco &m_banco;
    QString m_sql;
    QHash<QString, QVariant> m_parametros; // keys in capitals
    QStringList m_obrigatorios;

    int m_lote = 0;
    bool m_aberta = false;
    QStringList m_campos; // capitals, in the statement's order
    QHash<QString, int> m_indices;
    std::unique_ptr<Cursor> m_cursor; // while rows are left to read
    // A memo is read on its first use, hence mutable.
    mutable std::vector<Linha> m_linhas;
    mutable int m_memosLidos = 0;
    int m_atual = 0;
    bool m_eof = true;
};
