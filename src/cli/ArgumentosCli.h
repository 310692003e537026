#pragma once

#include "audit/ConsultaIrradiacao.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line of zelta-verudurar-cli, read into what each command needs.
// Values are only read here; the checks the window makes (client required,
// valid range...) stay with the routines that make them, so the messages are
// the window's.
namespace cli {

enum class TComando { Pesquisar, Auditar, Copiar, Agrupar, Cobertura, Conferir };

struct TArgumentos
{
    TComando comando = TComando::Pesquisar;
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

    // verify: the SHA-256 list to check.
    QString lista;
};

struct TLeitura
{
    std::optional<TArgumentos> argumentos;
    bool ajuda = false; // --help: print the usage, succeed
    QString erro;       // a usage error, naming the argument
};

// Reads the arguments after the program name.
TLeitura LerArgumentos(const QStringList &args);

// The usage text printed with --help and after a usage error.
QString TextoUso();

} // namespace cli
