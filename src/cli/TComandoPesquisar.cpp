/*
 * Declares the search command: the selection options, an output format and an optional check of
 * the audio, all handed to RodarPesquisa with the loaded environment.
 */
#include "cli/TComandoPesquisar.h"

#include "cli/ComandosCli.h"

namespace cli {

// Both spellings of the period's end are accepted, as in audit, so a selection typed for one
// command works unchanged in the other.
TComandoPesquisar::TComandoPesquisar()
    : TComando(
          QStringLiteral("search"),
          QStringLiteral("Mostra as irradiações da seleção, em CSV ou JSON"),
          QStringLiteral(
              "Saída: 0 feito; 1 uma irradiação parou a pesquisa (as anteriores são mostradas)\n"
              "ou o banco de dados não respondeu; 2 erro de uso ou de validação.\n"),
          OpcoesSelecao() +
              QList<TOpcao>{OpcaoFimSelecao(QStringLiteral("to")),
                            OpcaoFimSelecao(QStringLiteral("until")),
                            OpcaoFlag(QStringLiteral("json"),
                                      QStringLiteral("as linhas num array JSON, em vez de CSV"),
                                      &TArgumentos::json),
                            OpcaoConferirAudio()})
{
}

int TComandoPesquisar::executar(const TArgumentos &a, const QString &pastaExecutavel,
                                TTerminal &t) const
{
    return RodarPesquisa(a, CarregarAmbiente(a, pastaExecutavel), t);
}

} // namespace cli
