#include "cli/SaidaTabela.h"

#include "common/TMemTable.h"
#include "common/TextoCsv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace cli {

QString TabelaCsv(const TMemTable &tabela)
{
    QStringList nomes;
    for (const TCampo &c : tabela.campos())
        nomes << c.nome;
    QString saida = LinhaCsv(nomes);
    for (int linha = 0; linha < tabela.count(); ++linha) {
        QStringList valores;
        for (const TCampo &c : tabela.campos())
            valores << TextoDoValor(c, tabela.valor(linha, c.nome));
        saida += LinhaCsv(valores);
    }
    return saida;
}

QString TabelaJson(const TMemTable &tabela)
{
    QJsonArray linhas;
    for (int linha = 0; linha < tabela.count(); ++linha) {
        QJsonObject objeto;
        for (const TCampo &c : tabela.campos()) {
            const QVariant v = tabela.valor(linha, c.nome);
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
