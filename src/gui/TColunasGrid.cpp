/*
 * Presents a cursor table in a QTableView according to a list of column descriptions. The proxy
 * leaves the table's row and column numbers as they are and changes only what is shown: titles,
 * alignment, colours, fonts and the text of decimals and dates. Column order, width and visibility
 * belong to the view, and aplicar sets them there. It also ties the view's current row to the
 * table's cursor in both directions, so moving either one moves the other.
 */
#include "gui/TColunasGrid.h"

#include "common/TTabelaComCursor.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <stdexcept>

namespace {
const QColor kFundoDestaque(255, 255, 225); // the tooltip yellow of the old grids
const QColor kFundoAlerta(255, 199, 166);   // a row or value that needs the user's eye

// As an int, which every Qt 6 view reads.
QVariant alinhamento(const TColunaGrid &c)
{
    return static_cast<int>((c.centrada ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}
} // namespace

// m_indice maps a table column to its place in the list, or -1 when it is not listed: for table
// fields A, B, C and a list of C, A it holds 1, -1, 0. A listed field the table lacks throws.
TColunasGrid::TColunasGrid(TTabelaComCursor *tabela, QList<TColunaGrid> colunas,
                           TLinhaEmAlerta emAlerta, QObject *parent)
    : QIdentityProxyModel(parent), m_tabela(tabela), m_colunas(std::move(colunas)),
      m_emAlerta(std::move(emAlerta)), m_indice(tabela->columnCount(), -1)
{
    for (int i = 0; i < m_colunas.size(); ++i) {
        const int c = tabela->indiceCampo(m_colunas[i].campo);
        if (c < 0)
            throw std::invalid_argument(QStringLiteral("A tabela não tem o campo %1")
                                            .arg(m_colunas[i].campo)
                                            .toStdString());
        m_indice[c] = i;
    }
    setSourceModel(tabela);
}

// Takes the table's column number, not the position on screen, and returns null for a column
// outside the table or not in the list. The pointer refers into m_colunas, so it must not outlive
// the model.
const TColunaGrid *TColunasGrid::coluna(int section) const
{
    if (section < 0 || section >= m_indice.size() || m_indice[section] < 0)
        return nullptr;
    return &m_colunas[m_indice[section]];
}

QVariant TColunasGrid::data(const QModelIndex &index, int role) const
{
    // A row in alert comes first and overrides the colours of its columns. Black text goes with
    // the pale fill, so it stays readable under a dark palette.
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && m_emAlerta &&
        m_emAlerta(*m_tabela, index.row()))
        return role == Qt::BackgroundRole ? QColor(kFundoAlerta) : QColor(Qt::black);
    const TColunaGrid *c = coluna(index.column());
    if (c) {
        switch (role) {
        case Qt::TextAlignmentRole:
            return alinhamento(*c);
        case Qt::BackgroundRole:
            // An alert column is filled only where it shows something; an empty cell falls through
            // to the highlight colour, if the column has one.
            if (c->alerta &&
                !QIdentityProxyModel::data(index, Qt::DisplayRole).toString().isEmpty())
                return QVariant(kFundoAlerta);
            return c->destaque ? QVariant(kFundoDestaque) : QVariant();
        case Qt::ForegroundRole:
            return c->destaque || c->alerta ? QVariant(QColor(Qt::black)) : QVariant();
        case Qt::FontRole:
            if (c->negrito) {
                // Only the bold attribute is set, so the view's own font still supplies the family
                // and size.
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            break;
        }
    }
    const QVariant valor = QIdentityProxyModel::data(index, role);
    // Only the displayed text changes, "12.5" to "12,5"; the other roles still return the table's
    // value.
    if (c && c->decimal && role == Qt::DisplayRole)
        return valor.toString().replace(u'.', u',');
    if (role == Qt::DisplayRole && valor.typeId() == QMetaType::QDateTime) {
        // Dates alone when the time is midnight, as the station reads them.
        const QDateTime dt = valor.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return valor;
}

QVariant TColunasGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and unlisted columns get no description and keep the base model's answer.
    const TColunaGrid *c = orientation == Qt::Horizontal ? coluna(section) : nullptr;
    if (c && role == Qt::DisplayRole)
        return c->titulo;
    if (c && role == Qt::TextAlignmentRole)
        return alinhamento(*c);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

// The widest of the requested width, the title and the sample value wins. With a margin of 16, a
// requested 60, a title of 50 pixels and a sample of 70 give max(60, 66, 86) = 86.
int TColunasGrid::largura(const QTableView *view, const TColunaGrid &c)
{
    const QHeaderView *cabecalho = view->horizontalHeader();
    // Room for the cell's margins and the header's sort indicator.
    const int margem = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) + 8;
    QFont titulo = cabecalho->font();
    int w = std::max(c.largura, QFontMetrics(titulo).horizontalAdvance(c.titulo) + margem);
    if (!c.amostra.isEmpty()) {
        QFont valor = view->font();
        // Bold text is wider, so the sample is measured in the weight that data() gives the cells.
        valor.setBold(c.negrito);
        w = std::max(w, QFontMetrics(valor).horizontalAdvance(c.amostra) + margem);
    }
    return w;
}

void TColunasGrid::aplicar(QTableView *view, TTabelaComCursor *tabela,
                           const QList<TColunaGrid> &colunas, TLinhaEmAlerta emAlerta)
{
    // Built before the view is touched: if a field is unknown, the exception leaves the view with
    // its current model. The view owns the new one.
    auto *modelo = new TColunasGrid(tabela, colunas, std::move(emAlerta), view);
    auto *anterior = qobject_cast<TColunasGrid *>(view->model());
    view->setModel(modelo);
    // setModel does not delete the model it replaces, so an earlier TColunasGrid has to be
    // released here.
    if (anterior)
        anterior->deleteLater();

    QHeaderView *cabecalho = view->horizontalHeader();
    for (int c = 0; c < tabela->columnCount(); ++c)
        view->setColumnHidden(c, modelo->m_indice[c] < 0);
    for (int i = 0; i < colunas.size(); ++i) {
        const int c = tabela->indiceCampo(colunas[i].campo);
        // moveSection works on screen positions. Going upwards from 0, each column comes from
        // position i or beyond, so those already placed stay put.
        cabecalho->moveSection(cabecalho->visualIndex(c), i);
        // The width is set before hiding, so a column made visible later already has it.
        view->setColumnWidth(c, largura(view, colunas[i]));
        view->setColumnHidden(c, !colunas[i].visivel);
    }

    const int primeira = colunas.isEmpty() ? 0 : tabela->indiceCampo(colunas.first().campo);
    // Must come after setModel, which gives the view a new selection model.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, tabela,
            [tabela](const QModelIndex &atual) { tabela->setAtual(atual.row()); });
    connect(tabela, &TTabelaComCursor::atualChanged, view, [view, modelo, primeira](int linha) {
        // The row comparison ends the round trip: a cursor move that came from the view finds its
        // row already current. It also keeps the current cell's column in that case.
        if (linha >= 0 && view->currentIndex().row() != linha)
            view->setCurrentIndex(modelo->index(linha, primeira));
    });
}
