#pragma once

#include "db/TErroBanco.h"
#include "db/TQuery.h"

#include <QString>

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

// Data module: the connection to the playout database, its one read-only
// transaction (read committed, record version, no wait; started by the first
// query and kept for the program's life, so every query sees what the
// playout system has committed) and the three lookup queries.
// A plain file name opens the file with the embedded engine; "host:/path"
// reaches a server. The password is never logged or shown.
class TDMBanco
{
public:
    TDMBanco();
    ~TDMBanco();
    TDMBanco(const TDMBanco &) = delete;
    TDMBanco &operator=(const TDMBanco &) = delete;

    void setDatabaseName(const QString &name) { m_database = name; }
    QString databaseName() const { return m_database; }
    void setAccount(const QString &user, const QString &password);
    QString user() const { return m_user; }

    // Throws TErroBanco with the engine's or client library's text.
    void connect();
    bool connected() const;
    // Ends the transaction and the connection (an embedded database file is
    // then free for other programs); the next query connects again. Closes
    // the lookup queries; any other query must be closed first.
    void disconnect();

    // For TQuery: the open connection and the transaction (started here on
    // first use). Both connect first when needed.
    Firebird::IAttachment *attachment();
    Firebird::ITransaction *transacao();

    // Lookup queries: Q_Clientes (client lookup), Q_Contrato (contract
    // lookup), Q_Materiais (material lookup), each with its initial
    // statement and its fixed fields, read in portions of a screenful (their
    // grids ask for more as they scroll; memos are read when asked for).
    TQuery Q_Clientes;
    TQuery Q_Contrato;
    TQuery Q_Materiais;

    // Code of the client last chosen on the audit page.
    int CodCliente = 0;

private:
    struct Conexao;
    std::unique_ptr<Conexao> m_conexao;
    QString m_database;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
};
