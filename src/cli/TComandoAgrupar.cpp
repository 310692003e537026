/*
 * Declares the options of the group command and forwards a checked request to RodarAgrupamento.
 * The inherited ler fills the TArgumentos and calls conferir, which insists on the hours; executar
 * then loads the environment from the same arguments and returns the runner's result as exit
 * status.
 */
#include "cli/TComandoAgrupar.h"

#include "cli/ComandosCli.h"
#include "cli/OpcoesCli.h"
#include "settings/Configuracao.h"

namespace cli {

// The limits for the hours come from configuracao::FaixaHorasAgrupamento, so a change there
// reaches this option without an edit here.
TComandoAgrupar::TComandoAgrupar()
    : TComando(QStringLiteral("group"),
               QStringLiteral("Junta as gravações de um período em arquivos de N horas"),
               QStringLiteral(
                   "Saída: 0 feito; 1 alguma saída não pôde ser gravada, a pasta de origem falta\n"
                   "ou não há gravações no período; 2 erro de uso ou de validação. Ctrl+C ou\n"
                   "SIGTERM cancela a geração: os arquivos prontos ficam, nada dos outros; saída\n"
                   "130 (Ctrl+C) ou 143 (SIGTERM).\n"),
               OpcoesPeriodo() +
                   QList<TOpcao>{
                       OpcaoNumero(QCommandLineOption(QStringLiteral("hours"),
                                                      QStringLiteral("as horas de cada arquivo "
                                                                     "(obrigatório)"),
                                                      QStringLiteral("N")),
                                   configuracao::FaixaHorasAgrupamento,
                                   QStringLiteral("horas de %1 a %2"),
                                   [](TArgumentos &a, int n) { a.horas = n; }),
                       OpcaoDestino(QStringLiteral("dos arquivos")), OpcaoProcessos()})
{
}

QString TComandoAgrupar::conferir(const TArgumentos &, const QSet<QString> &vistas) const
{
    // Looks at the set of options seen, keyed with their dashes, so the rule does not depend on
    // what a.horas holds when the option is absent.
    if (!vistas.contains(QStringLiteral("--hours")))
        return QStringLiteral("group precisa de --hours N");
    return {};
}

int TComandoAgrupar::executar(const TArgumentos &a, const QString &pastaExecutavel,
                              TTerminal &t) const
{
    return RodarAgrupamento(a, CarregarAmbiente(a, pastaExecutavel), t);
}

} // namespace cli
