#pragma once

#include <QString>
#include <QStringList>

// Writes into a database from SQL scripts: for test fixtures and demos that
// build a playout database (this program itself never writes one).
namespace fb {

// Creates a dialect 1 database with the default character set WIN1252 at
// `database` (a file name or "host:/path") and runs the scripts in order.
void criarBanco(const QString &database, const QStringList &scripts,
                const QString &user = QStringLiteral("SYSDBA"),
                const QString &password = QString());

// Runs a script (statements separated by ";") on an existing database, in
// one writable transaction committed at the end and after each definition
// statement. Throws TErroBanco naming the failing statement.
void executarScript(const QString &database, const QString &script,
                    const QString &user = QStringLiteral("SYSDBA"),
                    const QString &password = QString());

} // namespace fb
