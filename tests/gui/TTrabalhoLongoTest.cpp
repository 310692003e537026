/*
 * Puts a small window through the life of a TTrabalhoLongo guard: its constructor takes the
 * window, a busy flag and the controls to hold, and the end of its scope releases them. Each test
 * opens an inner scope for the guard, looks at the window while the guard lives, and looks again
 * after the closing brace. Real Qt events are sent or processed in between, so a QApplication has
 * to exist before these tests run.
 */
#include "gui/TTrabalhoLongo.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window with two buttons (one already disabled), a field and an action.
struct Janela
{
    // Declared first because the initialisers below pass its address as parent; as their parent it
    // also deletes them, so the raw pointers need no delete.
    QWidget janela;
    QPushButton *habilitado = new QPushButton(&janela);
    QPushButton *desabilitado = new QPushButton(&janela);
    QLineEdit *campo = new QLineEdit(&janela);
    QAction *acao = new QAction(&janela);
    bool ocupado = false;

    Janela()
    {
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(habilitado);
        layout->addWidget(desabilitado);
        layout->addWidget(campo);
        // Disabled before any guard sees it, so a guard that simply enabled everything at the end
        // would be caught.
        desabilitado->setEnabled(false);
        janela.show();
    }
};

} // namespace

TEST(TTrabalhoLongo, HoldsTheControlsFlagAndCursorAndGivesEachBackAsItWas)
{
    Janela j;
    {
        TTrabalhoLongo trabalho(j.janela, j.ocupado, {j.habilitado, j.desabilitado}, {j.acao});
        EXPECT_TRUE(j.ocupado);
        EXPECT_FALSE(j.habilitado->isEnabled());
        EXPECT_FALSE(j.desabilitado->isEnabled());
        EXPECT_FALSE(j.acao->isEnabled());
        EXPECT_TRUE(j.campo->isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // Gives the controls and cursor back early; the checks after the scope show that the
        // destructor then leaves them as they are and only drops the flag.
        trabalho.devolver();
        EXPECT_TRUE(j.habilitado->isEnabled());
        EXPECT_FALSE(j.desabilitado->isEnabled());
        EXPECT_TRUE(j.acao->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Still busy until the guard goes: the closing messages belong to the work.
        EXPECT_TRUE(j.ocupado);
    }
    EXPECT_FALSE(j.ocupado);
    EXPECT_TRUE(j.habilitado->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TTrabalhoLongo, AWindowClosedDuringTheWorkClosesWhenItEnds)
{
    Janela j;
    {
        TTrabalhoLongo trabalho(j.janela, j.ocupado, {j.habilitado});
        trabalho.executar(
            [&] {
                j.janela.close();
                // Lets anything queued by the close run while the work is still on; the window has
                // to survive that too.
                QCoreApplication::processEvents();
                EXPECT_TRUE(j.janela.isVisible());
            },
            [&] { EXPECT_TRUE(j.janela.isVisible()); });
        EXPECT_TRUE(j.janela.isVisible());
    }
    // The held close may arrive through the event queue, so the queue is run before looking at the
    // window.
    QCoreApplication::processEvents();
    EXPECT_FALSE(j.janela.isVisible());
    EXPECT_FALSE(j.ocupado);
}

TEST(TTrabalhoLongo, WorkThatFailsStillRunsTheClosingStepsOnceAndTheErrorGoesOn)
{
    Janela j;
    // Both results live outside the EXPECT_THROW block, since the guard is destroyed by the
    // unwinding before they are read.
    int fechamentos = 0;
    bool habilitadoNoFechamento = false;
    EXPECT_THROW(
        {
            TTrabalhoLongo trabalho(j.janela, j.ocupado, {j.habilitado});
            trabalho.executar([] { throw std::runtime_error("falhou"); },
                              [&] {
                                  ++fechamentos;
                                  // True only if the controls are given back before the closing
                                  // steps run, even when the work threw.
                                  habilitadoNoFechamento = j.habilitado->isEnabled();
                              });
        },
        std::runtime_error);
    EXPECT_EQ(fechamentos, 1);
    EXPECT_TRUE(habilitadoNoFechamento);
    EXPECT_FALSE(j.ocupado);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TTrabalhoLongo, TheContextMenuStaysShutDuringTheWork)
{
    Janela j;
    int menus = 0;
    // With this policy QWidget turns a context menu event into the signal counted below, so no
    // real menu opens and blocks the test.
    j.janela.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&j.janela, &QWidget::customContextMenuRequested, [&] { ++menus; });
    const auto pedirMenu = [&] {
        QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(1, 1));
        QApplication::sendEvent(&j.janela, &evento);
    };
    {
        TTrabalhoLongo trabalho(j.janela, j.ocupado, {});
        pedirMenu();
        EXPECT_EQ(menus, 0);
    }
    // The same event now gets through, which shows that the zero above came from the guard and not
    // from the event.
    pedirMenu();
    EXPECT_EQ(menus, 1);
}

// A close during the work asks first: "no" drops it, "yes" holds it for
// the end of the work, and it is asked once.
TEST(TTrabalhoLongo, ACloseAsksFirstAndIsDroppedOrHeldByTheAnswer)
{
    for (const bool resposta : {false, true}) {
        Janela j;
        int perguntas = 0;
        {
            TTrabalhoLongo trabalho(j.janela, j.ocupado, {});
            trabalho.perguntarAoFechar([&] {
                ++perguntas;
                return resposta;
            });
            j.janela.close();
            j.janela.close();
            EXPECT_TRUE(j.janela.isVisible());
        }
        QApplication::processEvents();
        // With "no" both closes ask, giving 2; with "yes" the first is held and the second asks
        // nothing, giving 1.
        EXPECT_EQ(perguntas, resposta ? 1 : 2);
        EXPECT_EQ(j.janela.isVisible(), !resposta) << resposta;
    }
}

// "Cancelar": enabled for the length of the work only.
TEST(TTrabalhoLongo, AControlEnabledDuringTheWorkOnly)
{
    Janela j;
    // Declared after the window, so it is destroyed first and leaves its parent's children before
    // the parent deletes them.
    QPushButton cancelar(&j.janela);
    cancelar.setEnabled(false);
    {
        TTrabalhoLongo trabalho(j.janela, j.ocupado, {});
        trabalho.habilitarDurante(&cancelar);
        EXPECT_TRUE(cancelar.isEnabled());
        trabalho.executar([] {}, [&] { EXPECT_FALSE(cancelar.isEnabled()); });
    }
    EXPECT_FALSE(cancelar.isEnabled());
}
