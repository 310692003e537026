/*
 * Creates a database file in a temporary folder from up to three scripts: schema, optional seed
 * and the caller's extra SQL. A failure to read a script or make the folder throws, so no
 * half-built fixture reaches a test. Later changes go through executar() on the same file.
 */
#include "support/DbFixture.h"

#include "db/ScriptSql.h"

#include <QFile>

#include <stdexcept>

namespace {

QString lerArquivo(const QString &relativo)
{
    // A ZELTA_SOURCE_DIR set at run time wins over the path compiled in.
    const QString raiz = qEnvironmentVariable("ZELTA_SOURCE_DIR", QStringLiteral(ZELTA_SOURCE_DIR));
    QFile arquivo(raiz + u'/' + relativo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + arquivo.fileName().toStdString());
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace

QString DbFixture::schemaSql()
{
    return lerArquivo(QStringLiteral("src/db/sql/schema.sql"));
}

QString DbFixture::seedSql()
{
    return lerArquivo(QStringLiteral("tests/support/sql/seed.sql"));
}

DbFixture::DbFixture(const QString &sqlExtra, Seed seed)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("ZELTADB.FDB"));
    QStringList scripts{schemaSql()};
    if (seed == Seed::Com)
        scripts.append(seedSql());
    if (!sqlExtra.isEmpty())
        scripts.append(sqlExtra);
    fb::criarBanco(m_path, scripts);
}

void DbFixture::executar(const QString &sql) const
{
    fb::executarScript(m_path, sql);
}
