#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One line of the search trace.
using TLog = std::function<void(const QString &linha)>;

// Whole-name wildcard match, without regard to letter case: "*" stands for
// any run of characters (also none), "?" for exactly one.
bool CasaMascara(const QString &nome, const QString &mascara);

// Listing order: ascending without regard to letter case (names that differ
// only in case fall back to their exact text, so the order is total).
bool VemAntes(const QString &a, const QString &b);

// Where the names of a recording folder come from.
class TFonteGravacoes
{
public:
    virtual ~TFonteGravacoes() = default;
    // Names (no folder) of the entries matching mascara, in listing order.
    // Entries whose name begins with "." are never listed; folders and hidden
    // files are. A missing folder lists nothing.
    virtual QStringList lista(const QString &mascara) const = 0;
};

// Enumerates the folder afresh on every call.
class TPastaGravacoes : public TFonteGravacoes
{
public:
    explicit TPastaGravacoes(QString pasta) : m_pasta(std::move(pasta)) {}
    QStringList lista(const QString &mascara) const override;

private:
    QString m_pasta;
};

// The folder enumerated once (for one search), answering every mask exactly
// as a fresh listing taken at that moment would. Names are kept in listing
// order, so a mask with a literal start is answered from that range alone.
class TIndicePasta : public TFonteGravacoes
{
public:
    explicit TIndicePasta(const QString &pasta);
    QStringList lista(const QString &mascara) const override;

    const QString &pasta() const { return m_pasta; }
    int tamanho() const { return int(m_entradas.size()); }

private:
    struct Entrada
    {
        QString chave; // case-folded name
        QString nome;
    };
    QString m_pasta;
    std::vector<Entrada> m_entradas;
};

// The listing of the search: the names of `fonte` matching `mascara`, each
// written to the log as " > " and the name.
QStringList CarregaListaArquivosGravadosNaVedirud(const TFonteGravacoes &fonte,
                                                  const QString &mascara, const TLog &log);

// Splits "folder/mask" (the form the window's callers use) at its last
// separator.
struct TPastaEMascara
{
    QString pasta;
    QString mascara;
};
TPastaEMascara SepararPastaEMascara(const QString &diretorio);
