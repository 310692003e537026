/*
 * Lists the entry names of a folder that match a wildcard mask, in an order that ignores letter
 * case. TPastaGravacoes reads the folder and sorts the matches on each call, while TIndicePasta
 * reads and sorts once in its constructor and then answers by binary search. Both rest on the same
 * enumeration, matcher and ordering, which is what keeps their answers alike. The matcher and the
 * ordering compare exactly, so their callers must pass text that is already case-folded.
 */
#include "archive/ListaGravacoes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path caminhoNativo(const QString &pasta)
{
#ifdef _WIN32
    // A narrow string would be read in the system's code page on Windows and could lose letters
    // outside it.
    return fs::path(pasta.toStdWString());
#else
    return fs::path(QFile::encodeName(pasta).toStdString());
#endif
}

// The entry's name, without building a path for it (a large share of the
// cost of listing 100,000 entries).
QString nomeDe(const fs::path &p)
{
    const auto &texto = p.native();
    const auto barra = texto.find_last_of(fs::path::preferred_separator);
    // With no separator the whole text is the name; in "/rec/a.mp3" the last one is at 4, so the
    // name starts at 5.
    const auto inicio = barra == texto.npos ? 0 : barra + 1;
#ifdef _WIN32
    return QString::fromWCharArray(texto.data() + inicio, qsizetype(texto.size() - inicio));
#else
    // File names are UTF-8 for Qt on POSIX systems.
    return QString::fromUtf8(texto.data() + inicio, qsizetype(texto.size() - inicio));
#endif
}

// Every entry of the folder except those whose name begins with "."; no
// entry's kind is looked at, so folders, links and hidden files all count.
QStringList enumera(const QString &pasta)
{
    QStringList nomes;
    std::error_code erro;
    // The error_code forms do not throw on file system errors: a missing folder sets erro and the
    // loop does not run, and a failure midway ends the list with the names read so far. The
    // entries come in no set order, so callers sort.
    fs::directory_iterator it(caminhoNativo(pasta), erro);
    for (const fs::directory_iterator fim; !erro && it != fim; it.increment(erro)) {
        QString nome = nomeDe(it->path());
        if (!nome.startsWith('.'))
            nomes.append(std::move(nome));
    }
    return nomes;
}

// Matching on case-folded texts: '*' any run, '?' one character.
bool casaDobrado(QStringView nome, QStringView mascara)
{
    // Remembers the latest star and widens it on a mismatch. For "abcbd" against "a*bd", the star
    // first takes nothing, "bd" fails at "c", and the star grows until "bd" fits at position 3.
    qsizetype n = 0, m = 0;
    qsizetype estrelaM = -1, estrelaN = 0;
    while (n < nome.size()) {
        if (m < mascara.size() && (mascara[m] == '?' || mascara[m] == nome[n])) {
            ++n;
            ++m;
        } else if (m < mascara.size() && mascara[m] == '*') {
            estrelaM = m++;
            estrelaN = n;
        } else if (estrelaM >= 0) {
            // Going back to the latest star is enough, since whatever an earlier one could take in
            // addition, this one can take too.
            m = estrelaM + 1;
            n = ++estrelaN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the mask must be stars: "ab" fits "ab**" but not
    // "ab?".
    while (m < mascara.size() && mascara[m] == '*')
        ++m;
    return m == mascara.size();
}

bool ordemChaves(const QString &chaveA, const QString &nomeA, const QString &chaveB,
                 const QString &nomeB)
{
    // Must stay a plain code unit comparison, because the binary search in TIndicePasta::lista
    // compares the same keys that way.
    if (const int c = QString::compare(chaveA, chaveB, Qt::CaseSensitive); c != 0)
        return c < 0;
    return nomeA < nomeB;
}

} // namespace

bool CasaMascara(const QString &nome, const QString &mascara)
{
    return casaDobrado(nome.toCaseFolded(), mascara.toCaseFolded());
}

bool VemAntes(const QString &a, const QString &b)
{
    // Folds both names at each comparison, a cost TIndicePasta avoids by storing the folded key.
    return ordemChaves(a.toCaseFolded(), a, b.toCaseFolded(), b);
}

QStringList TPastaGravacoes::lista(const QString &mascara) const
{
    const QString dobrada = mascara.toCaseFolded();
    QStringList nomes;
    for (QString &nome : enumera(m_pasta))
        if (casaDobrado(nome.toCaseFolded(), dobrada))
            nomes.append(std::move(nome));
    std::sort(nomes.begin(), nomes.end(), VemAntes);
    return nomes;
}

TIndicePasta::TIndicePasta(const QString &pasta) : m_pasta(pasta)
{
    const QStringList nomes = enumera(pasta);
    m_entradas.reserve(std::size_t(nomes.size()));
    for (const QString &nome : nomes)
        m_entradas.push_back({nome.toCaseFolded(), nome});
    std::sort(m_entradas.begin(), m_entradas.end(), [](const Entrada &a, const Entrada &b) {
        return ordemChaves(a.chave, a.nome, b.chave, b.nome);
    });
}

QStringList TIndicePasta::lista(const QString &mascara) const
{
    const QString dobrada = mascara.toCaseFolded();
    // Every match begins with the mask's literal start, and the names that do
    // form one run of the folded order.
    qsizetype fimLiteral = 0;
    // "FM08*.mp3" gives the literal "fm08". A mask that opens with a wildcard gives an empty
    // literal, and the whole index is scanned.
    while (fimLiteral < dobrada.size() && dobrada[fimLiteral] != '*' && dobrada[fimLiteral] != '?')
        ++fimLiteral;
    // A view into dobrada, which must stay alive and unchanged while the loop runs.
    const QStringView literal = QStringView(dobrada).left(fimLiteral);
    auto it =
        std::lower_bound(m_entradas.begin(), m_entradas.end(), literal,
                         [](const Entrada &e, QStringView l) { return QStringView(e.chave) < l; });
    QStringList nomes;
    // Sharing the literal start is not enough: "fm08x.wav" lies in the run for "FM08*.mp3" and is
    // dropped by the full match.
    for (; it != m_entradas.end() && QStringView(it->chave).startsWith(literal); ++it)
        if (casaDobrado(it->chave, dobrada))
            nomes.append(it->nome);
    return nomes;
}

QStringList CarregaListaArquivosGravadosNaVedirud(const TFonteGravacoes &fonte,
                                                  const QString &mascara, const TLog &log)
{
    QStringList nomes = fonte.lista(mascara);
    // An empty std::function means no trace; calling it would throw.
    if (log)
        for (const QString &nome : nomes)
            log(" > " + nome);
    return nomes;
}

TPastaEMascara SepararPastaEMascara(const QString &diretorio)
{
    qsizetype corte = diretorio.lastIndexOf('/');
#ifdef _WIN32
    corte = std::max(corte, diretorio.lastIndexOf('\\'));
#endif
    // Without a separator the whole text is the mask and the folder is empty.
    if (corte < 0)
        return {QString(), diretorio};
    // "rec/fm*" splits into "rec" and "fm*". A separator at the very start is kept, so "/fm*"
    // gives the root "/" and not an empty folder.
    return {corte == 0 ? diretorio.left(1) : diretorio.left(corte), diretorio.mid(corte + 1)};
}
