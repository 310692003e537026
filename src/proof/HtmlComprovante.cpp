/*
 * Builds the proof as one HTML string in two variants: a web page with its style and pictures
 * inline, and a plainer text for the PDF. The outcomes are counted first, because the counts fill
 * the header and decide which clip sections appear; then each section is appended in reading order
 * and the footer closes the document. Sections walk the table's rows and take the matching entry
 * of `linhas` by the same index, so both must be equally long and in the same order. Nothing is
 * kept between calls, but the proof must stay alive until the string is ready.
 */
#include "proof/HtmlComprovante.h"

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "proof/Comprovante.h"

#include <QBuffer>
#include <QLocale>
#include <QUrl>

#include <functional>

namespace comprovante {

namespace {

using TSituacao = clipes::TResultadoLinha::Situacao;

// Cells and sections are built as ready HTML, so text is escaped once, where it enters; escaping
// it again would show the entities themselves to the reader.
QString esc(const QString &t)
{
    return t.toHtmlEscaped();
}

QString dataPng(const QImage &imagem)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Fractions are dropped, not rounded, and a negative time counts as zero: 75.9 gives 1:15, and -2
// gives 0:00.
QString segundosNoClipe(double s)
{
    const int total = int(s < 0 ? 0 : s);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

// Goes only into the web page. The PDF variant gets no style sheet, which is why the markup also
// carries border, nowrap and font attributes.
const QString kEstilo = QStringLiteral(
    "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#111;margin:2em}"
    "h1{font-size:16pt;margin-bottom:0.2em}h2{font-size:12pt;margin-top:1.4em}"
    "table.irr{border-collapse:collapse;width:100%}"
    "table.irr th,table.irr td{border:1px solid #999;padding:3px "
    "5px;vertical-align:top;font-size:9pt}"
    "table.irr th{background:#e8e8e8;text-align:left}"
    ".hash{font-family:'DejaVu Sans Mono',monospace}.falha{color:#a00000;font-weight:bold}"
    ".clipe{margin:1em 0;page-break-inside:avoid}.clipe "
    "img{width:100%;max-width:1200px;height:auto}"
    "audio{width:16em}");

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// How many airings of each outcome the proof holds.
struct TContagem
{
    int gerados = 0, falhas = 0, semGravacao = 0;
};

// Whatever is neither Gerado nor Falhou counts as without recording, so the three counts add up to
// the number of airings. The conditional yields a reference to a field, which the ++ outside the
// parentheses then raises.
TContagem contar(const TComprovante &c)
{
    TContagem n;
    for (const TLinha &l : c.linhas)
        (l.clipe.situacao == TSituacao::Gerado   ? n.gerados
         : l.clipe.situacao == TSituacao::Falhou ? n.falhas
                                                 : n.semGravacao)++;
    return n;
}

// The document's head, the title and who, what and when, with the counts.
QString cabecalho(const TComprovante &c, bool pagina, const TContagem &n)
{
    const TCabecalho &cab = c.cabecalho;
    const QString titulo = QStringLiteral("Comprovante de irradiação");
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                        "<title>%1 – %2</title>")
             .arg(esc(titulo), esc(cab.cliente));
    if (pagina)
        h += QStringLiteral("<style>") + kEstilo + QStringLiteral("</style>");
    h += QStringLiteral("</head>\n<body>\n<h1>%1</h1>\n<p>").arg(esc(titulo));
    const auto item = [&](const QString &rotulo, const QString &valor) {
        h += QStringLiteral("<b>%1:</b> %2<br>\n").arg(esc(rotulo), esc(valor));
    };
    item(QStringLiteral("Emissora"), cab.emissora);
    item(QStringLiteral("Cliente"), cab.cliente);
    if (!cab.contrato.isEmpty())
        item(QStringLiteral("Contrato"), cab.contrato);
    if (!cab.material.isEmpty())
        item(QStringLiteral("Material"), cab.material);
    item(QStringLiteral("Período"),
         c.de.toString(kFormatoData) + QStringLiteral(" a ") + c.ate.toString(kFormatoData));
    item(QStringLiteral("Gerado em"),
         cab.geradoEm.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm:ss")));
    h += QStringLiteral("</p>\n<p>%1 irradiações; %2 clipes gerados; %3 clipes que falharam; %4 "
                        "sem gravação.</p>\n")
             .arg(c.linhas.size())
             .arg(n.gerados)
             .arg(n.falhas)
             .arg(n.semGravacao);
    return h;
}

// Row r's player on the web page, at the spot when its place is known.
QString celulaOuvir(const TLinha &l)
{
    if (l.clipe.situacao != TSituacao::Gerado)
        return {};
    // The name is percent-encoded whole, so a # or ? in it stays part of the file name, and the
    // only # in the address is the one that starts the time: a player starting at second 12 gets
    // #t=12 after the name.
    QString src = QString::fromLatin1(QUrl::toPercentEncoding(l.clipe.arquivo));
    if (const auto inicio = InicioDaAudicao(l))
        src += QStringLiteral("#t=%1").arg(*inicio);
    return QStringLiteral("<audio controls preload=\"none\" src=\"%1\"></audio>").arg(esc(src));
}

// A column of the airings' table: its title and row r's cell (already HTML).
struct TColuna
{
    QString titulo;
    // Called with the zero-based row. An empty string means there is nothing to show, and a column
    // empty in all rows disappears.
    std::function<QString(int)> celula;
    bool inteira = false; // dates, times, numbers: never broken across lines
};

// The columns of the table, those empty in every row left out.
QList<TColuna> colunasIrradiacoes(const TComprovante &c, bool pagina)
{
    using namespace relirradiacao;
    // The cells outlive this call: they hold pointers, never references to locals.
    const TModeloIrradiacoes *t = c.tabela;
    const TComprovante *p = &c;
    QList<TColuna> todas{
        {QStringLiteral("Nº"), [](int r) { return QString::number(r + 1); }, true},
        {QStringLiteral("Data"),
         [t](int r) { return esc(t->valor(r, HOR_DATA).toDate().toString(kFormatoData)); }, true},
        {QStringLiteral("Horário"), [t](int r) { return esc(t->texto(r, HOR_HORTOCADO)); }, true},
        {QStringLiteral("Break"), [t](int r) { return esc(t->texto(r, HOR_BREAK)); }, true},
        {QStringLiteral("Duração"), [t](int r) { return esc(t->texto(r, COM_TEMPO)); }, true},
        {QStringLiteral("Resultado"),
         [p](int r) {
             // Only a failure is coloured, and by a font tag, since this cell also serves the PDF
             // variant, which has no CSS.
             const QString texto =
                 esc(ResultadoDaIrradiacao(p->tabela->irradiacao(r), p->linhas[r]));
             return p->linhas[r].clipe.situacao == TSituacao::Falhou
                        ? QStringLiteral("<font color=\"#a00000\">%1</font>").arg(texto)
                        : texto;
         }},
        {QStringLiteral("Clipe"),
         [p](int r) {
             // The number that heads the clip's section further down. Clips keep their row's
             // number, so the sequence may have holes, such as 1, 2, 5.
             return p->linhas[r].clipe.situacao == TSituacao::Gerado ? QString::number(r + 1)
                                                                     : QString();
         },
         true},
        {QStringLiteral("Cobertura da janela"),
         [p](int r) {
             const TLinha &l = p->linhas[r];
             return p->cobertura && l.janela
                        ? esc(TextoCoberturaDaJanela(*l.janela, p->cobertura->achados))
                        : QString();
         }},
    };
    if (pagina)
        todas.append({QStringLiteral("Ouvir"), [p](int r) { return celulaOuvir(p->linhas[r]); }});
    QList<TColuna> colunas;
    // A column is kept at its first non-empty cell: if Break is empty in rows 0 and 1 but filled
    // in row 2, it stays for all rows. A table without rows keeps no column at all.
    for (const TColuna &col : todas)
        for (int r = 0; r < t->count(); ++r)
            if (!col.celula(r).isEmpty()) {
                colunas << col;
                break;
            }
    return colunas;
}

// The table of airings, one row each.
QString tabelaIrradiacoes(const TComprovante &c, bool pagina)
{
    const QList<TColuna> colunas = colunasIrradiacoes(c, pagina);
    QString h;
    h += QStringLiteral("<h2>Irradiações</h2>\n<table class=\"irr\" border=\"1\" cellspacing=\"0\" "
                        "cellpadding=\"3\" "
                        "width=\"100%\">\n<tr>");
    for (const TColuna &col : colunas)
        h += QStringLiteral("<th%1>%2</th>")
                 .arg(col.inteira ? QStringLiteral(" nowrap") : QString(), esc(col.titulo));
    h += QStringLiteral("</tr>\n");
    for (int r = 0; r < c.tabela->count(); ++r) {
        h += QStringLiteral("<tr>");
        // Both values go in by one arg call: a cell may hold percent signs from an encoded file
        // name, and a second call could take them for place markers. Cells arrive as HTML and are
        // not escaped here.
        for (const TColuna &col : colunas)
            h += QStringLiteral("<td%1>%2</td>")
                     .arg(col.inteira ? QStringLiteral(" nowrap") : QString(), col.celula(r));
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n");
    return h;
}

// A section per clip made: its hash, where the spot is and its picture.
QString secaoClipes(const TComprovante &c, bool pagina, QSize tamanhoOnda)
{
    using namespace relirradiacao;
    const TModeloIrradiacoes &t = *c.tabela;
    QString h = QStringLiteral("<h2>Clipes</h2>\n");
    for (int r = 0; r < t.count(); ++r) {
        const TLinha &l = c.linhas[r];
        if (l.clipe.situacao != TSituacao::Gerado)
            continue;
        // The row number is filled in first and the two texts together in one call, so that a name
        // containing %3 is not replaced by the hash.
        h += QStringLiteral(
                 "<div class=\"clipe\"><p><b>Clipe %1:</b> %2<br>\nSHA-256: <tt>%3</tt><br>\n")
                 .arg(r + 1)
                 .arg(esc(l.clipe.arquivo), QString::fromLatin1(l.sha256));
        // A whole clip needs no remark. The test is on the exact word SituacaoDoClipe returns, so
        // rewording it there would put this line under each clip.
        if (const QString situacao = SituacaoDoClipe(l); situacao != QStringLiteral("Gerado"))
            h += QStringLiteral("<i>%1</i><br>\n").arg(esc(situacao));
        // Both ends are needed for the sentence. A measured start is told apart from one that
        // rests on the logged time; a span of 12.7 to 42.2 seconds reads as 0:12 a 0:42. Either
        // branch closes the paragraph opened above.
        if (l.spotInicio && l.spotFim)
            h += QStringLiteral("Spot %1 de %2 a %3 do clipe (área destacada).</p>\n")
                     .arg(l.spotMedido ? QStringLiteral("medido no áudio,")
                                       : QStringLiteral("registrado às ") +
                                             esc(t.texto(r, HOR_HORTOCADO)) + u',')
                     .arg(segundosNoClipe(*l.spotInicio), segundosNoClipe(*l.spotFim));
        else
            h += QStringLiteral("</p>\n");
        // The page embeds the picture; the PDF text only names it, and whoever lays that text out
        // has to supply an image under the same name. A size is written only when a valid one is
        // passed: the default QSize is invalid and leaves the natural size.
        if (!l.onda.isNull())
            h += QStringLiteral("<img src=\"%1\" alt=\"Forma de onda do clipe %2\"%3>\n")
                     .arg(pagina ? dataPng(l.onda) : NomeRecursoOnda(r))
                     .arg(r + 1)
                     .arg(tamanhoOnda.isValid() ? QStringLiteral(" width=\"%1\" height=\"%2\"")
                                                      .arg(tamanhoOnda.width())
                                                      .arg(tamanhoOnda.height())
                                                : QString());
        h += QStringLiteral("</div>\n");
    }
    return h;
}

// The airings without a clip, each with its reason.
QString secaoSemClipe(const TComprovante &c)
{
    using namespace relirradiacao;
    const TModeloIrradiacoes &t = *c.tabela;
    QString h = QStringLiteral("<h2>Irradiações sem clipe</h2>\n<p>\n");
    for (int r = 0; r < t.count(); ++r) {
        const TLinha &l = c.linhas[r];
        if (l.clipe.situacao == TSituacao::Gerado)
            continue;
        // The clip's name on a line of its own, so that it is never broken.
        h += QStringLiteral("%1. %2 %3 – ")
                 .arg(r + 1)
                 .arg(esc(t.valor(r, HOR_DATA).toDate().toString(kFormatoData)),
                      esc(t.texto(r, HOR_HORTOCADO)));
        // A failure shows its reason and the clip's name; a missing recording shows the text of
        // ARQUIVO_CERTO in the brackets instead.
        if (l.clipe.situacao == TSituacao::Falhou)
            h += QStringLiteral("<b>FALHOU</b> (%1):<br>\n%2<br>\n")
                     .arg(esc(l.clipe.motivo), esc(l.clipe.arquivo));
        else
            h += QStringLiteral("sem gravação (%1)<br>\n").arg(esc(t.texto(r, ARQUIVO_CERTO)));
    }
    return h + QStringLiteral("</p>\n");
}

// The archive's coverage where it concerns the clips: the line of the days
// and the findings that touch a clip's window.
QString secaoCobertura(const cobertura::TResultado &cob, const QString &resumo)
{
    // The summary gets its full stop here, so it has to come without one.
    QString h = QStringLiteral("<h2>Cobertura do arquivo</h2>\n<p>%1.</p>\n").arg(esc(resumo));
    if (cob.achados.isEmpty())
        return h + QStringLiteral("<p>O arquivo está completo nas janelas dos clipes: nenhuma "
                                  "lacuna, sobreposição ou gravação com defeito.</p>\n");
    h += QStringLiteral("<table class=\"irr\" border=\"1\" cellspacing=\"0\" "
                        "cellpadding=\"3\" width=\"100%\">\n<tr>");
    for (const char *col : {"Tipo", "Início", "Fim", "Arquivos", "Detalhe"})
        h += QStringLiteral("<th>%1</th>").arg(esc(QString::fromUtf8(col)));
    h += QStringLiteral("</tr>\n");
    for (const cobertura::TAchado &a : cob.achados)
        h += QStringLiteral("<tr><td>%1</td><td nowrap>%2</td><td nowrap>%3</td><td>%4</td>"
                            "<td>%5</td></tr>\n")
                 .arg(esc(cobertura::NomeDoTipo(a.tipo)), esc(cobertura::TextoDataHora(a.inicio)),
                      esc(cobertura::TextoDataHora(a.fim)),
                      esc(a.arquivos.join(QStringLiteral(" | "))), esc(a.detalhe));
    return h + QStringLiteral("</table>\n");
}

// How to check the set, and the document's end.
QString rodape(const TComprovante &c)
{
    // Every %1 is replaced by the stem, in the sentence and in both commands alike. The signature
    // paragraph is filled separately, with its own %1 and %2, and appears only when there is a key
    // fingerprint.
    return QStringLiteral(
               "<p><i>A lista %1.sha256, na mesma pasta, traz o SHA-256 de cada clipe e deste "
               "comprovante; confira na pasta com um destes comandos:</i></p>\n"
               // Unbroken lines: a command cut at its hyphen would not be typed right.
               "<pre>sha256sum -c \"%1.sha256\"\nzelta-verudurar-cli verify \"%1.sha256\"</pre>\n")
               .arg(esc(c.raiz)) +
           (c.impressaoChave.isEmpty()
                ? QString()
                : QStringLiteral("<p><i>A lista é assinada com a chave Ed25519 da emissora "
                                 "(%1.sha256.sig); a chave pública está em %1.pub.pem. Impressão "
                                 "digital da chave (SHA-256):</i><br>\n<tt>%2</tt></p>\n")
                      .arg(esc(c.raiz), esc(c.impressaoChave))) +
           QStringLiteral("</body></html>\n");
}

} // namespace

// Runs the same selection as the table itself, so the number matches what HtmlComprovante writes
// for that variant; the page can have one column more, the player.
int ColunasDasIrradiacoes(const TComprovante &c, TDestinoHtml destino)
{
    return int(colunasIrradiacoes(c, destino == TDestinoHtml::Pagina).size());
}

// Rows count from zero, names from one: row 0 gives onda:1, the number of its clip section.
QString NomeRecursoOnda(int r)
{
    return QStringLiteral("onda:%1").arg(r + 1);
}

QString HtmlComprovante(const TComprovante &c, TDestinoHtml destino, QSize tamanhoOnda)
{
    const bool pagina = destino == TDestinoHtml::Pagina;
    const TContagem n = contar(c);
    QString h = cabecalho(c, pagina, n) + tabelaIrradiacoes(c, pagina);
    // The two clip sections are written only when they would have an entry, so no heading stands
    // over nothing.
    if (n.gerados > 0)
        h += secaoClipes(c, pagina, tamanhoOnda);
    if (n.falhas + n.semGravacao > 0)
        h += secaoSemClipe(c);
    if (c.cabecalho.naoRegistradas)
        h += HtmlNaoRegistradas(*c.cabecalho.naoRegistradas);
    if (c.cobertura)
        h += secaoCobertura(*c.cobertura, c.resumoCobertura);
    return h + rodape(c);
}

} // namespace comprovante
