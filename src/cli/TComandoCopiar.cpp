/*
 * Declares the copy command, whose recordings go either to a named folder or to the temporary one.
 * conferir enforces that choice before executar loads the environment and passes the request to
 * RodarCopia.
 */
#include "cli/TComandoCopiar.h"

#include "cli/ComandosCli.h"

namespace cli {

// Here --to names the target folder; the period ends with --until.
TComandoCopiar::TComandoCopiar()
    : TComando(
          QStringLiteral("copy"), QStringLiteral("Copia as gravações das irradiações da seleção"),
          QStringLiteral(
              "Aqui --to nomeia a pasta: o fim do período vai em --until. Saída: 0 feito;\n"
              "1 alguma cópia falhou; 2 erro de uso ou de validação.\n"),
          OpcoesSelecao() +
              QList<TOpcao>{
                  OpcaoFimSelecao(QStringLiteral("until")),
                  OpcaoTexto(QStringLiteral("to"), QStringLiteral("PASTA"),
                             QStringLiteral("copia a gravação de cada irradiação para esta pasta,\n"
                                            "criada quando falta"),
                             &TArgumentos::destino),
                  OpcaoFlag(QStringLiteral("temp"),
                            QStringLiteral("copia as gravações antes, da e depois de cada\n"
                                           "irradiação para Temp, ao lado do programa"),
                            &TArgumentos::temporaria)})
{
}

QString TComandoCopiar::conferir(const TArgumentos &a, const QSet<QString> &) const
{
    // The two sides are equal exactly when both or neither were chosen. With --to and --temp it is
    // false == false, with neither true == true, and both are refused; --to alone gives false ==
    // true and passes. An empty folder name counts as no --to.
    if (a.destino.isEmpty() == !a.temporaria)
        return QStringLiteral("copy precisa de --to PASTA ou de --temp (um dos dois)");
    return {};
}

int TComandoCopiar::executar(const TArgumentos &a, const QString &pastaExecutavel,
                             TTerminal &t) const
{
    return RodarCopia(a, CarregarAmbiente(a, pastaExecutavel), t);
}

} // namespace cli
