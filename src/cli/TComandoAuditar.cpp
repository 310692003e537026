/*
 * Declares the options of the audit command and forwards the request to RodarAuditoria with a
 * freshly loaded environment. It does not override conferir, so the base's empty check applies and
 * no combination of options is refused at that stage.
 */
#include "cli/TComandoAuditar.h"

#include "cli/ComandosCli.h"

namespace cli {

// The end of the selection answers to both --to and --until, as in search; copy keeps --to for its
// folder, so --until is the spelling all three share. The margins and the --no-report flag name
// the TArgumentos member they fill, so a new switch of this kind needs a field there too.
TComandoAuditar::TComandoAuditar()
    : TComando(QStringLiteral("audit"),
               QStringLiteral("Gera um clipe por irradiação da seleção e o comprovante"),
               QStringLiteral(
                   "Grava ao lado dos clipes o comprovante (PDF, página, CSV e lista SHA-256),\n"
                   "salvo com --no-report. Saída: 0 feito; 1 alguma saída não pôde ser gravada,\n"
                   "alguma irradiação ficou sem clipe ou, com --verify, não foi confirmada no\n"
                   "áudio (não encontrada ou ouvida só em parte); 2 erro de uso ou de validação. "
                   "Ctrl+C ou SIGTERM cancela a geração:\n"
                   "os clipes prontos ficam, nada dos outros nem o comprovante; saída 130\n"
                   "(Ctrl+C) ou 143 (SIGTERM).\n"),
               OpcoesSelecao() +
                   QList<TOpcao>{OpcaoFimSelecao(QStringLiteral("to")),
                                 OpcaoFimSelecao(QStringLiteral("until")),
                                 OpcaoMinutos(QStringLiteral("before"), QStringLiteral("antes"),
                                              &TArgumentos::minutosAntes),
                                 OpcaoMinutos(QStringLiteral("after"), QStringLiteral("depois"),
                                              &TArgumentos::minutosDepois),
                                 OpcaoDestino(QStringLiteral("dos clipes")), OpcaoConferirAudio(),
                                 OpcaoFlag(QStringLiteral("no-report"),
                                           QStringLiteral("só os clipes, sem o comprovante"),
                                           &TArgumentos::semComprovante),
                                 OpcaoProcessos()})
{
}

int TComandoAuditar::executar(const TArgumentos &a, const QString &pastaExecutavel,
                              TTerminal &t) const
{
    // The result becomes the exit status, so it has to match the codes listed in the help.
    return RodarAuditoria(a, CarregarAmbiente(a, pastaExecutavel), t);
}

} // namespace cli
