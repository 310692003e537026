#pragma once

#include <QString>
#include <QStringList>

// A statement with named parameters (":NAME") turned into the engine's
// positional form ("?"), and the names in the order of their markers.
// Quoted texts, quoted names and comments are left alone; a trailing ";" is
// dropped (the engine refuses it).
struct SqlParametros
{
    QString texto;
    QStringList nomes; // capitals; a name used twice appears twice
};

SqlParametros converterParametros(const QString &sql);

// The statements of a script separated by ";" (outside quotes and comments),
// leaving out those that hold only comments.
QStringList dividirInstrucoes(const QString &script);
