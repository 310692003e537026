#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The demo station's commercial day: its advertisers, one spot each (with the
// jingle that stands for it on air), and the insertions of a day, as the
// playout database records them and as the recordings carry them.
namespace demo {

struct TSpot
{
    int codigo = 0; // client, contract, material and schedule entry share it
    QString cliente;
    QString material;
    int segundos = 0;    // the spot's length (MAT_TEMPO)
    QList<double> notas; // the jingle's melody, Hz; the first note opens the spot
    QString arquivo;     // its audio file in the demo's Materiais folder
};

// MAT_ARQUIVO of a spot: its file as the playout machine names it.
QString ArquivoNoPlayout(const TSpot &spot);

// The demo's advertisers, one spot each, every jingle opening on another note.
const QList<TSpot> &Spots();

// The stretch of the day the logger recorded, and how often a break comes.
struct TPeriodo
{
    QDateTime inicio;           // start of the first recording (wall clock, held as Qt::UTC)
    int gravacoes = 18;         // consecutive recordings
    int segundosGravacao = 600; // length of each
    int intervaloBreaks = 900;  // seconds between commercial breaks

    QDateTime fim() const { return inicio.addSecs(qint64(gravacoes) * segundosGravacao); }
};

struct TInsercao
{
    int codigo = 0;         // HOR_CODIGO
    int spot = 0;           // index into Spots()
    QDateTime breakHora;    // the break the insertion was scheduled in
    QDateTime tocado;       // when it played (whole seconds); invalid when it did not
    int atrasoAr = 0;       // seconds after `tocado` the spot really sounded
    bool noAr = true;       // false: logged as played, but never on the air
    double andamento = 1.0; // its tempo on air: 1.03 is 3 % faster, the pitch kept
    int segundosNoAr = 0;   // cut off after so many seconds; 0: whole
    bool logado = true;     // false: on the air, but the log has no line for it
};

// A break every intervaloBreaks seconds from the first recording's start,
// while the whole break (at most three spots) fits a break interval before
// the end; two or three spots a break, in turn, played one after the other a
// few seconds into the break. Every fourth break also holds one insertion that
// did not play. The last spot of the second break sounds four seconds after
// its logged time, and the last of the third break is logged but never aired;
// the first of the fourth break is time-compressed by 3 %, the first of the
// fifth is cut off halfway, and after the sixth one more spot sounds that the
// log does not hold; so that the check in the audio shows all its outcomes.
QList<TInsercao> Insercoes(const TPeriodo &periodo);

// SQL that fills an empty playout database (from the repository's schema):
// the station, activities, the clients with a contract and a material each,
// one schedule entry per material and the insertions. Contracts, materials and
// schedules run until a year after `hoje`, so the lookups list them as on air.
QString ScriptDados(const QString &nomeEstacao, const QList<TInsercao> &insercoes,
                    const QDate &hoje);

} // namespace demo
