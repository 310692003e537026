#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The names of one run's proof set: one stem, four extensions.
namespace comprovante {

// The four files of a set, in the order they are written.
inline const QStringList Extensoes{QStringLiteral(".pdf"), QStringLiteral(".html"),
                                   QStringLiteral(".csv"), QStringLiteral(".sha256")};

// "<description>Comprovante dd-mm-yy a dd-mm-yy", as a file name can carry
// it (the clips' rule: characters a name cannot hold become "-").
QString RaizComprovante(const QString &descricao, const QDate &de, const QDate &ate);

// The stem itself when no file of its set exists in `pasta`, else the stem
// with "_02", "_03"... (as the grouping numbers its outputs), so that no
// run replaces another's proof.
QString RaizLivre(const QString &pasta, const QString &raiz);

} // namespace comprovante
