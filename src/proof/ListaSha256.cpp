/*
 * Computes SHA-256 digests of files and writes, reads and checks lists of them. Reading and
 * checking pull their items from the same line-by-line reader, which stops at the first fault and
 * keeps its message. The end of a list and a fault both come back as nullopt, so the message must
 * be looked at after the loop. Checking hashes each file as its line is read, drops everything
 * counted so far if a later line is bad, and turns to the signature only once the whole list has
 * been read.
 */
#include "proof/ListaSha256.h"

#include "common/ArquivoConfinado.h"
#include "common/ResumoSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace sha256 {

std::optional<QByteArray> DoArquivo(const QString &pasta, const QString &nome)
{
    const confinado::TAbertura aberto = confinado::AbrirParaLer(pasta, nome);
    TResumoSha256 resumo;
    if (!aberto.ok())
        return std::nullopt;
    // Read in blocks: a clip is never held whole.
    std::vector<char> bloco(1 << 20);
    for (;;) {
        const ssize_t n = ::read(aberto.descritor.get(), bloco.data(), bloco.size());
        if (n == 0)
            break;
        if (n < 0) {
            // A signal that interrupts the read is no failure of the file: the same block is asked
            // for again.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // Only the n bytes just read are added: after a short read the rest of the block still
        // holds older bytes.
        if (!resumo.acrescentar(QByteArrayView(bloco.data(), qsizetype(n))))
            return std::nullopt;
    }
    const QByteArray hex = resumo.concluir().toHex();
    return hex.isEmpty() ? std::nullopt : std::optional<QByteArray>(hex);
}

QByteArray DosBytes(QByteArrayView dados)
{
    return TResumoSha256::De(dados).toHex();
}

std::optional<QByteArray> DoArquivo(const QString &caminho)
{
    // A bare name has the folder ".", so "a.mp3" is opened under the working folder.
    const QFileInfo info(caminho);
    return DoArquivo(info.path(), info.fileName());
}

QString Linha(const TItem &item)
{
    // As sha256sum escapes: a carriage return too, which a reader takes for
    // the end of a line written on Windows.
    if (!item.nome.contains(u'\\') && !item.nome.contains(u'\n') && !item.nome.contains(u'\r'))
        return QString::fromLatin1(item.hash) + QStringLiteral("  ") + item.nome + u'\n';
    QString nome = item.nome;
    // Backslashes are doubled first: done last, this would also double those that the two
    // line-break escapes add.
    nome.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    return u'\\' + QString::fromLatin1(item.hash) + QStringLiteral("  ") + nome + u'\n';
}

namespace {

// Undoes the escapes of Linha in one pass from left to right, so that two backslashes and an "n"
// give one backslash and an "n", not a line feed. A backslash at the end, or before any other
// character, makes the name invalid.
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
        else if (nome[i] == u'r')
            r += u'\r';
        else
            return std::nullopt;
    }
    return r;
}

// Compares whole parts between slashes: "a/../b" is refused, "a..b.mp3" is not. It looks at the
// text alone; where a link leads is settled when the file is opened.
bool saiDaPasta(const QString &nome)
{
    return QDir::isAbsolutePath(nome) || nome.split(u'/').contains(QStringLiteral(".."));
}

// The list's items one at a time, never more than a line in memory.
class TLeitorLista
{
public:
    explicit TLeitorLista(const QString &arquivoLista) : m_nome(arquivoLista)
    {
        confinado::TAbertura aberto = confinado::AbrirArquivoComum(arquivoLista);
        if (!aberto.ok() || !m_arquivo.open(aberto.descritor.get(), QIODevice::ReadOnly,
                                            QFileDevice::AutoCloseHandle)) {
            erro = QStringLiteral("Não foi possível ler a lista %1").arg(nomeLista());
            return;
        }
        // The QFile closes the descriptor from here on, so the first owner lets go of it;
        // otherwise it would be closed twice.
        aberto.descritor.soltar();
        // A large list is refused before any line is read. proximo() counts the bytes again, since
        // the file may grow meanwhile.
        if (aberto.tamanho > TamanhoMaximoLista)
            erro = grandeDemais();
    }

    // The next item; nullopt at the end of the list or on an error.
    std::optional<TItem> proximo()
    {
        static const QRegularExpression re(QStringLiteral("^(\\\\?)([0-9a-fA-F]{64}) [ *](.+)$"));
        // Once a fault is set, here or in the constructor, every later call gives nullopt.
        while (erro.isEmpty()) {
            // One byte more than a line may hold tells a line that is too long.
            const QByteArray bytes = m_arquivo.readLine(LinhaMaxima + 2);
            // A blank line still brings its line feed, so nothing at all means the end or a failed
            // read. A list of blank lines alone ends with no items and is refused.
            if (bytes.isEmpty()) {
                if (m_arquivo.error() != QFileDevice::NoError)
                    erro = QStringLiteral("Não foi possível ler a lista %1").arg(nomeLista());
                else if (m_itens == 0)
                    erro = QStringLiteral("Lista %1 sem nenhum arquivo").arg(nomeLista());
                return std::nullopt;
            }
            // Blank lines are counted too, so that the number in a message is the line's place in
            // the file.
            ++m_linha;
            m_lidos += bytes.size();
            if (m_lidos > TamanhoMaximoLista) {
                erro = grandeDemais();
                return std::nullopt;
            }
            if (m_linha > LinhasMaximas) {
                erro = QStringLiteral("Lista %1 com mais de %2 linhas")
                           .arg(nomeLista())
                           .arg(LinhasMaximas);
                return std::nullopt;
            }
            QByteArray linhaBytes = bytes;
            // The last line may lack its line feed, so that alone is no fault: without one, the
            // line is refused only above LinhaMaxima bytes.
            if (linhaBytes.endsWith('\n'))
                linhaBytes.chop(1);
            else if (linhaBytes.size() > LinhaMaxima) {
                erro = QStringLiteral("Lista %1 com a linha %2 longa demais (mais de %3 bytes)")
                           .arg(nomeLista())
                           .arg(m_linha)
                           .arg(LinhaMaxima);
                return std::nullopt;
            }
            // This cannot cut a name written by Linha, which escapes a carriage return in the
            // name.
            if (linhaBytes.endsWith('\r'))
                linhaBytes.chop(1);
            if (linhaBytes.isEmpty())
                continue;
            // A name that is not UTF-8 names no file this program wrote, and
            // read with replacement characters it would name another.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString linha = utf8.decode(linhaBytes);
            // Bytes that are not UTF-8 give an empty match and so end in the same "malformada"
            // message as a line of the wrong form.
            const auto m = utf8.hasError() ? QRegularExpressionMatch() : re.match(linha);
            std::optional<QString> nome;
            if (m.hasMatch())
                nome = m.captured(1).isEmpty() ? std::optional(m.captured(3))
                                               : desfazEscape(m.captured(3));
            // The name is tested after its escapes are undone, as that is the form in which it
            // will be opened.
            if (!nome || saiDaPasta(*nome)) {
                erro =
                    QStringLiteral("Lista %1 malformada na linha %2").arg(nomeLista()).arg(m_linha);
                return std::nullopt;
            }
            ++m_itens;
            // Lower case lets Conferir compare the digests byte by byte, even for a list written
            // in capitals.
            return TItem{m.captured(2).toLower().toLatin1(), *nome};
        }
        return std::nullopt;
    }

    QString erro;

private:
    QString nomeLista() const { return QDir::toNativeSeparators(m_nome); }
    QString grandeDemais() const
    {
        return QStringLiteral("Lista %1 grande demais (mais de %2 MB)")
            .arg(nomeLista())
            .arg(TamanhoMaximoLista / (1024 * 1024));
    }

    QString m_nome;
    QFile m_arquivo;
    qint64 m_lidos = 0;
    int m_linha = 0;
    int m_itens = 0;
};

} // namespace

std::optional<QList<TItem>> Ler(const QString &arquivoLista, QString &erro)
{
    TLeitorLista leitor(arquivoLista);
    QList<TItem> itens;
    while (const auto item = leitor.proximo())
        itens.append(*item);
    erro = leitor.erro;
    if (!erro.isEmpty())
        return std::nullopt;
    return itens;
}

QStringList TConferencia::linhasFalha() const
{
    QStringList linhas;
    for (const QString &nome : alterados)
        linhas << QStringLiteral("Arquivo alterado: %1").arg(nome);
    for (const QString &nome : ausentes)
        linhas << QStringLiteral("Arquivo ausente ou ilegível: %1").arg(nome);
    // An unsigned list adds no line here, just as it does not fail ok().
    if (assinatura.assinada && !assinatura.valida) {
        linhas << QStringLiteral("Assinatura inválida: %1").arg(assinatura.erro);
        if (!assinatura.impressao.isEmpty())
            linhas << QStringLiteral("Chave: %1").arg(assinatura.impressao);
    }
    return linhas;
}

QString TConferencia::linhaAssinatura() const
{
    if (!assinatura.valida)
        return {};
    return QStringLiteral("Assinatura válida, da chave %1").arg(assinatura.impressao);
}

QString TConferencia::resumo(const QString &arquivoLista) const
{
    // The total is the sum of the three outcomes: 7 matching, 2 changed and 1 missing give "7 de
    // 10".
    return QStringLiteral("%1 de %2 arquivos conferem com a lista %3")
        .arg(conferidos)
        .arg(conferidos + alterados.size() + ausentes.size())
        .arg(QDir::toNativeSeparators(arquivoLista));
}

TConferencia Conferir(const QString &arquivoLista)
{
    TConferencia c;
    TLeitorLista leitor(arquivoLista);
    // Names are looked up beside the list, not in the working folder.
    const QString pasta = QFileInfo(arquivoLista).absolutePath();
    while (const auto item = leitor.proximo()) {
        // A name listed twice is hashed and counted twice.
        const auto hash = DoArquivo(pasta, item->nome);
        if (!hash)
            c.ausentes << item->nome;
        else if (*hash != item->hash)
            c.alterados << item->nome;
        else
            ++c.conferidos;
    }
    // Results from part of a list would pass for a full check, so only the message is kept.
    if (!leitor.erro.isEmpty())
        return TConferencia{leitor.erro, 0, {}, {}, {}};
    c.assinatura = assinatura::ConferirAssinatura(arquivoLista);
    return c;
}

} // namespace sha256
