#pragma once

#include "demo/ProgramacaoDemo.h"

#include <QDate>
#include <QString>

#include <functional>

// A demo station to try the program on: a playout database (embedded
// Firebird, from the repository's schema) with a day of insertions that
// played, the logger's recordings of that day in which every spot sounds at
// the second the database says it played, and a settings file pointing at
// both. Layout of its folder:
//   ZELTADB.FDB                 the playout database
//   Gravacoes/                  the recordings (29-character names)
//   Materiais/                  the spots' audio files (MAT_ARQUIVO names them)
//   Verudurar/                  destination of clips and groupings
//   ZeltaVedirudZevevurez.ini   the settings, written last: a demo without it
//                               is incomplete and made again
namespace demo {

inline const QString NomeEstacao = QStringLiteral("Rádio Demonstração FM");

struct TOpcoesDemo
{
    QString pasta;
    QString lamePath;  // the encoder program
    TPeriodo periodo;  // see PeriodoPadrao
    int taxa = 22050;  // the logger's sample rate, Hz
    int kbps = 64;     // and bit rate
    int processos = 2; // encoders run at once
    // After each recording written (from the worker threads, one at a time).
    std::function<void(int feitas, int total)> progresso;
};

// Three hours of the day before `hoje`, from 07:00, in 10-minute recordings,
// a break every 15 minutes.
TPeriodo PeriodoPadrao(const QDate &hoje);

struct TEstacaoDemo
{
    QString pasta;
    QString banco;
    QString gravacoes;
    QString destino;
    QString materiais;
    QString configuracao;
    bool criada = false; // false: an existing demo was reused
};

// Where everything of the demo in `pasta` lives (nothing is created).
TEstacaoDemo CaminhosDemo(const QString &pasta);

// Reuses a complete demo in the folder, or makes it (replacing the pieces of
// an incomplete one). Throws std::runtime_error naming what failed.
TEstacaoDemo CriarEstacaoDemo(const TOpcoesDemo &opcoes);

} // namespace demo
