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
    void limpar();
    // Every line kept, joined by line breaks.
    QString texto() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_linhas;
};
