#include "settings/IniFile.h"

#include "common/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// One line, classified. Blank lines, comments and text without a usable '=' stay Outra, with both
// strings empty.
struct Linha
{
    enum Tipo { Outra, Secao, Chave } tipo = Outra;
    QString nome;
    QString valor;
};

// "[ Audio ] x" gives section "Audio", and an unclosed "[Audio" gives "Audio" too, since mid()
// with -1 takes the rest. "a = b=c" gives key "a" and value "b=c": the first '=' splits. A ';'
// counts as a comment at the start of the line; later on it is part of the value.
Linha analisar(const QString &linha)
{
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype fim = t.indexOf(QLatin1Char(']'));
        return {Linha::Secao, t.mid(1, fim < 0 ? -1 : fim - 1).trimmed(), {}};
    }
    if (t.startsWith(QLatin1Char(';')))
        return {};
    const qsizetype igual = t.indexOf(QLatin1Char('='));
    // Covers both no '=' (-1) and a line that starts with one (0), which has no key name.
    if (igual <= 0)
        return {};
    return {Linha::Chave, t.left(igual).trimmed(), t.mid(igual + 1).trimmed()};
}

bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key is: its section line, its own line, and the line after the last
// key of the section (where a new key goes; comments and blank lines before
// the next section stay with that section). Only the first section
// of a name counts, as in the classic INI readers.
struct Posicao
{
    // -1 means not found; fimSecao has a meaning once secao is set.
    qsizetype secao = -1;
    qsizetype chave = -1;
    qsizetype fimSecao = -1;
};

// For "[A]", "x=1", "; c", "[B]" and key y of A, the result is secao 0, chave -1 and fimSecao 2,
// so y goes in above the comment.
Posicao localizar(const QStringList &linhas, const QString &section, const QString &key)
{
    Posicao p;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Linha l = analisar(linhas[i]);
        if (l.tipo == Linha::Secao) {
            // The next header ends the search, even one that repeats the same name.
            if (p.secao >= 0)
                break;
            if (mesmoNome(l.nome, section)) {
                p.secao = i;
                p.fimSecao = i + 1;
            }
            continue;
        }
        if (p.secao < 0)
            continue;
        if (l.tipo != Linha::Chave)
            continue;
        p.fimSecao = i + 1;
        // The first of duplicate keys wins. The loop still goes on, so that fimSecao gets past the
        // section's last key.
        if (p.chave < 0 && mesmoNome(l.nome, key))
            p.chave = i;
    }
    return p;
}

// A file renamed over this one would belong to us, not to its owner (a
// settings file of the station's user, saved by an administrator).
bool deOutroDono(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.exists() && info.ownerId() != ::geteuid();
#else
    Q_UNUSED(info);
    return false;
#endif
}

QString fimDeLinhaNativo()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// A file without a mark is UTF-8 when it has a byte beyond ASCII and UTF-8
// takes all of it; else Windows-1252.
bool LidoComoUtf8(const QByteArray &bytes)
{
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes); // decoded only when taken as a QString
    (void)texto;
    return !ascii && !utf8.hasError();
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

IniFile IniFile::retrato() const
{
    IniFile copia(m_fileName);
    copia.m_retrato = std::make_shared<Conteudo>(ler());
    return copia;
}

IniFile::Conteudo IniFile::ler() const
{
    return m_retrato ? *m_retrato : lerDoDisco();
}

IniFile::Conteudo IniFile::lerDoDisco() const
{
    Conteudo c;
    c.fimDeLinha = fimDeLinhaNativo();
    QFile f(m_fileName);
    if (!f.exists())
        return c;
    if (!f.open(QIODevice::ReadOnly))
        throw TErroINI(QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_fileName), f.errorString())
                           .toStdString());
    const QByteArray bytes = f.readAll();

    QString texto;
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        c.codificacao = Codificacao::Utf8ComBom;
        // One mark only: a second one is text (fromUtf8 would drop it too, and
        // each write would then lose one, changing how the first line reads).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        texto = utf8.decode(bytes.mid(bom.size()));
    } else {
        if (LidoComoUtf8(bytes)) {
            c.codificacao = Codificacao::Utf8;
            texto = QString::fromUtf8(bytes);
        } else {
            texto = win1252::decode(bytes);
        }
    }

    if (bytes.contains("\r\n"))
        c.fimDeLinha = QStringLiteral("\r\n");
    else if (bytes.contains('\n'))
        c.fimDeLinha = QStringLiteral("\n");
    c.linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : c.linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!c.linhas.isEmpty() && c.linhas.last().isEmpty())
        c.linhas.removeLast();
    return c;
}

void IniFile::falhaGravacao(const QString &motivo) const
{
    // Both texts go into one arg() call, so a "%2" inside the path is not taken for a placeholder.
    throw TErroINI(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                       .arg(QDir::toNativeSeparators(m_fileName), motivo)
                       .toStdString());
}

void IniFile::gravar(const Conteudo &c) const
{
    QString texto;
    for (const QString &l : c.linhas)
        texto += l + c.fimDeLinha;

    QByteArray bytes;
    Codificacao codificacao = c.codificacao;
    if (codificacao == Codificacao::Windows1252) {
        const auto codificado = win1252::encode(texto);
        if (!codificado)
            falhaGravacao(QStringLiteral("texto que o Windows-1252 não representa"));
        bytes = *codificado;
        // Bytes that UTF-8 takes whole would read back as UTF-8, every other
        // value changed: then the text is written as UTF-8, marked.
        if (LidoComoUtf8(bytes))
            codificacao = Codificacao::Utf8ComBom;
    }
    if (codificacao != Codificacao::Windows1252) {
        bytes.clear();
        if (codificacao == Codificacao::Utf8ComBom)
            bytes = "\xEF\xBB\xBF";
        bytes += texto.toUtf8();
    }

    // The read-only attribute holds for every user, as on the station's Windows
    // machines (root on Linux would otherwise write through it).
    const QFileInfo info(m_fileName);
    constexpr auto escrita = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && info.isFile() && !(info.permissions() & escrita))
        falhaGravacao(QStringLiteral("o arquivo é somente leitura"));

    if (deOutroDono(info)) {
        QFile f(m_fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            falhaGravacao(f.errorString());
        if (f.write(bytes) != bytes.size() || !f.flush())
            falhaGravacao(f.errorString());
        return;
    }
    QSaveFile f(m_fileName);
    // A folder we may not write (the program's, on a shared install) still
    // lets us write a file we may write: in place, then.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        falhaGravacao(f.errorString());
    if (f.write(bytes) != bytes.size()) {
        const QString erro = f.errorString();
        f.cancelWriting();
        falhaGravacao(erro);
    }
    if (!f.commit())
        falhaGravacao(f.errorString());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Conteudo c = ler();
    const Posicao p = localizar(c.linhas, section, key);
    if (p.chave < 0)
        return def;
    return analisar(c.linhas[p.chave]).valor.left(TamanhoMaximoValor);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // A missing key reads as empty text, which toInt() rejects, as it does "12abc" and numbers too
    // large for int; each gives def.
    const int valor = readString(section, key).toInt(&ok, 10);
    return ok ? valor : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        falhaGravacao(QStringLiteral("o valor de \"%1\" tem quebra de linha").arg(key));
    Conteudo c = lerDoDisco();
    if (c.codificacao == Codificacao::Windows1252 && !win1252::encode(value))
        falhaGravacao(
            QStringLiteral("o valor de \"%1\" tem caracteres que o Windows-1252 não representa")
                .arg(key));

    const Posicao p = localizar(c.linhas, section, key);
    if (p.chave >= 0)
        c.linhas[p.chave] = analisar(c.linhas[p.chave]).nome + QLatin1Char('=') + value;
    else if (p.secao >= 0)
        c.linhas.insert(p.fimSecao, key + QLatin1Char('=') + value);
    else
        c.linhas << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    gravar(c);
    if (m_retrato)
        *m_retrato = c;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}
