#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh playout database in a temporary folder, made from the repository's
// schema (src/db/sql/schema.sql) and the test seed (tests/support/sql/seed.sql),
// opened by the embedded engine. Removed with the fixture.
class DbFixture
{
public:
    enum class Seed { Com, Sem };

    // sqlExtra runs after the schema and the seed (if any), e.g. more rows.
    explicit DbFixture(const QString &sqlExtra = QString(), Seed seed = Seed::Com);

    // The database's file name, for TDMBanco::setDatabaseName.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Runs SQL (statements separated by ";") through a writable attachment of
    // the fixture's own, committed at the end: the playout system at work.
    void executar(const QString &sql) const;

    static QString schemaSql();
    static QString seedSql();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
