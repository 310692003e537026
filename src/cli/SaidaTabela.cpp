/*
 * Turns the rows of a TMemTable into CSV or JSON text. Both formats take their columns from the
 * same helper, so an omitted field is missing from both, and both cap the rows the same way. The
 * text is built whole in memory and returned; nothing is written here.
 */
#include "cli/SaidaTabela.h"

#include "common/TMemTable.h"
#include "common/TextoCsv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace cli {

namespace {

// Names are compared exactly, case included; a name in `omitidos` that matches no field has no
// effect.
QList<TCampo> camposMostrados(const TMemTable &tabela, const QList<QString> &omitidos)
{
    QList<TCampo> campos;
    for (const TCampo &c : tabela.campos())
        if (!omitidos.contains(c.nome))
            campos << c;
    return campos;
}

} // namespace

QString TabelaCsv(const TMemTable &tabela, const QList<QString> &omitidos, int quantas)
{
    const QList<TCampo> campos = camposMostrados(tabela, omitidos);
    QStringList nomes;
    for (const TCampo &c : campos)
        nomes << c.nome;
    QString saida = LinhaCsv(nomes);
    // With 10 rows, -1 gives 10, 3 gives 3 and 50 gives 10; 0 leaves the header alone.
    for (int linha = 0; linha < (quantas < 0 ? tabela.count() : std::min(quantas, tabela.count()));
         ++linha) {
        QStringList valores;
        for (const TCampo &c : campos)
            valores << TextoDoValor(c, tabela.valor(linha, c.nome));
        saida += LinhaCsv(valores);
    }
    return saida;
}

QString TabelaJson(const TMemTable &tabela, const QList<QString> &omitidos, int quantas)
{
    const QList<TCampo> campos = camposMostrados(tabela, omitidos);
    QJsonArray linhas;
    for (int linha = 0; linha < (quantas < 0 ? tabela.count() : std::min(quantas, tabela.count()));
         ++linha) {
        QJsonObject objeto;
        for (const TCampo &c : campos) {
            const QVariant v = tabela.valor(linha, c.nome);
            // A null whole number becomes JSON null, so it can't be mistaken for 0; fields of
            // other types go through TextoDoValor, as in the CSV.
            if (c.tipo == QMetaType::Int || c.tipo == QMetaType::LongLong)
                objeto.insert(c.nome, v.isNull() ? QJsonValue() : QJsonValue(v.toLongLong()));
            else
                objeto.insert(c.nome, TextoDoValor(c, v));
        }
        linhas.append(objeto);
    }
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Indented));
}

} // namespace cli
