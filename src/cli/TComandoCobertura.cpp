/*
 * Declares the coverage command: the period options plus two flags, handed with the loaded
 * environment to RodarCobertura. With no conferir of its own, it accepts the flags together or
 * apart.
 */
#include "cli/TComandoCobertura.h"

#include "cli/ComandosCli.h"

namespace cli {

// Each flag is tied to a TArgumentos member, profundo or json, through which the choice reaches
// the runner.
TComandoCobertura::TComandoCobertura()
    : TComando(
          QStringLiteral("coverage"),
          QStringLiteral("Verifica se o arquivo de gravações está inteiro num período"),
          QStringLiteral(
              "Os achados em CSV (ou JSON) na saída padrão, o resumo na saída de erro. Saída: 0 o\n"
              "arquivo de gravações está inteiro no período; 1 há achados; 2 erro de uso ou de\n"
              "validação.\n"),
          OpcoesPeriodo() +
              QList<TOpcao>{OpcaoFlag(QStringLiteral("deep"),
                                      QStringLiteral("percorre cada quadro de cada gravação"),
                                      &TArgumentos::profundo),
                            OpcaoFlag(QStringLiteral("json"),
                                      QStringLiteral("os achados num array JSON, em vez de CSV"),
                                      &TArgumentos::json)})
{
}

int TComandoCobertura::executar(const TArgumentos &a, const QString &pastaExecutavel,
                                TTerminal &t) const
{
    // Returned unchanged as the exit status the help describes.
    return RodarCobertura(a, CarregarAmbiente(a, pastaExecutavel), t);
}

} // namespace cli
