#include "proof/PdfComprovante.h"

#include "proof/Comprovante.h"
#include "proof/HtmlComprovante.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

namespace comprovante {

namespace {

// The most columns of the airings' table an upright A4 page holds whole.
constexpr int kColunasEmPe = 5;

} // namespace

bool GravarPdf(const TComprovante &c, QIODevice &destino)
{
    QPdfWriter pdf(&destino);
    // Upright while the table's columns fit; a wider table turns the page.
    const auto orientacao = ColunasDasIrradiacoes(c, TDestinoHtml::Pdf) > kColunasEmPe
                                ? QPageLayout::Landscape
                                : QPageLayout::Portrait;
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientacao, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Comprovante de irradiação – ") + c.cabecalho.cliente);
    pdf.setCreator(QStringLiteral("Zelta Dedevad Verudurar"));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(9);
    // No ligatures: the text read back or searched in the PDF is the words as written.
    fonte.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(fonte);
    doc.setDocumentMargin(0);
    // A word too long for its cell widens the column: never broken inside itself.
    QTextOption opcao = doc.defaultTextOption();
    opcao.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(opcao);

    const double largura = pdf.width();
    QSize tamanhoOnda;
    for (int r = 0; r < c.linhas.size(); ++r) {
        const QImage &onda = c.linhas[r].onda;
        if (onda.isNull())
            continue;
        doc.addResource(QTextDocument::ImageResource, QUrl(NomeRecursoOnda(r)), onda);
        // The layout scales picture sizes from screen pixels (96 dpi) to the
        // writer's resolution: the full width of the text, in those pixels.
        const int w = int(largura * 96 / pdf.resolution());
        tamanhoOnda = QSize(w, w * onda.height() / onda.width());
    }
    doc.setHtml(HtmlComprovante(c, TDestinoHtml::Pdf, tamanhoOnda));

    // Room at the foot of each page for its number.
    const double rodape = pdf.resolution() * 0.35;
    const QSizeF corpo(largura, pdf.height() - rodape);
    doc.setPageSize(corpo);
    const int paginas = doc.pageCount();

    QPainter p;
    if (!p.begin(&pdf))
        return false;
    QFont fonteRodape = fonte;
    fonteRodape.setPointSizeF(8);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0 && !pdf.newPage())
            return false;
        p.save();
        p.translate(0, -i * corpo.height());
        doc.drawContents(&p, QRectF(QPointF(0, i * corpo.height()), corpo));
        p.restore();
        p.setFont(fonteRodape);
        p.drawText(QRectF(0, corpo.height(), largura, rodape), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
        p.drawText(QRectF(0, corpo.height(), largura, rodape), Qt::AlignLeft | Qt::AlignBottom,
                   c.raiz);
    }
    return p.end();
}

} // namespace comprovante
