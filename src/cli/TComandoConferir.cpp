/*
 * Declares the verify command, which takes its list as a positional argument and runs without
 * loading an environment.
 */
#include "cli/TComandoConferir.h"

#include "cli/ComandosCli.h"

namespace cli {

TComandoConferir::TComandoConferir()
    : TComando(QStringLiteral("verify"),
               QStringLiteral("Confere os arquivos que a lista SHA-256 de um comprovante nomeia"),
               QStringLiteral(
                   "Não usa configuração nem banco de dados. Saída: 0 todos conferem; 1 algum\n"
                   "arquivo alterado ou ausente; 2 lista ilegível ou malformada.\n"),
               {}, {{QStringLiteral("ARQUIVO.sha256"), [](TArgumentos &a, const QString &v) {
                         // The empty text returned tells ler the argument was accepted; whether
                         // the path can be read is not checked here.
                         a.lista = v;
                         return QString();
                     }}})
{
}

QString TComandoConferir::conferir(const TArgumentos &a, const QSet<QString> &) const
{
    // ler does not report a missing positional, so it is caught here, as is an empty one.
    if (a.lista.isEmpty())
        return QStringLiteral("verify precisa do arquivo .sha256");
    return {};
}

int TComandoConferir::executar(const TArgumentos &a, const QString &, TTerminal &t) const
{
    return RodarConferencia(a, t);
}

} // namespace cli
