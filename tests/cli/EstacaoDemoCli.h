#pragma once

#include "ExecucaoCli.h"
#include "demo/EstacaoDemo.h"

#include <QDir>
#include <QString>

// A small demo station of `periodo` under `raiz`/demo, with the command-line
// program copied into `raiz`/bin beside its Encoders/lame.
inline demo::TEstacaoDemo EstacaoDemoCli(const QString &raiz, const demo::TPeriodo &periodo)
{
    CopiarPrograma(QStringLiteral(ZELTA_CLI), QStringLiteral(ZELTA_ENCODER_LINK), raiz);
    demo::TOpcoesDemo opcoes;
    opcoes.pasta = QDir(raiz).filePath(QStringLiteral("demo"));
    opcoes.lamePath = QStringLiteral(ZELTA_ENCODER_LINK);
    opcoes.periodo = periodo;
    return demo::CriarEstacaoDemo(opcoes);
}
