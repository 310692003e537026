#pragma once

#include <QSize>
#include <QString>

namespace comprovante {

struct TComprovante;

enum class TDestinoHtml {
    Pagina, // the web page: CSS and pictures inline, a player per airing
    Pdf,    // the PDF's text: pictures named by NomeRecursoOnda, no players
};

// The proof as HTML: header, the table of airings, a section per clip with
// its hash and picture, and the airings without a clip with their reason.
// `tamanhoOnda`: the pictures' size in the document's units (PDF), none: natural.
QString HtmlComprovante(const TComprovante &c, TDestinoHtml destino, QSize tamanhoOnda = {});

// How many columns the table of airings has in that variant (those empty in
// every row are left out).
int ColunasDasIrradiacoes(const TComprovante &c, TDestinoHtml destino);

// The resource name of row r's picture in the PDF variant.
QString NomeRecursoOnda(int r);

} // namespace comprovante
