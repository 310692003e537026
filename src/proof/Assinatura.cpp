/*
 * Creates or loads an Ed25519 key through OpenSSL, signs and verifies bytes with it, and checks a
 * list file against the signature and public key lying beside it. Both loaders end in a TChave,
 * whose shared pointer frees the key with its last copy; signing and checking then use that key
 * with a fresh context for each call. ConferirAssinatura() joins the public side: it reads the
 * key, then the list and the signature, and reports in TConferencia how far it got. OpenSSL
 * failures come back as empty values, nullopt or false.
 */
#include "proof/Assinatura.h"

#include "common/ArquivoConfinado.h"
#include "proof/ListaSha256.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <unistd.h>

namespace assinatura {

namespace {

using TBio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using TContexto = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The BIO reads straight from `dados` without a copy, so the bytes must outlive it.
TBio bioDe(const QByteArray &dados)
{
    return TBio(BIO_new_mem_buf(dados.constData(), int(dados.size())), &BIO_free);
}

// BIO_get_mem_data points into the BIO's own buffer; the copy lets the text outlive the BIO.
QByteArray textoDoBio(BIO *bio)
{
    char *p = nullptr;
    const long n = BIO_get_mem_data(bio, &p);
    return n > 0 ? QByteArray(p, n) : QByteArray();
}

// Null is accepted and gives false, so callers can pass a failed PEM read straight in.
bool ehEd25519(const EVP_PKEY *chave)
{
    return chave && EVP_PKEY_get_id(chave) == EVP_PKEY_ED25519;
}

// A small file of the folder, never through a link out of it.
std::optional<QByteArray> lerDaPasta(const QString &pasta, const QString &nome, qint64 maximo)
{
    confinado::TAbertura aberto = confinado::AbrirParaLer(pasta, nome);
    QFile arquivo;
    if (!aberto.ok() || aberto.tamanho > maximo ||
        !arquivo.open(aberto.descritor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    // With AutoCloseHandle the QFile closes the descriptor, so `aberto` lets go of it only after
    // open() succeeded; two owners would close it twice.
    aberto.descritor.soltar();
    // One byte more than allowed is asked for, so a file that grew after the size check is
    // noticed: with a limit of 65536, reading 65537 bytes means refusal.
    QByteArray dados = arquivo.read(maximo + 1);
    if (arquivo.error() != QFileDevice::NoError || dados.size() > maximo)
        return std::nullopt;
    return dados;
}

std::optional<QByteArray> lerArquivo(const QString &caminho, QString &erro)
{
    confinado::TAbertura aberto = confinado::AbrirArquivoComum(caminho);
    if (!aberto.ok() || aberto.tamanho > TamanhoMaximoChave) {
        erro = QStringLiteral("Não foi possível ler a chave de assinatura %1").arg(caminho);
        return std::nullopt;
    }
    QFile arquivo;
    if (!arquivo.open(aberto.descritor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        erro = QStringLiteral("Não foi possível ler a chave de assinatura %1").arg(caminho);
        return std::nullopt;
    }
    aberto.descritor.soltar();
    return arquivo.read(TamanhoMaximoChave);
}

} // namespace

TChave::TChave(EVP_PKEY *chave) : m_chave(chave, &EVP_PKEY_free) {}

std::optional<TChave> TChave::CarregarOuCriar(const QString &caminho, QString &erro)
{
    if (caminho.isEmpty()) {
        erro = QStringLiteral("Nenhuma chave de assinatura configurada");
        return std::nullopt;
    }
    // First use: the pair is made and its file created 0600, never replacing a name.
    int codigo = 0;
    // Creation is tried first and its error decides: EEXIST means an existing key to load, another
    // code is a real failure. Testing for the file beforehand would leave a gap in which another
    // process could create it.
    confinado::TDescritor novo = confinado::CriarExclusivo(caminho, &codigo, 0600);
    if (novo.valido()) {
        EVP_PKEY *gerada = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        // An empty file left behind would make the next call find EEXIST and then no key to read,
        // so a failure after creation removes the name.
        if (!gerada) {
            ::unlink(QFile::encodeName(caminho).constData());
            erro = QStringLiteral("Não foi possível criar a chave de assinatura %1").arg(caminho);
            return std::nullopt;
        }
        TChave chave(gerada);
        TBio bio(BIO_new(BIO_s_mem()), &BIO_free);
        QByteArray pem;
        if (bio &&
            PEM_write_bio_PrivateKey(bio.get(), gerada, nullptr, nullptr, 0, nullptr, nullptr) == 1)
            pem = textoDoBio(bio.get());
        QFile arquivo;
        // `novo` keeps the descriptor (DontCloseHandle) because fsync() still needs it; flush()
        // must come first to move QFile's buffer to the kernel. A short write at any stage counts
        // as failure.
        const bool gravou =
            !pem.isEmpty() &&
            arquivo.open(novo.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
            arquivo.write(pem) == pem.size() && arquivo.flush() && ::fsync(novo.get()) == 0;
        // The key's text is no longer needed in memory.
        pem.fill('\0');
        if (!gravou) {
            ::unlink(QFile::encodeName(caminho).constData());
            erro = QStringLiteral("Não foi possível gravar a chave de assinatura %1").arg(caminho);
            return std::nullopt;
        }
        return chave;
    }
    if (codigo != EEXIST) {
        erro = QStringLiteral("Não foi possível criar a chave de assinatura %1: %2")
                   .arg(caminho, confinado::TextoErro(codigo));
        return std::nullopt;
    }
    std::optional<QByteArray> pem = lerArquivo(caminho, erro);
    if (!pem)
        return std::nullopt;
    const TBio bio = bioDe(*pem);
    EVP_PKEY *lida = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    // Wiped only after the parse, since the BIO reads from this same buffer.
    pem->fill('\0');
    if (!ehEd25519(lida)) {
        EVP_PKEY_free(lida);
        erro = QStringLiteral("A chave de assinatura %1 não é uma chave Ed25519").arg(caminho);
        return std::nullopt;
    }
    return TChave(lida);
}

std::optional<TChave> TChave::DePemPublica(const QByteArray &pem)
{
    const TBio bio = bioDe(pem);
    EVP_PKEY *lida = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!ehEd25519(lida)) {
        EVP_PKEY_free(lida);
        return std::nullopt;
    }
    return TChave(lida);
}

QByteArray TChave::assinar(const QByteArray &dados) const
{
    // Ed25519 hashes inside: the digest is given as none.
    const TContexto ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t tamanho = 0;
    // The first EVP_DigestSign, with no output buffer, only reports the size; the second writes
    // the signature.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_chave.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &tamanho,
                       reinterpret_cast<const unsigned char *>(dados.constData()),
                       size_t(dados.size())) != 1)
        return {};
    QByteArray assinatura(qsizetype(tamanho), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char *>(dados.constData()),
                       size_t(dados.size())) != 1)
        return {};
    assinatura.truncate(qsizetype(tamanho));
    return assinatura;
}

bool TChave::confere(const QByteArray &dados, const QByteArray &assinatura) const
{
    const TContexto ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and possibly a negative value for an
    // error, so only 1 counts.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, m_chave.get()) == 1 &&
           EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char *>(assinatura.constData()),
                            size_t(assinatura.size()),
                            reinterpret_cast<const unsigned char *>(dados.constData()),
                            size_t(dados.size())) == 1;
}

QByteArray TChave::pemPublica() const
{
    TBio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), m_chave.get()) != 1)
        return {};
    return textoDoBio(bio.get());
}

QString TChave::impressaoDigital() const
{
    unsigned char *der = nullptr;
    // With `der` null, i2d_PUBKEY allocates the buffer itself, hence the OPENSSL_free once the
    // hash is taken.
    const int n = i2d_PUBKEY(m_chave.get(), &der);
    if (n <= 0)
        return {};
    const QByteArray hex = sha256::DosBytes(QByteArrayView(der, n));
    OPENSSL_free(der);
    QStringList grupos;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        grupos << QString::fromLatin1(hex.mid(i, 4));
    return grupos.join(u' ');
}

TConferencia ConferirAssinatura(const QString &arquivoLista)
{
    TConferencia c;
    const QFileInfo info(arquivoLista);
    const QString pasta = info.path();
    const QString nomeLista = info.fileName();
    const QString nomeAssinatura = nomeLista + QStringLiteral(".sig");
    // exists() follows links and is false for a dangling one. The isSymLink() test makes such a
    // link count as a signature, so the result is an error and not "unsigned".
    if (!QFileInfo(pasta + u'/' + nomeAssinatura).exists() &&
        !QFileInfo(pasta + u'/' + nomeAssinatura).isSymLink())
        return c;
    c.assinada = true;
    QString raiz = nomeLista;
    if (raiz.endsWith(QStringLiteral(".sha256")))
        raiz.chop(7);
    // For "proof.sha256" the names are "proof.sha256.sig" and "proof.pub.pem"; without that suffix
    // the whole list name is the stem.
    const QString nomeChave = raiz + QStringLiteral(".pub.pem");
    const auto pem = lerDaPasta(pasta, nomeChave, TamanhoMaximoChave);
    const auto chave = pem ? TChave::DePemPublica(*pem) : std::nullopt;
    if (!chave) {
        c.erro = QStringLiteral("a chave pública %1 não pôde ser lida").arg(nomeChave);
        return c;
    }
    // Set before the list is read, so the fingerprint is reported even when the check fails later.
    c.impressao = chave->impressaoDigital();
    const auto lista = lerDaPasta(pasta, nomeLista, sha256::TamanhoMaximoLista);
    const auto sig = lerDaPasta(pasta, nomeAssinatura, TamanhoMaximoChave);
    if (!lista || !sig) {
        c.erro = QStringLiteral("%1 não pôde ser lido").arg(lista ? nomeAssinatura : nomeLista);
        return c;
    }
    c.valida = chave->confere(*lista, *sig);
    if (!c.valida)
        c.erro = QStringLiteral("%1 não confere com %2 e a chave %3")
                     .arg(nomeAssinatura, nomeLista, nomeChave);
    return c;
}

} // namespace assinatura
