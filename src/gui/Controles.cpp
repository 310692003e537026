#include "gui/Controles.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace controles {

QFrame *criarPainel(const char *nome)
{
    auto *p = nomear(new QFrame, nome);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QToolButton *criarBotaoImagem(const char *nome, const QIcon &icone, const QString &dica)
{
    auto *b = nomear(new QToolButton, nome);
    b->setIcon(icone);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

QPushButton *criarBotao(const char *nome, const QString &texto, const QString &dica)
{
    auto *b = nomear(new QPushButton(texto), nome);
    b->setToolTip(dica);
    return b;
}

QLineEdit *criarSomenteLeitura(const char *nome)
{
    auto *e = nomear(new QLineEdit, nome);
    e->setReadOnly(true);
    return e;
}

QLabel *criarRotulo(const QString &texto, QWidget *buddy)
{
    auto *l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

QTableView *criarGrade(const char *nome)
{
    auto *g = nomear(new QTableView, nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setShowGrid(true);
    g->horizontalHeader()->setSectionsClickable(true);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

} // namespace controles
