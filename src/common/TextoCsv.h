#pragma once

#include <QStringList>
#include <QVariant>

// CSV as the program writes it: fields separated by commas, a field with a
// comma, a quote or a line break quoted with its quotes doubled. A field a
// spreadsheet would run as a formula (one that begins with "=", "+", "-",
// "@", a tab or a carriage return: a client named =HYPERLINK(...)) gets an
// apostrophe before it, so that it shows as the text it is; a plain number
// ("-1234", "0.97") is no formula and stays a number.
QString CampoCsv(const QString &texto);
// The fields joined into one line, ended with "\n".
QString LinhaCsv(const QStringList &campos);

// A table value as text: dates (a value of a date type, null included) as
// DD/MM/YYYY, other values as held.
QString TextoDoValor(const QVariant &valor);
