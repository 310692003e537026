#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TMemTable;

namespace agrupar {

// Name of the n-th output file (from 1): "Teste.mp3", then "Teste_02.mp3",
// "Teste_03.mp3"..., so that they sort in the order they were made. A run
// numbers past the names already in its folder: no output replaces a file.
QString NomeSaida(int n);

struct TOpcoesAgrupamento
{
    QString pastaOrigem;
    QString pastaDestino;
    QString lamePath;
    int horas = 1; // length of an output file, in whole hours (> 0)
    // Outputs encoded at once (GERAL/Processos): 0 is the number of cores.
    int processos = 1;
};

struct TResultadoAgrupamento
{
    QStringList arquivos; // outputs completed, full paths, in order
    QStringList falhas;   // the log lines of outputs not written whole
    bool cancelado = false;
};

// Joins the recordings of `cdsAgrupar`, in table order and each whole from its
// start, into MP3 files in the destination folder. An output is complete when
// the whole minutes of its recordings (DURACAO / 60) reach the hours asked
// for; the recording that reaches them goes in whole and the next one opens a
// new output. A recording at another sample rate than its output's first one
// ends that output early and opens the next. A recording that cannot be opened
// or decoded or an encoder that fails ends the run; the output under way is
// then not written (each output is written under a hidden temporary name and
// takes its name only when complete). Up to `processos` outputs are made at
// once; every log-pane line goes to `log` in the order of a run one at a
// time, and `pump` runs often. A DURACAO or SAMPLERATE that is not an integer
// throws, after the outputs before its row were made and the closing line
// logged. `cancelado` answering true stops the run: outputs finished stay,
// nothing of the others does, and "  !! Geração cancelada" is logged with the
// count. After a complete run the table stands on its first row.
// `andamento` follows the audio gone in, in seconds of the recordings'
// DURACAO (audio::TAndamentoSegundos).
TResultadoAgrupamento
GerarAgrupamento(TMemTable &cdsAgrupar, const TOpcoesAgrupamento &opcoes,
                 const std::function<void(const QString &)> &log,
                 const std::function<void()> &pump = {},
                 const std::function<bool()> &cancelado = {},
                 const std::function<void(double feitos, double total)> &andamento = {});

} // namespace agrupar
