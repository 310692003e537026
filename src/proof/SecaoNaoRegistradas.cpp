/*
 * Turns the materials heard without a log entry into an HTML section and into CSV rows, both from
 * the same findings. Without a search the HTML still has its heading and notices, while the CSV is
 * empty.
 */
#include "proof/SecaoNaoRegistradas.h"

#include "audit/TIrradiacao.h"
#include "common/SaidaTabela.h"
#include "common/TMemTable.h"

#include <memory>

namespace comprovante {

namespace {

QString esc(const QString &t)
{
    return t.toHtmlEscaped();
}

} // namespace

QString HtmlNaoRegistradas(const TNaoRegistradas &n)
{
    QString h = QStringLiteral("<h2>Irradiações ouvidas e não registradas</h2>\n");
    for (const QString &aviso : n.avisos)
        h += QStringLiteral("<p><i>%1</i></p>\n").arg(esc(aviso));
    if (!n.procuradas)
        return h;
    // A search that found nothing says so, which keeps it apart from a search that was not made.
    if (n.achados.isEmpty())
        return h + QStringLiteral("<p>Nenhuma: os materiais não soam no arquivo do período fora "
                                  "das irradiações registradas.</p>\n");
    h += QStringLiteral("<p>Os materiais soam nas gravações do período nestes momentos, sem "
                        "registro na programação:</p>\n<table class=\"irr\" border=\"1\" "
                        "cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<tr>");
    for (const char *col :
         {"Nº", "Material", "Início medido", "Andamento", "Ouvido (s)", "Semelhança"})
        h += QStringLiteral("<th>%1</th>").arg(esc(QString::fromUtf8(col)));
    h += QStringLiteral("</tr>\n");
    // A value that was not measured leaves its cell empty rather than showing a zero.
    const auto numero = [](const std::optional<double> &v, int casas) {
        return v ? TextoDecimal(*v, casas) : QString();
    };
    int k = 0;
    // The five texts go in with a single arg() call, so a material whose name holds "%3" is shown
    // as written and not filled with the next value.
    for (const escuta::TAchadoVarredura &a : n.achados)
        h += QStringLiteral("<tr><td nowrap>%1</td><td>%2</td><td nowrap>%3</td><td "
                            "nowrap>%4</td><td nowrap>%5</td><td nowrap>%6</td></tr>\n")
                 .arg(++k)
                 .arg(esc(a.material), esc(escuta::TextoInicio(a.inicio)), numero(a.andamento, 2),
                      numero(a.ouvidos, 1), numero(a.semelhanca, 2));
    return h + QStringLiteral("</table>\n");
}

QString CsvNaoRegistradas(const TNaoRegistradas &n)
{
    if (!n.procuradas)
        return {};
    // The table is owned here and freed on return, after its text has been made.
    const std::unique_ptr<TMemTable> tabela(escuta::TabelaVarredura(n.achados));
    return QStringLiteral("\n") + TabelaCsv(*tabela);
}

} // namespace comprovante
