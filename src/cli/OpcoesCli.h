#pragma once

#include "cli/ArgumentosCli.h"
#include "settings/Configuracao.h"

#include <QCommandLineOption>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The options of zelta-verudurar-cli: how each one is declared and how its
// value is read into TArgumentos. The arguments are parsed by
// QCommandLineParser; the usage errors are ours, naming the argument.
namespace cli {

// Reads one value (empty for a flag) into the arguments; returns a usage
// error, or an empty text.
using TLeitor = std::function<QString(TArgumentos &, const QString &valor)>;

struct TOpcao
{
    QCommandLineOption opcao; // a flag when it has no value name
    TLeitor ler;
    bool repetivel = false; // may be given more than once, each value read in turn
};

// A whole number within the range, else none.
std::optional<int> LerInteiro(const QString &texto, configuracao::TFaixa faixa);
// An option of a whole number within its range from the settings; `esperado`
// says what is expected, with the range's bounds as %1 and %2.
TOpcao OpcaoNumero(const QCommandLineOption &opcao, configuracao::TFaixa faixa,
                   const QString &esperado, std::function<void(TArgumentos &, int)> guardar);
QString ErroValor(const QString &opcao, const QString &valor, const QString &esperado);

TOpcao OpcaoTexto(const QString &nome, const QString &valor, const QString &ajuda,
                  QString TArgumentos::*campo);
TOpcao OpcaoFlag(const QString &nome, const QString &ajuda, bool TArgumentos::*campo);
// The audit page's selection (search, audit, copy), without the period's end.
QList<TOpcao> OpcoesSelecao();
// The period's end of a selection, DD/MM/YYYY, under the name given (--to or --until).
TOpcao OpcaoFimSelecao(const QString &nome);
// The audit page's minutes (configuracao::FaixaMinutos) `quando` ("antes", "depois") each airing.
TOpcao OpcaoMinutos(const QString &nome, const QString &quando,
                    std::optional<int> TArgumentos::*campo);
// search and audit --verify: check each airing in the recorded audio.
TOpcao OpcaoConferirAudio();
// audit and group --dest: the folder of `doQue` ("dos clipes"...), made when missing.
TOpcao OpcaoDestino(const QString &doQue);
// group and coverage: --from and --to, "DD/MM/YYYY HH:MM", into the "Agrupar"
// page's date and time fields.
QList<TOpcao> OpcoesPeriodo();
TOpcao OpcaoProcessos();
// index and scan: the days of the archive, --from and --to, DD/MM/YYYY.
QList<TOpcao> OpcoesDias();
// scan: the client whose materials are sought, or the materials (repeatable).
QList<TOpcao> OpcoesMateriais();
TOpcao OpcaoConfiguracao();

// What LerOpcoes found.
struct TOpcoesLidas
{
    QStringList posicionais;
    bool ajuda = false; // -h or --help, wherever it stands
    QString erro;
};

// Parses `args` (without the program's name) with the options given plus
// -h/--help, and reads each option's value in the order given. `vistas`
// holds the options already read (before the command): one given twice is
// an error. With `ateOPrimeiroPosicional` everything from the first
// positional argument on is positional (the command and its own arguments).
// `desconhecida` is the error for an option not in the list, with %1 for it.
TOpcoesLidas LerOpcoes(const QStringList &args, const QList<TOpcao> &opcoes,
                       bool ateOPrimeiroPosicional, const QString &desconhecida, TArgumentos &a,
                       QSet<QString> &vistas);

// The options' lines of a help text, their descriptions aligned.
QString TextoOpcoes(const QList<TOpcao> &opcoes);

} // namespace cli
