#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which recordings a clip uses and which part of each falls in its window.
// Time axis: seconds, zero at the covering recording's start; each recording
// sits where its name says it starts, whatever its neighbours hold.

struct TIntervalo
{
    double de = 0;
    double ate = 0;

    bool operator==(const TIntervalo &) const = default;
};

// A recording placed on the axis.
struct TGravacaoNoEixo
{
    QString arquivo;
    double inicio = 0;      // where its name says it starts
    double duracaoNome = 0; // what its name says it lasts (a name without times: what it holds)
    double duracaoReal = 0; // the audio it really holds; 0 when it cannot be read
    QString defeito;        // why it cannot be read, or holds less than its name says
    int taxa = 0;           // its sample rate (0 when it cannot be read)

    // It holds its name's length (one second of slack: whole seconds in the names).
    bool inteira() const { return duracaoReal >= duracaoNome - 1; }
    // Where its audio at its right place ends: a recording cut short ends
    // early and leaves a hole up to its name's end.
    double fimUtil() const { return inicio + (inteira() ? duracaoNome : duracaoReal); }
};

struct TParteClipe
{
    int gravacao = 0;          // index into the recordings planned from
    double inicio = 0;         // in its own seconds; with doFim counted back from its end
    std::optional<double> fim; // none: to its end
    bool doFim = false;        // its last `inicio` seconds, so that it meets the next one exactly

    bool operator==(const TParteClipe &) const = default;
};

struct TPlanoClipe
{
    QList<TParteClipe> partes; // in order; empty when the clip fails
    TIntervalo contem;         // the part of the window the clip holds
    // The airing's span is not held: the first moment of it without readable
    // audio, and the recording that should hold it (-1: none does).
    std::optional<double> faltaEm;
    int gravacaoEmFalta = -1;
};

// The clip of `janela` that holds the airing's span `irradiacao` whole, from
// recordings readable at their right place: the unbroken run of audio
// around the span, cut to the window. Where a recording is missing,
// unreadable or cut short the run ends, so the clip holds less than its
// window; when that happens inside the span (or the window misses it) the
// plan has no parts and says where. `gravacoes` are in axis order.
TPlanoClipe PlanejarClipe(const QList<TGravacaoNoEixo> &gravacoes, int certa, TIntervalo janela,
                          TIntervalo irradiacao);
