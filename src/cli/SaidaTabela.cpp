#include "cli/SaidaTabela.h"

#include "common/TMemTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace cli {

namespace {

bool ehData(const TCampo &campo)
{
    return campo.tipo == QMetaType::QDateTime || campo.tipo == QMetaType::QDate;
}

QString textoDoValor(const TCampo &campo, const QVariant &valor)
{
    if (ehData(campo))
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}

QString campoCsv(const QString &texto)
{
    if (!texto.contains(u',') && !texto.contains(u'"') && !texto.contains(u'\n')
        && !texto.contains(u'\r'))
        return texto;
    QString aspas = texto;
    aspas.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + aspas + u'"';
}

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
        nomes << campoCsv(c.nome);
    QString saida = nomes.join(u',') + u'\n';
    for (int linha = 0; linha < (quantas < 0 ? tabela.count() : std::min(quantas, tabela.count()));
         ++linha) {
        QStringList valores;
        for (const TCampo &c : campos)
            valores << campoCsv(textoDoValor(c, tabela.valor(linha, c.nome)));
        saida += valores.join(u',') + u'\n';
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
            if (c.tipo == QMetaType::Int || c.tipo == QMetaType::LongLong)
                objeto.insert(c.nome, v.isNull() ? QJsonValue() : QJsonValue(v.toLongLong()));
            else
                objeto.insert(c.nome, textoDoValor(c, v));
        }
        linhas.append(objeto);
    }
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Indented));
}

} // namespace cli
