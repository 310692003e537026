#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows-1252, the code page of the station's database and settings files.
namespace win1252 {

QString decode(const QByteArray &bytes);

// std::nullopt when the text holds a character that Windows-1252 lacks:
// such a text is never turned into other characters.
std::optional<QByteArray> encode(const QString &text);

} // namespace win1252
