#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QWidget;

// Held by the window for as long as a long piece of work (a search, a
// generation, a copy) runs and lets window events through. It sets the busy
// flag, so that no other work starts; disables the given controls and gives
// each back as it was; shows the wait cursor; keeps the context menu shut;
// and holds a close of the window until the work has ended, then closes it.
class TTrabalhoLongo : public QObject
{
public:
    TTrabalhoLongo(QWidget &janela, bool &ocupado, std::initializer_list<QWidget *> widgets,
                   std::initializer_list<QAction *> acoes = {});
    ~TTrabalhoLongo() override;
    TTrabalhoLongo(const TTrabalhoLongo &) = delete;
    TTrabalhoLongo &operator=(const TTrabalhoLongo &) = delete;

    // Gives the controls and the cursor back now (once), before the closing
    // messages of the work; the busy flag and the held close last until the
    // guard goes.
    void devolver();

    // A close asked while the work runs asks this first (whether to stop
    // the work): true holds the close for the end of the work, false drops
    // it. Without it the close waits for the end of the work.
    void perguntarAoFechar(std::function<bool()> pergunta);
    // A control enabled only while the work runs (its "Cancelar").
    void habilitarDurante(QWidget *controle);

    // Runs the work, then gives the controls back and runs the closing steps,
    // also when the work throws (the error then goes on after them).
    template <typename Trabalho, typename Fechamento>
    void executar(Trabalho &&trabalho, Fechamento &&fechamento)
    {
        try {
            trabalho();
        } catch (...) {
            devolver();
            fechamento();
            throw;
        }
        devolver();
        fechamento();
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    struct Retido
    {
        QPointer<QObject> objeto;
        bool habilitado;
    };

    QWidget &m_janela;
    bool &m_ocupado;
    std::vector<Retido> m_retidos;
    bool m_devolvido = false;
    bool m_fecharDepois = false;
    std::function<bool()> m_perguntaFechar;
    QPointer<QWidget> m_habilitadoDurante;
};
