#pragma once

#include <QStringList>
#include <QVariant>

struct TCampo;

// CSV as the program writes it: fields separated by commas, a field with a
// comma, a quote or a line break quoted with its quotes doubled.
QString CampoCsv(const QString &texto);
// The fields joined into one line, ended with "\n".
QString LinhaCsv(const QStringList &campos);

// A table value as text: dates as DD/MM/YYYY, other values as held.
QString TextoDoValor(const TCampo &campo, const QVariant &valor);
