/*
 * Runs one fixed query through a borrowed TQuery and copies the name into a QString before closing
 * it, so the result outlives the cursor.
 */
#include "db/NomeRadio.h"

#include "db/TQuery.h"

QString LerNomeRadio(TQuery &consulta)
{
    consulta.close();
    consulta.setSQL(QStringLiteral("SELECT E.EMP_NOME FROM TB_EMPRESA E WHERE E.EMP_CODIGO = 1;"));
    consulta.open();
    const QString nome = consulta.recordCount() > 0
                             ? consulta.field(QStringLiteral("EMP_NOME")).toString()
                             : QString();
    consulta.close();
    return nome;
}
