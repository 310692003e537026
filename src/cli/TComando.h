#pragma once

#include "cli/ArgumentosCli.h"
#include "cli/OpcoesCli.h"
#include "cli/Terminal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One command of zelta-verudurar-cli: its name, what it does, its own options
// and positional arguments, and what it runs. Its help is made from them.
namespace cli {

class TComando
{
public:
    struct TPosicional
    {
        QString nome; // as the usage line shows it
        TLeitor ler;
    };

    // `descricao`: one line, for the program's list of commands; `ajuda`: what
    // its own help adds after the options. --settings is every command's.
    TComando(QString nome, QString descricao, QString ajuda, QList<TOpcao> opcoes,
             QList<TPosicional> posicionais = {});
    virtual ~TComando() = default;
    TComando(const TComando &) = delete;
    TComando &operator=(const TComando &) = delete;

    const QString &nome() const { return m_nome; }
    const QString &descricao() const { return m_descricao; }

    // Reads the arguments after the command's name into `a`; `vistas` holds
    // the options given before it. Returns a usage error naming the argument,
    // or an empty text; `ajuda` is set by -h/--help.
    QString ler(const QStringList &args, TArgumentos &a, QSet<QString> &vistas, bool &ajuda) const;

    QString textoAjuda() const;

    // Runs the command; returns the exit status. `pastaExecutavel` ends with a
    // separator.
    virtual int executar(const TArgumentos &a, const QString &pastaExecutavel,
                         TTerminal &t) const = 0;

protected:
    // What the options alone cannot say (one of two options, an option that
    // must be given); a usage error or an empty text.
    virtual QString conferir(const TArgumentos &a, const QSet<QString> &vistas) const;

private:
    QString m_nome;
    QString m_descricao;
    QString m_ajuda;
    QList<TOpcao> m_opcoes;
    QList<TPosicional> m_posicionais;
};

} // namespace cli
