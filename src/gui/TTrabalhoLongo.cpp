/*
 * Marks a window busy for the life of one guard object: the constructor disables the controls and
 * installs an application-wide event filter, and the destructor undoes both. devolver() can hand
 * the controls back earlier, while the filter and the busy flag stay until destruction. A close
 * caught by the filter is only remembered, and the destructor carries it out.
 */
#include "gui/TTrabalhoLongo.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TTrabalhoLongo::TTrabalhoLongo(QWidget &janela, bool &ocupado,
                               std::initializer_list<QWidget *> widgets,
                               std::initializer_list<QAction *> acoes)
    : m_janela(janela), m_ocupado(ocupado)
{
    m_ocupado = true;
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        m_retidos.push_back({w, w->isEnabled()});
        w->setEnabled(false);
    }
    for (QAction *a : acoes) {
        if (!a)
            continue;
        m_retidos.push_back({a, a->isEnabled()});
        a->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The application-wide filter also sees the context menus of the children.
    qApp->installEventFilter(this);
}

TTrabalhoLongo::~TTrabalhoLongo()
{
    devolver();
    qApp->removeEventFilter(this);
    m_ocupado = false;
    // Posted to the event loop, so the close arrives after this filter is gone; the window as
    // context cancels it if the window dies first.
    if (m_fecharDepois)
        QTimer::singleShot(0, &m_janela, &QWidget::close);
}

void TTrabalhoLongo::devolver()
{
    // Override cursors form a stack: a second pass would pop an entry that belongs to someone
    // else.
    if (m_devolvido)
        return;
    m_devolvido = true;
    QApplication::restoreOverrideCursor();
    if (m_habilitadoDurante)
        m_habilitadoDurante->setEnabled(false);
    // Given back in reverse, so that a control listed twice ends as it began.
    for (auto it = m_retidos.rbegin(); it != m_retidos.rend(); ++it) {
        // Objects destroyed meanwhile read as null through QPointer and match neither cast.
        if (auto *w = qobject_cast<QWidget *>(it->objeto))
            w->setEnabled(it->habilitado);
        else if (auto *a = qobject_cast<QAction *>(it->objeto))
            a->setEnabled(it->habilitado);
    }
}

void TTrabalhoLongo::perguntarAoFechar(std::function<bool()> pergunta)
{
    m_perguntaFechar = std::move(pergunta);
}

void TTrabalhoLongo::habilitarDurante(QWidget *controle)
{
    m_habilitadoDurante = controle;
    if (controle)
        controle->setEnabled(true);
}

bool TTrabalhoLongo::eventFilter(QObject *alvo, QEvent *evento)
{
    if (evento->type() == QEvent::Close && alvo == &m_janela) {
        evento->ignore();
        // Once a close is held, later ones are swallowed without asking again.
        if (!m_fecharDepois && (!m_perguntaFechar || m_perguntaFechar()))
            m_fecharDepois = true;
        return true;
    }
    if (evento->type() == QEvent::ContextMenu) {
        auto *widget = qobject_cast<QWidget *>(alvo);
        if (widget && widget->window() == &m_janela)
            return true;
    }
    return false;
}
