/*
 * Declares the index command, a range of days plus the number of processes, and forwards it to
 * RodarIndexacao.
 */
#include "cli/TComandoIndexar.h"

#include "cli/ComandosCli.h"

namespace cli {

TComandoIndexar::TComandoIndexar()
    : TComando(
          QStringLiteral("index"),
          QStringLiteral("Indexa as gravações de um período para ouvir o arquivo"),
          QStringLiteral(
              "Guarda a impressão digital de cada gravação do período ao lado do cache de\n"
              "durações, em processos paralelos (--jobs, padrão: Processos da configuração);\n"
              "as já indexadas não são refeitas. O resumo na saída padrão, cada gravação\n"
              "ilegível na saída de erro. Saída: 0 todas indexadas; 1 alguma ilegível; 2 erro\n"
              "de uso ou de validação.\n"),
          OpcoesDias() + QList<TOpcao>{OpcaoProcessos()})
{
}

int TComandoIndexar::executar(const TArgumentos &a, const QString &pastaExecutavel,
                              TTerminal &t) const
{
    // The executable's folder is used twice: to load the environment, and again by the runner
    // itself, as in scan; the other commands pass it only to CarregarAmbiente.
    return RodarIndexacao(a, CarregarAmbiente(a, pastaExecutavel), pastaExecutavel, t);
}

} // namespace cli
