#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// A settings file that cannot be read or written; the message names the file.
class TErroINI : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A classic INI file: "[Section]" lines open sections, "Key=Value" lines hold
// values; section and key names match without regard to case. Every read looks
// at the file as it is on disk now (another program's edits are seen at the
// next read; a deleted file reads as empty), and every write reaches the disk at
// once through a temporary file renamed over the old one, so a failure never
// leaves a half-written file. Lines, comments, keys and sections the program
// does not know are kept as they are.
//
// Encoding: a new file is written in Windows-1252; an existing file is read as
// UTF-8 when it is valid UTF-8 with non-ASCII text (or carries a BOM), else as
// Windows-1252, and a write keeps that encoding and the file's line endings.
class IniFile
{
public:
    // Longest value a read returns, in characters.
    static constexpr int TamanhoMaximoValor = 2047;

    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    // The value without blanks at its ends, cut to TamanhoMaximoValor
    // characters; def when the section or key is absent.
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // def also when the value is not a whole number.
    int readInteger(const QString &section, const QString &key, int def) const;

    // Throw TErroINI naming the file when it cannot be written, is read-only,
    // or the value cannot be stored (a line break, or a character the file's
    // code page lacks).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    enum class Codificacao { Windows1252, Utf8, Utf8ComBom };

private:
    struct Conteudo
    {
        QStringList linhas;
        Codificacao codificacao = Codificacao::Windows1252;
        QString fimDeLinha;
    };

    Conteudo ler() const;
    void gravar(const Conteudo &conteudo) const;
    [[noreturn]] void falhaGravacao(const QString &motivo) const;

    QString m_fileName;
};
