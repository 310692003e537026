#pragma once

#include "audit/ConsultaIrradiacao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of zelta-verudurar-cli, read into what each command needs.
// Values are only read here; the checks the window makes (client required,
// valid range...) stay with the routines that make them, so the messages are
// the window's.
namespace cli {

class TComando;

struct TArgumentos
{
    QString configuracao; // --settings; empty: the file beside the executable

    // search, audit, copy: the audit page's selection.
    TFiltroIrradiacao filtro;
    QString descricao;
    bool json = false;
    bool conferir = false; // search and audit --verify: check each airing in the recorded audio

    // audit: minutes, as the spin boxes hold them (checked to their range).
    std::optional<int> minutosAntes;
    std::optional<int> minutosDepois;
    bool semComprovante = false; // audit --no-report: clips only
    // audit and group --jobs: encoders at once (0: the number of cores); none: the setting.
    std::optional<int> processos;

    // audit and group: --dest; copy: --to. Empty: the setting / unset.
    QString destino;
    bool temporaria = false; // copy --temp

    // coverage: walk every frame of every recording.
    bool profundo = false;

    // group and coverage: the four fields of the "Agrupar" page, as typed.
    QString dataInicial, horaInicial, dataFinal, horaFinal;
    int horas = 0;

    // scan: the materials sought (--material, repeatable), else the client's.
    QStringList materiais;

    // verify: the SHA-256 list to check.
    QString lista;
};

struct TLeitura
{
    const TComando *comando = nullptr; // the command named, once known
    std::optional<TArgumentos> argumentos;
    bool ajuda = false; // -h/--help: print the help, succeed
    QString erro;       // a usage error, naming the argument
};

// The program's commands, in the order its help lists them.
const QList<const TComando *> &Comandos();

// Reads the arguments after the program name.
TLeitura LerArgumentos(const QStringList &args);

// The help printed with --help and after a usage error: the command's own
// when one is named, else the program's, which lists the commands.
QString TextoAjuda(const TComando *comando);

} // namespace cli
