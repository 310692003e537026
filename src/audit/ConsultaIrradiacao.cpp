/*
 * Turns the user's selection into one SELECT and copies the resulting rows into an in-memory
 * table. MontarConsultaIrradiacao only builds: each optional condition is added together with its
 * parameter, so the list holds just the names the text uses. CarregarIrradiacoes runs that
 * statement on the caller's query and leaves the table on its first row, with scope guards that
 * close the query and release the table on errors as well.
 */
#include "audit/ConsultaIrradiacao.h"

#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "db/TQuery.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>
#include <QTime>

namespace {

QDateTime inicioDoDia(const QDate &dia)
{
    // UTC has no clock changes, so midnight exists on every day; in local time, a day whose clock
    // jumps forward at 00:00 has none.
    return QDateTime(dia, QTime(0, 0), Qt::UTC);
}

} // namespace

TConsultaIrradiacao MontarConsultaIrradiacao(const TFiltroIrradiacao &filtro)
{
    TConsultaIrradiacao c;
    // These conditions go inside the inner SELECT. The client one also drops rows that the LEFT
    // JOINs leave without a material or a client, since a null name equals nothing.
    QStringList condicoes;
    // The stored name under WIN_PTBR: case and accents do not tell clients apart.
    condicoes << QStringLiteral("UPPER(CLI.CLI_NOME COLLATE WIN_PTBR) = UPPER(:CLIENTE)");
    c.parametros.append({QStringLiteral("CLIENTE"), filtro.cliente});
    if (filtro.dataInicial.isValid()) {
        condicoes << QStringLiteral("HOR.HOR_DATA >= :DATAINICIAL");
        c.parametros.append({QStringLiteral("DATAINICIAL"), inicioDoDia(filtro.dataInicial)});
    }
    if (filtro.dataFinal.isValid()) {
        // The bound is the first instant of the last day: a row at 00:00 passes, one at 08:00 that
        // day does not.
        condicoes << QStringLiteral("HOR.HOR_DATA <= :DATAFINAL");
        c.parametros.append({QStringLiteral("DATAFINAL"), inicioDoDia(filtro.dataFinal)});
    }
    condicoes << QStringLiteral("HOR.HOR_STATUS = 'T'");
    if (!filtro.codContrato.isEmpty()) {
        condicoes << QStringLiteral("CON.CON_CODIGO = :CONTRATO");
        c.parametros.append({QStringLiteral("CONTRATO"), filtro.codContrato});
    }

    // Kept apart from the other conditions because NomeMaterial is an alias of the inner SELECT
    // and can be tested only outside it.
    QString filtroMaterial;
    if (!filtro.material.isEmpty()) {
        filtroMaterial = QStringLiteral("WHERE UPPER(IRR.NomeMaterial) = UPPER(:MATERIAL)\n");
        c.parametros.append({QStringLiteral("MATERIAL"), filtro.material});
    }

    // In dialect 1 a DATE holds a time of day and CAST(... AS DATE) keeps it,
    // so the day is ordered by its year, month and day.
    c.sql = QStringLiteral(
                "SELECT DISTINCT IRR.HOR_CODIGO, IRR.HOR_BREAK, IRR.PRC_CODIGO, IRR.HOR_DATA,\n"
                "       IRR.COM_TEMPO, IRR.HOR_HORTOCADO, IRR.CLI_NOME\n"
                "FROM (SELECT DISTINCT HOR.*, MAT.MAT_NOME AS NomeMaterial, CLI.CLI_NOME,\n"
                "             MAT.MAT_TEMPO AS COM_TEMPO\n"
                "      FROM TB_PROGCOMERCIAL PRC\n"
                "      INNER JOIN TB_HORARIOS HOR ON HOR.PRC_CODIGO = PRC.PRC_CODIGO\n"
                "      LEFT JOIN TB_MATERIAIS MAT ON MAT.MAT_CODIGO = PRC.PRC_CODIGODISPOSITIVO\n"
                "                                AND MAT.MAT_TIPO = PRC.PRC_TIPODISPOSITIVO\n"
                "      LEFT JOIN TB_CLIENTES CLI ON CLI.CLI_CODIGO = MAT.CLI_CODIGO\n"
                "      LEFT JOIN TB_CONTRATO CON ON CON.CON_CODIGO = MAT.CON_CODIGO\n"
                "      WHERE %1) IRR\n"
                "%2"
                "ORDER BY IRR.CLI_NOME, EXTRACT(YEAR FROM IRR.HOR_DATA),\n"
                "         EXTRACT(MONTH FROM IRR.HOR_DATA), EXTRACT(DAY FROM IRR.HOR_DATA),\n"
                "         IRR.HOR_BREAK")
                .arg(condicoes.join(QStringLiteral("\n        AND ")), filtroMaterial);
    return c;
}

int CarregarIrradiacoes(TQuery &consulta, const TFiltroIrradiacao &filtro, TMemTable &tabela)
{
    const TConsultaIrradiacao c = MontarConsultaIrradiacao(filtro);
    consulta.close();
    consulta.setSQL(c.sql);
    for (const auto &[nome, valor] : c.parametros)
        consulta.setParam(nome, valor);

    tabela.clear();
    // Set up before open(), so the query is closed even when open() throws.
    const auto fecha = qScopeGuard([&consulta] { consulta.close(); });
    consulta.open();
    // The grid hears of the rows once, not row by row.
    tabela.desabilitarControles();
    // This runs as the function returns, after first() below, so the controls come back to a table
    // already on its first row.
    const auto solta = qScopeGuard([&tabela] { tabela.habilitarControles(); });
    // Each name addresses both the query's column and the table's field, so it has to exist in
    // both.
    const QList<QString> campos = relirradiacao::camposDaConsulta();
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        const int linha = tabela.append();
        for (const QString &campo : campos)
            tabela.setValor(linha, campo, consulta.field(campo));
    }
    tabela.first();
    return tabela.count();
}
