#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// The search log: a trace of thousands of lines per search that nobody
// normally sees. Its lines are kept in memory, and only reach the text
// document (whose layout costs more than the search itself) while the log is
// shown.
class TLogPesquisa : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TLogPesquisa(QWidget *parent = nullptr);

    void acrescentar(const QString &linha);
    // Several lines at once (one row's trace): while hidden the log keeps the
    // strings themselves, nothing is copied or joined.
    void acrescentar(const QStringList &linhas);
    void limpar();
    // Every line kept, joined by line breaks.
    QString texto() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_linhas;
};
