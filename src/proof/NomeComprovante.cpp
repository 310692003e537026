#include "proof/NomeComprovante.h"

#include "audit/ExpandeMacro.h"

#include <QDir>
#include <QFileInfo>

namespace comprovante {

QString RaizComprovante(const QString &descricao, const QDate &de, const QDate &ate)
{
    const QString formato = QStringLiteral("dd-MM-yy");
    return NomeArquivoValido(descricao + QStringLiteral("Comprovante ") + de.toString(formato) +
                             QStringLiteral(" a ") + ate.toString(formato));
}

QString RaizLivre(const QString &pasta, const QString &raiz)
{
    const QDir dir(pasta);
    const auto livre = [&](const QString &candidata) {
        for (const QString &ext : Extensoes)
            if (QFileInfo::exists(dir.filePath(candidata + ext)))
                return false;
        return true;
    };
    if (livre(raiz))
        return raiz;
    for (int n = 2;; ++n) {
        const QString candidata = raiz + QStringLiteral("_%1").arg(n, 2, 10, QLatin1Char('0'));
        if (livre(candidata))
            return candidata;
    }
}

} // namespace comprovante
