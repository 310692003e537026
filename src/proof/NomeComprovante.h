#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The names of one run's proof set: one stem, six extensions.
namespace comprovante {

// The files of a set, in the order they are written: the documents, the
// SHA-256 list, its signature and the public key that checks it.
inline const QStringList Extensoes{QStringLiteral(".pdf"),        QStringLiteral(".html"),
                                   QStringLiteral(".csv"),        QStringLiteral(".sha256"),
                                   QStringLiteral(".sha256.sig"), QStringLiteral(".pub.pem")};

// "<description>Comprovante dd-mm-yy a dd-mm-yy", as a file name can carry
// it (the clips' rule: characters a name cannot hold become "-").
QString RaizComprovante(const QString &descricao, const QDate &de, const QDate &ate);

} // namespace comprovante
