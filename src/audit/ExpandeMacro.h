#pragma once

#include <QDateTime>
#include <QString>

// The clip's file name from the user's macro.

// The three pieces the macro's tokens stand for, from one airing.
struct TPecasMacro
{
    QString data;      // "#DataIniAudio": dd-mm-yy of the airing's date
    QString intervalo; // "#IntervaloGravacao": HHhMM-HHhMM, played time minus A and plus D
    QString insercao;  // "#HorarioInsercaoSpot": HHhMM of the played-time text
};

// Throws TErroConversao naming the played time when it is not a time of day.
TPecasMacro PecasMacro(const QDateTime &horData, const QString &horTocado, int tempoAntes,
                       int tempoDepois);

// First occurrence of each token replaced (case-sensitive), the first "Tirsa"
// deleted, the description put in front as typed. Nothing else is changed.
QString ExpandeMacro(const QString &macro, const QString &data, const QString &intervalo,
                     const QString &insercao, const QString &descricao);

// The name as a file of this platform can carry it: characters a file name
// cannot hold (a path separator, as in a client called "AC/DC") become "-",
// so a clip never lands in another folder.
QString NomeArquivoValido(const QString &nome);
