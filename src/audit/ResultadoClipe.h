#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace clipes {

// What became of one airing's clip.
struct TResultadoLinha
{
    enum class Situacao { SemGravacao, Gerado, Falhou };
    Situacao situacao = Situacao::SemGravacao;
    QString arquivo;         // the clip's file name (also when it failed)
    QString motivo;          // why it failed
    double inicioNoEixo = 0; // where the clip starts, seconds from the covering recording's start
    // A clip written holding less than its window: which part it holds
    // ("contém só de HH:MM:SS a HH:MM:SS: ..."); empty when whole.
    QString parte;
    QStringList danos; // damage inside a clip written, outside the airing, one text each
    QString parteDe{}, parteAte{}; // the times `parte` gives, "HH:MM:SS"
    // The clip's envelope, from the audio fed to its encoder: the peak of
    // each column, 0..1, the columns spanning `segundosPicos` together.
    QList<float> picos{};
    double segundosPicos = 0;
};

} // namespace clipes
