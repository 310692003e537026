#pragma once

#include <QString>

#include <stdexcept>

// A database error: the engine's or the client library's text (UTF-8), or
// ours naming the offending value.
class TErroBanco : public std::runtime_error
{
public:
    explicit TErroBanco(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};
