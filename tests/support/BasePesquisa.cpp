/*
 * Builds SQL text and a settings file for the search tests; nothing here runs the SQL. The script
 * grows in layers: cadastro() gives the base rows, insercao() formats one played insertion, and
 * sql() joins both in that order so that each insertion follows the schedule entry it names. The
 * functions share no state, so the same arguments give the same text.
 */
#include "support/BasePesquisa.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace basepesquisa {

QString cadastro()
{
    // Schedule entry n points at material n through PRC_CODIGODISPOSITIVO, so the codes of the two
    // tables must change together. Rows come after the ones whose codes they use. The doubled
    // quote in 'Loja d''Azul' is SQL's escape for a single one.
    return QStringLiteral(R"(
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (1, 'João Calçados', 'C');
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (2, 'JOAO CALCADOS', 'C');
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (3, 'Loja d''Azul', 'C');
insert into TB_CONTRATO (CON_CODIGO, CON_NUMERO, CLI_CODIGO, CON_TIPOVEICULACAO) values (10, '100', 1, 'P');
insert into TB_CONTRATO (CON_CODIGO, CON_NUMERO, CLI_CODIGO, CON_TIPOVEICULACAO) values (11, '110', 3, 'P');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (1, 'Calçados Verão', '00:30', 'C', 1, 10);
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (2, 'Calçados Sem Contrato', '00:30', 'C', 1, null);
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (3, 'Promo Duplicada', '00:45', 'C', 2, null);
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (4, 'Azul Promo', '00:20', 'C', 3, 11);
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (5, 'Vinheta', '00:10', 'V', 1, 10);
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (1, 1, 'C', '31-DEC-2016');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (2, 2, 'C', '31-DEC-2016');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (3, 3, 'C', '31-DEC-2016');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (4, 4, 'C', '31-DEC-2016');
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (5, 5, 'C', '31-DEC-2016');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO, CON_CODIGO) values (6, 'Tempo Torto', 'abc', 'C', 3, 11);
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (6, 6, 'C', '31-DEC-2016');
)");
}

QString sql()
{
    // Where the last argument is left out the insertion belongs to schedule entry 1. Insertion 4
    // is spelled out because insercao() writes status 'T' and this row needs 'N'.
    return cadastro() + insercao(1, "01-MAR-2016", "14:05", "14:05:10") +
           insercao(2, "01-MAR-2016", "09:00", "09:00:40", 2)
           // HOR_DATA with a time of day: still ordered by its day, then its break.
           + insercao(3, "02-MAR-2016 10:00", "08:00", "08:00:20") +
           QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, "
                          "HOR_HORTOCADO, HOR_STATUS) values (4, 1, '01-MAR-2016', '16:00', "
                          "'16:00:05', 'N');\n") +
           insercao(5, "01-MAR-2016", "12:00", "12:00:00", 3) +
           insercao(6, "01-MAR-2016", "11:00", "11:00:30", 4) +
           insercao(7, "02-MAR-2016", "09:00", "09:00:10", 2)
           // A vignette scheduled as a commercial: no material, no client.
           + insercao(8, "01-MAR-2016", "13:00", "13:00:00", 5);
}

QString insercao(int codigo, const QString &data, const QString &horaBreak, const QString &tocado,
                 int prcCodigo)
{
    // The two numbers fill %1 and %2 first, then the three texts go in together, so a percent sign
    // in one is not taken for a marker. The texts are not escaped and must hold no single quote.
    // The closing semicolon and newline let results be joined.
    return QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, "
                          "HOR_HORTOCADO, HOR_STATUS) values (%1, %2, '%3', '%4', '%5', 'T');\n")
        .arg(codigo)
        .arg(prcCodigo)
        .arg(data, horaBreak, tocado);
}

void escreveConfiguracao(const QString &pastaExe, const QString &gravacoes, const QString &banco)
{
    // The folder must already exist, as opening a file does not create it; a settings file already
    // there is replaced.
    QFile ini(QDir(pastaExe).filePath(QStringLiteral("ZeltaVedirudZevevurez.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + ini.fileName().toStdString());
    // Both paths are filled in by one call, so a path that contains "%2" stays as it is.
    ini.write(QStringLiteral("[GERAL]\nPasta Origem=%1\nFator Precisao=10\n[BANCO]\nCaminho=%2\n")
                  .arg(gravacoes, banco)
                  .toUtf8());
}

} // namespace basepesquisa
