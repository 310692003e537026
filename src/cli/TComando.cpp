/*
 * Gives the commands their shared argument reading and help text, both driven by the same option
 * list. ler works in stages, options, then positionals in order, then the conferir hook, and stops
 * at the first error, so conferir sees only arguments that were read without one.
 */
#include "cli/TComando.h"

namespace cli {

TComando::TComando(QString nome, QString descricao, QString ajuda, QList<TOpcao> opcoes,
                   QList<TPosicional> posicionais)
    : m_nome(std::move(nome)), m_descricao(std::move(descricao)), m_ajuda(std::move(ajuda)),
      m_opcoes(std::move(opcoes)), m_posicionais(std::move(posicionais))
{
    // Appended here so that ler and textoAjuda both know it without each command listing it.
    m_opcoes.append(OpcaoConfiguracao());
}

QString TComando::ler(const QStringList &args, TArgumentos &a, QSet<QString> &vistas,
                      bool &ajuda) const
{
    const TOpcoesLidas lidas =
        LerOpcoes(args, m_opcoes, false, QStringLiteral("opção desconhecida para este comando: %1"),
                  a, vistas);
    ajuda = lidas.ajuda;
    // Help returns before the later checks, so it works even when a required argument is absent.
    if (ajuda || !lidas.erro.isEmpty())
        return lidas.erro;
    for (int i = 0; i < lidas.posicionais.size(); ++i) {
        // Surplus positionals fail here; a missing one goes unnoticed, so a command that needs it
        // must check in conferir.
        if (i >= m_posicionais.size())
            return QStringLiteral("argumento inesperado: %1").arg(lidas.posicionais[i]);
        const QString erro = m_posicionais[i].ler(a, lidas.posicionais[i]);
        if (!erro.isEmpty())
            return erro;
    }
    return conferir(a, vistas);
}

QString TComando::conferir(const TArgumentos &, const QSet<QString> &) const
{
    return {};
}

QString TComando::textoAjuda() const
{
    QString uso =
        QStringLiteral("zelta-verudurar-cli [--settings ARQUIVO] %1 [opções]").arg(m_nome);
    for (const TPosicional &p : m_posicionais)
        uso += u' ' + p.nome;
    return QStringLiteral("Uso:\n  %1\n\n%2.\n\nOpções:\n%3\n%4")
        .arg(uso, m_descricao, TextoOpcoes(m_opcoes), m_ajuda);
}

} // namespace cli
