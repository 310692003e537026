#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace comprovante {

// The names of one run's proof set, taken before anything is written: the
// names of the first free stem (Extensoes) (the stem itself, then "_02", "_03"...,
// as the grouping numbers its outputs) are each created empty, never through
// a link and never over a name that exists in any form. Two runs writing
// into one folder at once so never take the same stem, and no proof's file
// is written wherever a link in the folder points.
//
// Each file is written under a hidden temporary name and then takes its
// reserved name. Until the reservation ends, a signal (EmAndamento.h)
// removes the set whole: the temporary files, the names not yet written and
// the files already written. Names not written are given back when the
// reservation ends.
class TReservaComprovante
{
public:
    TReservaComprovante(const QString &pasta, const QString &raiz);
    ~TReservaComprovante();
    TReservaComprovante(const TReservaComprovante &) = delete;
    TReservaComprovante &operator=(const TReservaComprovante &) = delete;

    // False when no stem could be reserved (motivo() says why); nothing is
    // then written.
    bool ok() const { return m_motivo.isEmpty(); }
    const QString &motivo() const { return m_motivo; }
    const QString &raiz() const { return m_raiz; }
    QString caminho(const QString &extensao) const;

    // Writes the file of `extensao` (one of Extensoes) through `escrever`.
    // False, with the reason, when it could not be written whole; its name
    // is then given back.
    bool Gravar(const QString &extensao, const std::function<bool(QIODevice &)> &escrever,
                QString &motivo);

private:
    void devolver(const QString &extensao);

    QString m_pasta;
    QString m_raiz;
    QString m_motivo;
    QStringList m_reservados; // extensions whose name is ours and not written
    QStringList m_gravados;   // extensions written
};

} // namespace comprovante
