/*
 * Scans SQL text for two uses: turning named parameters into positional markers and cutting a
 * script at its semicolons. Both loops ask fimDeTrecho whether a quoted text or comment opens at
 * the current index and jump past it whole, so a colon or semicolon inside is not taken as syntax.
 * An unclosed quote or block comment runs to the end of the text.
 */
#include "db/SqlParametros.h"

namespace {

bool inicioDeNome(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool parteDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past a quoted text that opens at i (the quote is doubled inside).
qsizetype fimDeAspas(const QString &sql, qsizetype i)
{
    const QChar aspa = sql.at(i);
    for (++i; i < sql.size(); ++i) {
        if (sql.at(i) != aspa)
            continue;
        // A doubled quote is skipped as a pair: for 'a''b' opening at 0, the pair at 2 and 3 is
        // passed and the result is 6.
        if (i + 1 < sql.size() && sql.at(i + 1) == aspa)
            ++i;
        else
            return i + 1;
    }
    return sql.size();
}

// Index just past the quoted text or comment that opens at i; i when none does.
qsizetype fimDeTrecho(const QString &sql, qsizetype i)
{
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return fimDeAspas(sql, i);
    if (sql.mid(i, 2) == QLatin1String("--")) {
        const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
        // The line break itself is left for the caller, which treats it as an ordinary blank.
        return fim < 0 ? sql.size() : fim;
    }
    if (sql.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
        return fim < 0 ? sql.size() : fim + 2;
    }
    return i;
}

} // namespace

SqlParametros converterParametros(const QString &sql)
{
    SqlParametros r;
    r.texto.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        qsizetype fim = fimDeTrecho(sql, i);
        if (fim == i && sql.at(i) == QLatin1Char(':') && i + 1 < sql.size() &&
            inicioDeNome(sql.at(i + 1))) {
            fim = i + 2;
            while (fim < sql.size() && parteDeNome(sql.at(fim)))
                ++fim;
            // In "X = :cod;" the colon is at 4 and fim stops at 8, so mid(5, 3) yields COD.
            r.nomes.append(sql.mid(i + 1, fim - i - 1).toUpper());
            r.texto.append(QLatin1Char('?'));
            i = fim;
            continue;
        }
        // Outside quotes and comments fim equals i; moving at least one character keeps the loop
        // from standing still.
        fim = qMax(fim, i + 1);
        r.texto.append(QStringView(sql).mid(i, fim - i));
        i = fim;
    }
    while (!r.texto.isEmpty() && (r.texto.back().isSpace() || r.texto.back() == QLatin1Char(';')))
        r.texto.chop(1);
    return r;
}

QStringList dividirInstrucoes(const QString &script)
{
    QStringList instrucoes;
    qsizetype inicio = 0;
    bool temCodigo = false; // something besides blanks and comments
    // The end of the script counts as a final ";", so i must reach size() and the last statement
    // needs no separator.
    for (qsizetype i = 0; i <= script.size();) {
        if (i == script.size() || script.at(i) == QLatin1Char(';')) {
            if (temCodigo)
                instrucoes.append(script.mid(inicio, i - inicio).trimmed());
            temCodigo = false;
            inicio = ++i;
            continue;
        }
        const QChar c = script.at(i);
        const qsizetype fim = fimDeTrecho(script, i);
        // A quoted text counts as code, a comment does not.
        const bool comentario = fim > i && c != QLatin1Char('\'') && c != QLatin1Char('"');
        temCodigo = temCodigo || (!comentario && !c.isSpace());
        i = qMax(fim, i + 1);
    }
    return instrucoes;
}
