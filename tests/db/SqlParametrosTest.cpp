/*
 * Checks the two functions that take SQL text apart: one turns named markers into positional ones,
 * the other cuts a script into statements. Both must recognise quotes and comments, where a colon
 * or a semicolon is plain text.
 */
#include "db/SqlParametros.h"

#include <gtest/gtest.h>

TEST(SqlParametros, NamedMarkersBecomePositionalOutsideQuotesAndComments)
{
    struct Caso
    {
        const char *sql;
        const char *texto;
        QStringList nomes;
    };
    // Names come back in upper case, one for each question mark and in the same order. In the
    // third case the newline ends the comment, so only the two markers after it count, and TERMINO
    // is listed twice because each position needs its own value. A closing semicolon and the
    // blanks around it are dropped.
    const Caso casos[] = {
        {"select * from T where A = :Cod and B like :pesquisa",
         "select * from T where A = ? and B like ?",
         {"COD", "PESQUISA"}},
        {"select 'Nº: ' || X from T where Y = :y;", "select 'Nº: ' || X from T where Y = ?", {"Y"}},
        {"select ':nao', \":nome\" from T -- :comentario\nwhere Z = :TERMINO or W < :Termino",
         "select ':nao', \":nome\" from T -- :comentario\nwhere Z = ? or W < ?",
         {"TERMINO", "TERMINO"}},
        {"select 'it''s :x' /* :y */ from T ; ", "select 'it''s :x' /* :y */ from T", {}},
    };
    for (const Caso &c : casos) {
        const SqlParametros r = converterParametros(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.texto, QString::fromUtf8(c.texto)) << c.sql;
        EXPECT_EQ(r.nomes, c.nomes) << c.sql;
    }
}

TEST(SqlParametros, ScriptSplitsOnSemicolonsOutsideQuotesAndSkipsCommentOnlyParts)
{
    const QString script = QStringLiteral("-- header; with a semicolon\n"
                                          "create table T (A varchar(10));\n"
                                          "insert into T values ('a;b');\n"
                                          "/* only; a comment */;\n"
                                          "insert into T values ('c')");
    // A comment before a statement stays with it, a part holding only a comment gives no entry,
    // and the last statement needs no semicolon.
    EXPECT_EQ(
        dividirInstrucoes(script),
        (QStringList{QStringLiteral("-- header; with a semicolon\ncreate table T (A varchar(10))"),
                     QStringLiteral("insert into T values ('a;b')"),
                     QStringLiteral("insert into T values ('c')")}));
}
