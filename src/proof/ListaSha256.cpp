#include "proof/ListaSha256.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sha256 {

std::optional<QByteArray> DoArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!QFileInfo(caminho).isFile() || !arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData(QIODevice*) reads in blocks: a clip is never held whole.
    if (!hash.addData(&arquivo) || arquivo.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result().toHex();
}

QString Linha(const TItem &item)
{
    if (!item.nome.contains(u'\\') && !item.nome.contains(u'\n'))
        return QString::fromLatin1(item.hash) + QStringLiteral("  ") + item.nome + u'\n';
    QString nome = item.nome;
    nome.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return u'\\' + QString::fromLatin1(item.hash) + QStringLiteral("  ") + nome + u'\n';
}

namespace {

std::optional<QString> desfazEscape(const QString &nome)
{
    QString r;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        if (nome[i] != u'\\') {
            r += nome[i];
            continue;
        }
        if (++i >= nome.size())
            return std::nullopt;
        if (nome[i] == u'\\')
            r += u'\\';
        else if (nome[i] == u'n')
            r += u'\n';
        else
            return std::nullopt;
    }
    return r;
}

bool saiDaPasta(const QString &nome)
{
    return QDir::isAbsolutePath(nome) || nome.split(u'/').contains(QStringLiteral(".."));
}

} // namespace

std::optional<QList<TItem>> Ler(const QString &arquivoLista, QString &erro)
{
    QFile arquivo(arquivoLista);
    if (!QFileInfo(arquivoLista).isFile() || !arquivo.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler a lista %1")
                   .arg(QDir::toNativeSeparators(arquivoLista));
        return std::nullopt;
    }
    static const QRegularExpression re(QStringLiteral("^(\\\\?)([0-9a-fA-F]{64}) [ *](.+)$"));
    QList<TItem> itens;
    const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QString linha = linhas[n];
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (linha.isEmpty())
            continue;
        const auto m = re.match(linha);
        std::optional<QString> nome;
        if (m.hasMatch())
            nome = m.captured(1).isEmpty() ? std::optional(m.captured(3))
                                           : desfazEscape(m.captured(3));
        if (!nome || saiDaPasta(*nome)) {
            erro = QStringLiteral("Lista %1 malformada na linha %2")
                       .arg(QDir::toNativeSeparators(arquivoLista))
                       .arg(n + 1);
            return std::nullopt;
        }
        itens.append({m.captured(2).toLower().toLatin1(), *nome});
    }
    if (itens.isEmpty()) {
        erro = QStringLiteral("Lista %1 sem nenhum arquivo")
                   .arg(QDir::toNativeSeparators(arquivoLista));
        return std::nullopt;
    }
    return itens;
}

QStringList TConferencia::linhasFalha() const
{
    QStringList linhas;
    for (const QString &nome : alterados)
        linhas << QStringLiteral("Arquivo alterado: %1").arg(nome);
    for (const QString &nome : ausentes)
        linhas << QStringLiteral("Arquivo ausente ou ilegível: %1").arg(nome);
    return linhas;
}

QString TConferencia::resumo(const QString &arquivoLista) const
{
    return QStringLiteral("%1 de %2 arquivos conferem com a lista %3")
        .arg(conferidos)
        .arg(conferidos + alterados.size() + ausentes.size())
        .arg(QDir::toNativeSeparators(arquivoLista));
}

TConferencia Conferir(const QString &arquivoLista)
{
    TConferencia c;
    const auto itens = Ler(arquivoLista, c.erro);
    if (!itens)
        return c;
    const QDir pasta = QFileInfo(arquivoLista).absoluteDir();
    for (const TItem &item : *itens) {
        const auto hash = DoArquivo(pasta.filePath(item.nome));
        if (!hash)
            c.ausentes << item.nome;
        else if (*hash != item.hash)
            c.alterados << item.nome;
        else
            ++c.conferidos;
    }
    return c;
}

} // namespace sha256
