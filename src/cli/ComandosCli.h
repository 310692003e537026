#pragma once

#include "cli/ArgumentosCli.h"
#include "cli/Terminal.h"
#include "settings/Configuracao.h"

#include <QString>
#include <QStringList>

// The commands of zelta-verudurar-cli on the program's core: the settings
// file read as the window reads it, then the same search, clip generation,
// copies and grouping, their log lines printed instead of shown.
namespace cli {

// Exit statuses.
enum TSaida : int {
    Feito = 0,      // everything asked for was done
    FalhaSaida = 1, // some output could not be written (each named on standard error)
    ErroUso = 2,    // a usage or validation error, with the help text
};

// Everything a command needs from the settings and the executable's folder.
struct TAmbiente
{
    configuracao::TValores valores;
    QString pastaTemp;
    QString lamePath;
    QString programa; // this program, for the index's workers (escuta::ProgramaTrabalhador)
};

// The settings file (--settings, else the one beside the program, made when
// missing) and the working folders beside the program.
TAmbiente CarregarAmbiente(const TArgumentos &a, const QString &pastaExecutavel);

// Each command's work, called from its class's executar.
int RodarPesquisa(const TArgumentos &a, const TAmbiente &amb, TTerminal &t);
int RodarAuditoria(const TArgumentos &a, const TAmbiente &amb, TTerminal &t);
int RodarCopia(const TArgumentos &a, const TAmbiente &amb, TTerminal &t);
int RodarAgrupamento(const TArgumentos &a, const TAmbiente &amb, TTerminal &t);
int RodarCobertura(const TArgumentos &a, const TAmbiente &amb, TTerminal &t);
int RodarConferencia(const TArgumentos &a, TTerminal &t);
int RodarIndexacao(const TArgumentos &a, const TAmbiente &amb, const QString &pastaExecutavel,
                   TTerminal &t);
int RodarVarredura(const TArgumentos &a, const TAmbiente &amb, const QString &pastaExecutavel,
                   TTerminal &t);

// The whole program: reads the arguments (after the program's name), runs
// the command and returns the exit status. `pastaExecutavel` ends with a
// separator: the settings file, the working folders and Encoders/lame are
// looked for there, as the window does.
int Executar(const QStringList &args, const QString &pastaExecutavel, TTerminal &terminal);

} // namespace cli
