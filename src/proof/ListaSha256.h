#pragma once

#include "proof/Assinatura.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// SHA-256 lists in the format `sha256sum -c` reads: "<64 hex>  <name>" per
// line, names relative to the list's folder, UTF-8. A name holding a
// backslash or a line break is written as sha256sum does: the line starts
// with "\" and those characters are escaped.
namespace sha256 {

// A list is read line by line within these bounds (a proof's list has one
// line of about 150 bytes per clip), so that no list can take the memory.
inline constexpr qint64 TamanhoMaximoLista = 16 * 1024 * 1024;
inline constexpr int LinhasMaximas = 100000;
inline constexpr int LinhaMaxima = 4096; // bytes

// Lower-case hex of the SHA-256 of `nome` under `pasta`, read in blocks;
// nullopt when it is not a regular file whose path stays inside the folder
// (confinado::AbrirParaLer) or cannot be read.
std::optional<QByteArray> DoArquivo(const QString &pasta, const QString &nome);
// The same, confined to the file's own folder.
std::optional<QByteArray> DoArquivo(const QString &caminho);
// Lower-case hex of the SHA-256 of `dados`.
QByteArray DosBytes(QByteArrayView dados);

struct TItem
{
    QByteArray hash; // 64 lower-case hex digits
    QString nome;
};

QString Linha(const TItem &item);

// The items of a list, or nullopt with `erro` set: not a regular file,
// unreadable, empty, beyond the bounds above, or a line that is not
// "<64 hex> <space or *><name>" (named by its number). A name that leaves
// the folder (absolute, or with "..") is refused too.
std::optional<QList<TItem>> Ler(const QString &arquivoLista, QString &erro);

struct TConferencia
{
    QString erro;                        // not empty: the list itself could not be used
    int conferidos = 0;                  // files that match
    QStringList alterados;               // names whose content changed
    QStringList ausentes;                // names missing or unreadable
    assinatura::TConferencia assinatura; // of the list itself, when it is signed
    bool ok() const
    {
        return erro.isEmpty() && alterados.isEmpty() && ausentes.isEmpty() &&
               (!assinatura.assinada || assinatura.valida);
    }
    // One line per changed or missing file, naming it, then "Assinatura
    // inválida: ..." and the key's fingerprint when the signature fails.
    QStringList linhasFalha() const;
    // "Assinatura válida, da chave <fingerprint>" for a list whose signature
    // matches; empty otherwise.
    QString linhaAssinatura() const;
    // "N de M arquivos conferem com a lista LIST".
    QString resumo(const QString &arquivoLista) const;
};

// Checks every file of the list against its hash, reading the list as it
// goes, and the list against its signature when LIST.sig is there. Only regular files whose real
// path stays inside the list's folder are read; any other name is missing.
TConferencia Conferir(const QString &arquivoLista);

} // namespace sha256
