/*
 * Reads from the playout database the materials a sweep looks for and the insertions logged as
 * played for them. Both readers hand their SQL, with a %1 where the selection goes, to prepara,
 * which writes the condition and binds its values; they then open the query, copy the rows into a
 * list and close it. The TQuery belongs to the caller and is reused, so a result still open on it
 * is lost.
 */
#include "escuta/ConsultaVarredura.h"

#include "common/TempoAritmetica.h"
#include "db/TQuery.h"

#include <QPair>
#include <QScopeGuard>

namespace escuta {

namespace {

// The statement with the materials' condition, every value a bound parameter.
void prepara(TQuery &consulta, const QString &sql, const TSelecaoVarredura &selecao)
{
    QString condicao;
    QList<QPair<QString, QString>> parametros;
    // The client counts only when no material is named; otherwise the material names alone decide.
    if (selecao.materiais.isEmpty()) {
        condicao = QStringLiteral("UPPER(CLI.CLI_NOME COLLATE WIN_PTBR) = UPPER(:CLIENTE)");
        parametros.append({QStringLiteral("CLIENTE"), selecao.cliente});
    } else {
        QStringList ou;
        // Each name gets its own parameter: two materials give :MATERIAL0 and :MATERIAL1, joined
        // by OR.
        for (int i = 0; i < selecao.materiais.size(); ++i) {
            const QString nome = QStringLiteral("MATERIAL%1").arg(i);
            ou << QStringLiteral("UPPER(MAT.MAT_NOME COLLATE WIN_PTBR) = UPPER(:%1)").arg(nome);
            parametros.append({nome, selecao.materiais[i]});
        }
        // The brackets matter because a caller's SQL may go on with AND, which binds tighter than
        // OR: without them the status and date limits would apply to the last material only.
        condicao = QLatin1Char('(') + ou.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    consulta.close();
    consulta.setSQL(sql.arg(condicao));
    // Bound after setSQL, since the parameter names come from the statement just built.
    for (const auto &[nome, valor] : parametros)
        consulta.setParam(nome, valor);
}

} // namespace

QList<TMaterialBanco> LerMateriais(TQuery &consulta, const TSelecaoVarredura &selecao)
{
    // The LEFT JOIN keeps materials without a client row, which can still be found by name.
    prepara(consulta,
            QStringLiteral("SELECT MAT.MAT_CODIGO, MAT.MAT_NOME, MAT.MAT_ARQUIVO\n"
                           "FROM TB_MATERIAIS MAT\n"
                           "LEFT JOIN TB_CLIENTES CLI ON CLI.CLI_CODIGO = MAT.CLI_CODIGO\n"
                           "WHERE %1\n"
                           "ORDER BY MAT.MAT_NOME, MAT.MAT_CODIGO"),
            selecao);
    // Closes the query on return and also when opening or reading throws.
    const auto fecha = qScopeGuard([&consulta] { consulta.close(); });
    consulta.open();
    QList<TMaterialBanco> r;
    for (consulta.first(); !consulta.eof(); consulta.next())
        r.append({consulta.field(QStringLiteral("MAT_CODIGO")).toInt(),
                  consulta.field(QStringLiteral("MAT_NOME")).toString().trimmed(),
                  consulta.field(QStringLiteral("MAT_ARQUIVO")).toString()});
    return r;
}

QList<TIrradiacaoRegistrada> LerIrradiacoesRegistradas(TQuery &consulta,
                                                       const TSelecaoVarredura &selecao)
{
    // A schedule entry points to its material by code and type together, so both take part in the
    // join. Rows come in HOR_CODIGO order, which need not be the order of airing.
    prepara(
        consulta,
        QStringLiteral("SELECT HOR.HOR_CODIGO, HOR.HOR_DATA, HOR.HOR_HORTOCADO, MAT.MAT_CODIGO\n"
                       "FROM TB_PROGCOMERCIAL PRC\n"
                       "INNER JOIN TB_HORARIOS HOR ON HOR.PRC_CODIGO = PRC.PRC_CODIGO\n"
                       "INNER JOIN TB_MATERIAIS MAT ON MAT.MAT_CODIGO = PRC.PRC_CODIGODISPOSITIVO\n"
                       "                           AND MAT.MAT_TIPO = PRC.PRC_TIPODISPOSITIVO\n"
                       "LEFT JOIN TB_CLIENTES CLI ON CLI.CLI_CODIGO = MAT.CLI_CODIGO\n"
                       "WHERE %1\n"
                       "  AND HOR.HOR_STATUS = 'T'\n"
                       "  AND HOR.HOR_DATA >= :DATAINICIAL AND HOR.HOR_DATA <= :DATAFINAL\n"
                       "ORDER BY HOR.HOR_CODIGO"),
        selecao);
    // Both ends are included: the 3rd to the 5th covers three days. The upper limit is that day's
    // midnight, so this counts on HOR_DATA carrying no time of day.
    consulta.setParam(QStringLiteral("DATAINICIAL"),
                      QDateTime(selecao.dataInicial, QTime(0, 0), Qt::UTC));
    consulta.setParam(QStringLiteral("DATAFINAL"),
                      QDateTime(selecao.dataFinal, QTime(0, 0), Qt::UTC));
    const auto fecha = qScopeGuard([&consulta] { consulta.close(); });
    consulta.open();
    QList<TIrradiacaoRegistrada> r;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        // The day and the time of airing sit in separate columns, the time as text. They are
        // joined as UTC to hold the wall clock unchanged, with no daylight saving shift when times
        // are subtracted.
        const QDate dia = consulta.field(QStringLiteral("HOR_DATA")).toDateTime().date();
        const QTime hora =
            LeHora(consulta.field(QStringLiteral("HOR_HORTOCADO")).toString()).time();
        r.append({consulta.field(QStringLiteral("HOR_CODIGO")).toInt(),
                  consulta.field(QStringLiteral("MAT_CODIGO")).toInt(),
                  QDateTime(dia, hora, Qt::UTC)});
    }
    return r;
}

} // namespace escuta
