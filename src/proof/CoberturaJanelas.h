#pragma once

#include "archive/CoberturaArquivo.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TIrradiacao;

// The archive's coverage as it concerns the advertiser: only what touches
// the airings' clip windows. The station's whole-day report is the coverage
// command's.
namespace comprovante {

// An airing's clip window on the wall clock (Qt::UTC, as recording names give it).
struct TJanela
{
    QDateTime de, ate;
    bool toca(const QDateTime &inicio, const QDateTime &fim) const
    {
        return inicio < ate && fim > de;
    }
};

// The window of a clip around the airing: from the logged time less the
// seconds before and the precision factor to the spot's end plus the seconds
// after; none when its date, time or length cannot be read.
std::optional<TJanela> JanelaDaIrradiacao(const TIrradiacao &irradiacao, int segundosAntes,
                                          int segundosDepois, int fatorPrecisao);

// The findings that touch at least one window, in their order.
QList<cobertura::TAchado> AchadosNasJanelas(const QList<cobertura::TAchado> &achados,
                                            const QList<TJanela> &janelas);

// One window's coverage in words: "Completa", or each finding inside it
// ("lacuna 07:40:00–07:50:00", ...) joined by "; ".
QString TextoCoberturaDaJanela(const TJanela &janela, const QList<cobertura::TAchado> &achados);

// The one line of the days: the period, its recordings, and the seconds of
// the windows that no readable recording covers.
QString ResumoDasJanelas(const cobertura::TResumo &dias, const QList<TJanela> &janelas,
                         const QList<cobertura::TAchado> &achados);

} // namespace comprovante
