/*
 * Builds the named widgets of the main window's pages with their shared look and behaviour. Each
 * builder creates its widget without a parent, so the caller must place it in a layout or give it
 * one. Except for labels, each gets its object name through nomear. Push buttons also receive an
 * event filter that makes Enter press them.
 */
#include "gui/Controles.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace controles {

namespace {

// Enter on a focused button presses it, as Space does: outside a dialog Qt
// gives Enter to no button.
class TEnterPressiona : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press, so neither the button nor its parents see it; in the
    // other cases the event goes on as usual.
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Return is the main key and Enter the keypad's. Repeats are let through unhandled, so
        // holding the key down clicks once.
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
            tecla->isAutoRepeat())
            return false;
        auto *botao = qobject_cast<QPushButton *>(alvo);
        if (!botao || !botao->isEnabled())
            return false;
        botao->click();
        return true;
    }
};

} // namespace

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
    // The button is the filter's parent, so the filter lives exactly as long as it is needed.
    b->installEventFilter(new TEnterPressiona(b));
    return b;
}

// Unlike a disabled field, a read-only one still lets its text be selected and copied.
QLineEdit *criarSomenteLeitura(const char *nome)
{
    auto *e = nomear(new QLineEdit, nome);
    e->setReadOnly(true);
    return e;
}

QLabel *criarRotulo(const QString &texto, QWidget *buddy)
{
    auto *l = new QLabel(texto);
    // With a "&" in the text, the label's shortcut moves the focus to this widget.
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
    // Keeps the titles from changing their look as the selection moves.
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

QPlainTextEdit *criarLog(const char *nome)
{
    auto *log = nomear(new QPlainTextEdit, nome);
    log->setReadOnly(true);
    QFont fixa(QStringLiteral("Courier New"), 8);
    // Both hints steer the font matching to another monospaced face where Courier New is not
    // installed.
    fixa.setStyleHint(QFont::TypeWriter);
    fixa.setFixedPitch(true);
    log->setFont(fixa);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return log;
}

} // namespace controles
