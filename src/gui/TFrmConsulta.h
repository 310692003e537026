#pragma once

#include "db/TQuery.h"
#include "db/TQueryModel.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class IDialogs;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

// What the three lookup dialogs share: a search edit that shows capitals, a
// grid over one of the data module's queries, a confirm button; Tab goes from
// the search to the grid and on to the button, the arrows in the search move
// the grid's row, Enter released in the search edit, the grid or on the button
// confirms, Escape cancels from any control, a click on a
// column title orders by that column for the dialog's life. Every change
// rebuilds the query's statement and runs it; a database error is shown and
// the dialog stays open. The grid shows the rows the query has read (a
// screenful at first) and has it read more as it scrolls to its end. The
// chosen row is the query's current row when the dialog ends with
// QDialog::Accepted.
class TFrmConsulta : public QDialog
{
    Q_OBJECT
public:
    QTableView *Grid = nullptr;
    QLineEdit *EdPesquisa = nullptr;
    QPushButton *SBConfirmar = nullptr;

    // Order column: empty, or the field name of the last column title clicked.
    QString sCampoOrdem;

    // The initial search text (the character typed in the main window); the
    // search runs at once and the caret goes after it.
    void setPesquisaInicial(const QString &texto);

    // Rebuilds the statement from the controls and runs it.
    void EdPesquisaChange();
    // Orders by the field of a grid column and runs the search again.
    void GridTitleClick(int coluna);
    void SBConfirmarClick();

    TQuery &query() { return m_query; }

protected:
    TFrmConsulta(TQuery &query, IDialogs &dialogs, const QString &titulo, QSize tamanho,
                 QVector<TQueryModel::Coluna> colunas, const QString &campoOrdemPadrao,
                 QWidget *parent);

    // The statement for the current controls.
    virtual TQuery::Instrucao montarInstrucao() const = 0;

    // A labelled drop-down list (no typing) in the filter row, on its first
    // item; its changes run `aoMudar` (EdPesquisaChange when none is given).
    QComboBox *adicionarCombo(const QString &rotulo, const QStringList &itens,
                              std::function<void()> aoMudar = {});

    // Showing (FormShow) leaves the caret after the search text, nothing selected.
    void setVisible(bool visible) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void posicionarNoPrimeiro();
    void ajustarColunas();

    TQuery &m_query;
    IDialogs &m_dialogs;
    TQueryModel *m_modelo = nullptr;
    QHBoxLayout *m_filtros = nullptr;
    QString m_campoOrdemPadrao;
};
