/*
 * Turns a result table into CSV or JSON text. Both writers first pick the columns to show, then
 * walk the rows from the first, reading each cell through the model, so they give what the grid
 * displays. An empty table yields the header line alone, or an empty array.
 */
#include "common/SaidaTabela.h"

#include "common/TTabelaComCursor.h"
#include "common/TextoCsv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace {

// The columns shown, with their names.
QList<QPair<int, QString>> colunasMostradas(const TTabelaComCursor &tabela,
                                            const QList<QString> &omitidos)
{
    // Keeps each column's own number beside its name: with A, B, C and B omitted, the list is (0,
    // A), (2, C), and index() still reads the right cells. Names must match exactly, case
    // included.
    QList<QPair<int, QString>> colunas;
    for (int c = 0; c < tabela.columnCount(); ++c)
        if (const QString nome = tabela.headerData(c, Qt::Horizontal).toString();
            !omitidos.contains(nome))
            colunas.append({c, nome});
    return colunas;
}

int linhasMostradas(const TTabelaComCursor &tabela, int quantas)
{
    // For 3 rows, -1 gives 3, 2 gives 2 and 10 gives 3.
    return quantas < 0 ? tabela.count() : std::min(quantas, tabela.count());
}

} // namespace

QString TabelaCsv(const TTabelaComCursor &tabela, const QList<QString> &omitidos, int quantas)
{
    const auto colunas = colunasMostradas(tabela, omitidos);
    QStringList nomes;
    for (const auto &c : colunas)
        nomes << c.second;
    QString saida = LinhaCsv(nomes);
    for (int linha = 0; linha < linhasMostradas(tabela, quantas); ++linha) {
        QStringList valores;
        for (const auto &c : colunas)
            valores << TextoDoValor(tabela.index(linha, c.first).data());
        saida += LinhaCsv(valores);
    }
    return saida;
}

QString TabelaJson(const TTabelaComCursor &tabela, const QList<QString> &omitidos, int quantas)
{
    const auto colunas = colunasMostradas(tabela, omitidos);
    QJsonArray linhas;
    for (int linha = 0; linha < linhasMostradas(tabela, quantas); ++linha) {
        QJsonObject objeto;
        for (const auto &c : colunas) {
            const QVariant v = tabela.index(linha, c.first).data();
            const int tipo = v.metaType().id();
            // Only these two types become JSON numbers, or null when the cell is null; other
            // types, floating point included, are written as strings.
            if (tipo == QMetaType::Int || tipo == QMetaType::LongLong)
                objeto.insert(c.second, v.isNull() ? QJsonValue() : QJsonValue(v.toLongLong()));
            else
                objeto.insert(c.second, TextoDoValor(v));
        }
        linhas.append(objeto);
    }
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Indented));
}
