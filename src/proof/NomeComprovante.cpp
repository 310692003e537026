/*
 * Joins the description and both dates into one stem, then passes the whole through
 * NomeArquivoValido, so the description is covered too.
 */
#include "proof/NomeComprovante.h"

#include "audit/ExpandeMacro.h"

namespace comprovante {

QString RaizComprovante(const QString &descricao, const QDate &de, const QDate &ate)
{
    const QString formato = QStringLiteral("dd-MM-yy");
    return NomeArquivoValido(descricao + QStringLiteral("Comprovante ") + de.toString(formato) +
                             QStringLiteral(" a ") + ate.toString(formato));
}

} // namespace comprovante
