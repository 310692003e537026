#pragma once

#include <QString>

class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

// The small builders of the named controls the main window's pages share.
namespace controles {

template <typename W> W *nomear(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

QFrame *criarPainel(const char *nome);
QToolButton *criarBotaoImagem(const char *nome, const QIcon &icone, const QString &dica);
QPushButton *criarBotao(const char *nome, const QString &texto, const QString &dica = {});
QLineEdit *criarSomenteLeitura(const char *nome);
QLabel *criarRotulo(const QString &texto, QWidget *buddy);
// A read-only grid with titles, a row indicator, lines and resizable columns.
QTableView *criarGrade(const char *nome);
// A read-only log pane in a small fixed font, its long lines wrapped so that
// the end of a line ("!! ...") is never out of sight.
QPlainTextEdit *criarLog(const char *nome);

} // namespace controles
