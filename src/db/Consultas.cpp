/*
 * Builds the SQL text and named parameters of the client, contract and material lookups, without
 * running them. Each lookup starts from a fixed select, appends the search condition, then the
 * filter's conditions, then the ordering, and has instrucao pair the text with its parameters.
 * Integers from the caller only pick among fixed fragments, and ordem turns a field name into a
 * listed column or throws. The sqlInicial functions give the same kind of select with no
 * condition, and nothing is kept between calls.
 */
#include "db/Consultas.h"

#include "db/TErroBanco.h"

#include <QStringBuilder>

#include <utility>

namespace consultas {

namespace {

using Colunas = std::initializer_list<std::pair<const char *, const char *>>;

// "order by" for a grid field, from a fixed list of field -> column.
QString ordem(const QString &campoOrdem, Colunas permitidas)
{
    // No field, no clause: clients and contracts then come in whatever order the database yields.
    // materiais puts a default in first, so it never takes this path.
    if (campoOrdem.isEmpty())
        return {};
    // The text appended is the list's column, not the caller's spelling: "Cli_Codigo" matches
    // CLI_CODIGO and gives "order by Cli.CLI_CODIGO".
    for (const auto &[campo, coluna] : permitidas)
        if (campoOrdem.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            return QStringLiteral("\norder by ") + QLatin1String(coluna);
    throw TErroBanco(QStringLiteral("Coluna de ordenação inválida: %1").arg(campoOrdem));
}

// The searched column, in the Brazilian Portuguese collation (no case, no
// accents). The pattern is widened so that a text longer than the column
// finds nothing instead of failing.
QString condicaoPesquisa(const QString &coluna)
{
    // `coluna` is spliced into the SQL as it stands, so pass only names written in this code,
    // never text typed by a user.
    return QStringLiteral("upper(") % coluna %
           QStringLiteral(" collate WIN_PTBR) like upper(cast(:PESQUISA as varchar(4000)))");
}

TQuery::Instrucao instrucao(const QString &sql, const QString &pesquisa)
{
    TQuery::Instrucao i;
    i.sql = sql;
    // "azul" is bound as "%azul%". An empty search becomes "%%", which matches any text but not a
    // null: searching contracts by PI then still leaves out those whose CON_PI is null.
    i.parametros.insert(QStringLiteral("PESQUISA"), QString(u'%' + pesquisa + u'%'));
    return i;
}

// The outer join keeps clients that have no activity; their ATI_NOME is null.
const char *const kSqlClientes =
    "select Cli.*, Ati.ATI_NOME from TB_CLIENTES Cli\n"
    "left outer join TB_ATIVIDADE Ati on Cli.ATI_CODIGO = Ati.ATI_CODIGO";

// An inner join, unlike the clients' one: a contract without a matching client gives no row.
const char *const kSqlContrato = "select con.*, cli.CLI_NOME\n"
                                 "from TB_CONTRATO con\n"
                                 "inner join TB_CLIENTES cli on cli.CLI_CODIGO = con.CLI_CODIGO";

// The material with its client, activity, vignettes and contract text; at
// most one row per material (every join is on a primary key).
QString sqlMateriais(const QString &prefixoContrato)
{
    // The prefix goes inside SQL quotes, so it must hold no single quote. A material without a
    // contract takes the first branch, where joining a null number makes DSCONTRATO null. `cli` is
    // the material's own client and `ccl` the contract's; the two can differ, and the search by
    // client looks at `cli`.
    return QStringLiteral("select mat.*, cli.CLI_NOME, ati.ATI_NOME, vch.VIN_NOME as CHAMADA, "
                          "vpa.VIN_NOME as PATROCINIO,\n"
                          "case when con.CON_PI is null or con.CON_PI = '' then '") %
           prefixoContrato %
           QStringLiteral("' || con.CON_NUMERO || ' - ' || ccl.CLI_NOME\n"
                          "else '") %
           prefixoContrato %
           QStringLiteral(
               "' || con.CON_NUMERO || ' - PI: ' || con.CON_PI || ' - ' || ccl.CLI_NOME end "
               "as DSCONTRATO\n"
               "from TB_MATERIAIS mat\n"
               "left outer join TB_CLIENTES cli on cli.CLI_CODIGO = mat.CLI_CODIGO\n"
               "left outer join TB_ATIVIDADE ati on ati.ATI_CODIGO = mat.ATI_CODIGO\n"
               "left outer join TB_VINHETAS vch on vch.VIN_CODIGO = mat.VIN_CODIGOCHAMADA\n"
               "left outer join TB_VINHETAS vpa on vpa.VIN_CODIGO = mat.VIN_CODIGOPATROCINIO\n"
               "left outer join TB_CONTRATO con on con.CON_CODIGO = mat.CON_CODIGO\n"
               "left outer join TB_CLIENTES ccl on ccl.CLI_CODIGO = con.CLI_CODIGO");
}

} // namespace

QString sqlInicialClientes()
{
    return QLatin1String(kSqlClientes);
}

QString sqlInicialContrato()
{
    return QLatin1String(kSqlContrato);
}

QString sqlInicialMateriais()
{
    // Same select as the lookup in materiais, but DSCONTRATO starts with "No.: " here and with
    // "Nº: " there.
    return sqlMateriais(QStringLiteral("No.: "));
}

QStringList camposClientes()
{
    return {"CLI_CODIGO",      "CLI_NOME",
            "ATI_CODIGO",      "CLI_ENDERECO",
            "CLI_BAIRRO",      "CLI_CIDADE",
            "CLI_ESTADO",      "CLI_CGCCPF",
            "CLI_INSCRICAO",   "CLI_CEP",
            "CLI_FONE",        "CLI_FAX",
            "CLI_RAZAOSOCIAL", "CLI_EMAIL",
            "CLI_WEB",         "CLI_PESSOA",
            "CLI_CELULAR",     "CLI_ANIVDIA",
            "CLI_ANIVMES",     "CLI_STATUS",
            "ATI_NOME",        "CLI_CODIGOFINANCEIRO",
            "CLI_OBSERVACAO"};
}

QStringList camposContrato()
{
    return {"CON_CODIGO",         "CON_NUMERO", "CON_PI",       "CON_INICIO",
            "CON_TERMINO",        "CLI_CODIGO", "CON_PROPOSTO", "CON_REALIZADO",
            "CON_TIPOVEICULACAO", "CON_OBS",    "CLI_NOME",     "CON_CODIGOFINANCEIRO"};
}

// CHAMADA, PATROCINIO and DSCONTRATO are aliases given in sqlMateriais, not table columns; rename
// them in both places together.
QStringList camposMateriais()
{
    return {"MAT_CODIGO",
            "MAT_NOME",
            "MAT_TEMPO",
            "MAT_TIPO",
            "MAT_BLOQUEADO",
            "MAT_TERMINORABICHO",
            "MAT_DIARIO",
            "MAT_RABICHO",
            "MAT_TRILHARABICHO",
            "MAT_TRILHA",
            "MAT_ARQUIVO",
            "MAT_PROPOSTO",
            "MAT_REALIZADO",
            "MAT_SEGUNDOS",
            "MAT_VIGENCIA",
            "ATI_CODIGO",
            "CLI_CODIGO",
            "MAT_INICIO",
            "MAT_TERMINO",
            "CLI_NOME",
            "ATI_NOME",
            "VIN_CODIGOCHAMADA",
            "VIN_CODIGOPATROCINIO",
            "MAT_POSICAOPATROCINIO",
            "CHAMADA",
            "PATROCINIO",
            "MAT_SEGUNDOSCHAMADA",
            "MAT_SEGUNDOSPATROCINIO",
            "CON_CODIGO",
            "DSCONTRATO",
            "MAT_RODIZIO"};
}

TQuery::Instrucao clientes(const QString &pesquisa, int filtro, const QString &campoOrdem)
{
    // Indexed by FiltroCliente, so the order must follow the enum: ExCliente is 1 and gives 'E'.
    static const char *const status[] = {"C", "E", "N", "P"};
    QString sql = QLatin1String(kSqlClientes) % QStringLiteral("\nwhere ") %
                  condicaoPesquisa(QStringLiteral("Cli.CLI_NOME"));
    if (filtro >= Cliente && filtro <= PossivelCliente)
        sql += QStringLiteral("\nand Cli.CLI_STATUS = '") % QLatin1String(status[filtro]) % u'\'';
    sql += ordem(campoOrdem, {{"CLI_NOME", "Cli.CLI_NOME"},
                              {"CLI_FONE", "Cli.CLI_FONE"},
                              {"CLI_CODIGO", "Cli.CLI_CODIGO"}});
    return instrucao(sql, pesquisa);
}

TQuery::Instrucao contratos(const QString &pesquisa, int campo, int filtro,
                            const QString &campoOrdem, const QDate &hoje)
{
    static const char *const colunas[] = {"cli.CLI_NOME", "con.CON_NUMERO", "con.CON_PI"};
    // `colunas` follows the order of CampoContrato; a value outside it searches by client name.
    const int c = campo >= ContratoCliente && campo <= ContratoPI ? campo : ContratoCliente;
    QString sql = QLatin1String(kSqlContrato) % QStringLiteral("\nwhere ") %
                  condicaoPesquisa(QLatin1String(colunas[c]));
    // Type 'P' runs by date, and a contract ending today is still current. Types 'I' and 'S' run
    // by count: 9 done of 10 proposed is current, 10 of 10 is ended. The two conditions are
    // opposites, so change them as a pair.
    if (filtro == ContratoVigentes)
        sql +=
            QStringLiteral("\nand ((con.CON_TIPOVEICULACAO = 'P' and con.CON_TERMINO >= :TERMINO)"
                           "\n  or (con.CON_TIPOVEICULACAO in ('I', 'S') and con.CON_REALIZADO < "
                           "con.CON_PROPOSTO))");
    else if (filtro == ContratoEncerrados)
        sql += QStringLiteral("\nand ((con.CON_TIPOVEICULACAO = 'P' and con.CON_TERMINO < :TERMINO)"
                              "\n  or (con.CON_TIPOVEICULACAO in ('I', 'S') and con.CON_REALIZADO "
                              ">= con.CON_PROPOSTO))");
    sql += ordem(campoOrdem, {{"CON_NUMERO", "con.CON_NUMERO"},
                              {"CON_PI", "con.CON_PI"},
                              {"CLI_NOME", "cli.CLI_NOME"},
                              {"CON_CODIGO", "con.CON_CODIGO"}});
    // instrucao copies the text, so everything must be appended to `sql` before this call.
    TQuery::Instrucao i = instrucao(sql, pesquisa);
    // TERMINO is bound just for the two filters whose SQL names it, which keeps parameters and
    // text in step.
    if (filtro == ContratoVigentes || filtro == ContratoEncerrados)
        i.parametros.insert(QStringLiteral("TERMINO"), hoje);
    return i;
}

TQuery::Instrucao materiais(const QString &pesquisa, int campo, int filtro, int status,
                            const QString &campoOrdem, const QDate &hoje)
{
    static const char *const colunas[] = {"mat.MAT_NOME", "cli.CLI_NOME",    "con.CON_NUMERO",
                                          "con.CON_PI",   "mat.MAT_ARQUIVO", "ati.ATI_NOME"};
    // Values outside the range fall to the last column, the activity, not to the first as in
    // contratos. MaterialAtividade itself arrives by the same route: 5 fails the test and is
    // chosen again.
    const int c = campo >= MaterialNome && campo <= MaterialArquivo ? campo : MaterialAtividade;
    const bool vigentes = filtro == MaterialVigentes;
    QString sql = sqlMateriais(QStringLiteral("Nº: "));
    // Holds for every filter below: only rows of type 'C' are listed.
    sql += QStringLiteral("\nwhere ") % condicaoPesquisa(QLatin1String(colunas[c])) %
           QStringLiteral("\nand mat.MAT_TIPO = 'C'");

    // True for the branches that name :TERMINO. A new branch without the date must clear it, as
    // the last one does, or a parameter absent from the SQL would be bound.
    bool usaHoje = true;
    if (vigentes && status == StatusNoAr)
        // exists rather than a join and "distinct": each material once, and
        // no sort of the whole result before its first row can be read.
        sql += QStringLiteral("\nand exists (select 1 from TB_PROGCOMERCIAL prc"
                              " where prc.PRC_CODIGODISPOSITIVO = mat.MAT_CODIGO"
                              " and prc.PRC_TIPODISPOSITIVO = mat.MAT_TIPO"
                              " and prc.PRC_DATAFINAL >= :TERMINO)");
    else if (vigentes && status == StatusForaDoAr)
        // not exists rather than "not in": a schedule row with a null device
        // code must not hide every material.
        sql += QStringLiteral("\nand not exists (select 1 from TB_PROGCOMERCIAL fora"
                              " where fora.PRC_CODIGODISPOSITIVO = mat.MAT_CODIGO"
                              " and fora.PRC_DATAFINAL >= :TERMINO)");
    else if (vigentes)
        sql += QStringLiteral(
            "\nand mat.MAT_BLOQUEADO = 'N'"
            "\nand ((mat.MAT_VIGENCIA = 'P' and mat.MAT_TERMINO >= :TERMINO)"
            "\n  or (mat.MAT_VIGENCIA in ('I', 'S') and mat.MAT_REALIZADO < mat.MAT_PROPOSTO))");
    else if (filtro == MaterialEncerrados)
        sql += QStringLiteral(
            "\nand ((mat.MAT_VIGENCIA = 'P' and mat.MAT_TERMINO < :TERMINO)"
            "\n  or (mat.MAT_VIGENCIA in ('I', 'S') and mat.MAT_REALIZADO >= mat.MAT_PROPOSTO))");
    else {
        // MaterialTodos and unknown filters pass through here with no further condition, so they
        // list blocked materials too.
        usaHoje = false;
        if (filtro == MaterialBloqueados)
            sql += QStringLiteral("\nand mat.MAT_BLOQUEADO = 'S'");
        else if (filtro == MaterialRodizios)
            sql += QStringLiteral("\nand mat.MAT_RODIZIO = 'S'");
    }
    // Unordered, by code: the order the rows always came in, read along the
    // primary key.
    sql += ordem(campoOrdem.isEmpty() ? QStringLiteral("MAT_CODIGO") : campoOrdem,
                 {{"MAT_NOME", "mat.MAT_NOME"},
                  {"MAT_TEMPO", "mat.MAT_TEMPO"},
                  {"MAT_CODIGO", "mat.MAT_CODIGO"}});
    TQuery::Instrucao i = instrucao(sql, pesquisa);
    if (usaHoje)
        i.parametros.insert(QStringLiteral("TERMINO"), hoje);
    return i;
}

// Builds in C++ the text that sqlMateriais builds in SQL for DSCONTRATO with the "Nº: " prefix; a
// change of format belongs in both. A missing client name still leaves the closing " - ", where
// the SQL would give null.
QString textoContrato(const QString &numero, const QString &pi, const QString &cliente)
{
    QString texto = QStringLiteral("Nº: ") + numero;
    if (!pi.isEmpty())
        texto += QStringLiteral(" - PI: ") + pi;
    return texto + QStringLiteral(" - ") + cliente;
}

} // namespace consultas
