#pragma once

#include "escuta/Varredura.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The proof's section of the airings heard but not logged: the places where
// the client's materials sound in the period's recordings with no log line,
// as the archive's scan finds them ("Ouvido, não registrado").
namespace comprovante {

struct TNaoRegistradas
{
    bool procuradas = false; // the archive was searched
    // Why it was not searched (an archive not yet indexed), or what the
    // search left out; shown as is.
    QStringList avisos;
    QList<escuta::TAchadoVarredura> achados; // "Ouvido, não registrado" only, in time order
};

// The section for the PDF and the web page.
QString HtmlNaoRegistradas(const TNaoRegistradas &n);

// The rows for the proof's CSV, after its table and a blank line: the scan's
// header (SITUACAO, HOR_CODIGO, MATERIAL, INICIO, ANDAMENTO, DURACAO_OUVIDA,
// SEMELHANCA) and one row per finding; empty when the archive was not searched.
QString CsvNaoRegistradas(const TNaoRegistradas &n);

} // namespace comprovante
