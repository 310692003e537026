#pragma once

#include <QIdentityProxyModel>
#include <QList>
#include <QString>

#include <functional>

class QTableView;
class TTabelaComCursor;

// One column of a result grid, bound to a field of its table by name.
struct TColunaGrid
{
    QString campo;
    QString titulo;
    int largura = 64;
    bool centrada = true;  // values and title
    bool destaque = false; // light-yellow background
    bool negrito = false;
    bool visivel = true;
    // The longest value the column must show whole (a recording's name);
    // the width grows to it and to the title, in the grid's font.
    QString amostra = {};
    bool alerta = false; // warning background where the value is not empty
    // A number with decimals, shown with the decimal comma ("1,00"); the
    // table keeps its machine form for the files.
    bool decimal = false;
};

// Presents a result table to a read-only grid with titles, alignment and
// highlighting per column; the view shows the listed columns in the listed
// order and hides the table's other fields.
class TColunasGrid : public QIdentityProxyModel
{
    Q_OBJECT
public:
    // True for a row to be shown in the warning colour, whatever its columns.
    using TLinhaEmAlerta = std::function<bool(const TTabelaComCursor &tabela, int linha)>;

    // Binds view to tabela. The view's current row follows the table's
    // current row and the other way round. Throws std::invalid_argument
    // naming a field the table lacks.
    static void aplicar(QTableView *view, TTabelaComCursor *tabela,
                        const QList<TColunaGrid> &colunas, TLinhaEmAlerta emAlerta = {});

    // The width of column c in view: its given width, or more when the
    // title or the sample needs it in the view's font.
    static int largura(const QTableView *view, const TColunaGrid &c);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TColunasGrid(TTabelaComCursor *tabela, QList<TColunaGrid> colunas, TLinhaEmAlerta emAlerta,
                 QObject *parent);
    const TColunaGrid *coluna(int section) const;

    TTabelaComCursor *m_tabela;
    QList<TColunaGrid> m_colunas;
    TLinhaEmAlerta m_emAlerta;
    QList<int> m_indice; // table column -> index in m_colunas, or -1
};
