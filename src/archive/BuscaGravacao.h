#pragma once

#include "archive/ListaGravacoes.h"
#include "archive/NomeGravacao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What locating an airing reads and writes; the main window keeps these in
// its fields (FArquivoCerto, FHoraInicial, ..., FileListBox). Like the
// window's fields, nothing here is reset by the search itself: the caller
// empties ArquivoCerto before an airing, and ArquivoAnterior, ArquivoProximo
// and PosicaoTocado after it.
struct TLocalizacao
{
    QString ArquivoCerto;     // covering recording, trimmed; empty when none
    QString ArquivoAnterior;  // name listed before it (last name when none covers)
    QString ArquivoProximo;   // first recording starting where it ends
    QDateTime HoraInicial;    // start of the name examined; moved start after a match
    QDateTime HoraFinal;      // end of the name examined
    QDateTime HoraCerta;      // played time
    qint64 PosicaoTocado = 0; // whole seconds into ArquivoCerto
    QStringList ListaDia;     // the day listing (FileListBox)
    QStringList ListaProximo; // the follow-on listing (FileListBoxProximo)
    // ArquivoCerto's times as its name gives them, read while locating it:
    // later stages take them from here and never read the name again.
    std::optional<THorarioNome> HorarioCerto;
};

// One airing to locate.
struct TAiring
{
    QString mascaraDia; // MascaraDia() of the airing's date
    QString horaTocado; // "hh:mm:ss", already moved by the precision factor
    int segundosComercial = 0;
    QString zevevurezPadrao; // exactly "N": adjusted audit
    int linha = 1;           // 1-based row of the airing in the results table
    int totalLinhas = 1;
    QString mascaraVirada; // MascaraVirada() of the date, listed too; empty: none
};

// Lists the day, finds the recording that covers the played time, its
// position and its neighbours, writing the search trace to log. Throws
// TErroConversao naming the text when the played time or a name's time
// fields are not a time of day (the lines logged so far stay logged).
void BuscaArquivosGravadosNaVedirud(TLocalizacao &estado, const TFonteGravacoes &fonte,
                                    const TAiring &airing, const TLog &log);

// Lists the follow-on mask of ArquivoCerto into ListaProximo and sets
// ArquivoProximo to its first name (empty when none).
void BuscaArquivoProximo(TLocalizacao &estado, const TFonteGravacoes &fonte, const TLog &log);
