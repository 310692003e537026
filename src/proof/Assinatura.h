#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

// The station's Ed25519 key, which signs each proof's SHA-256 list so that
// the list cannot be rewritten after the fact by whoever can change a clip.
// The private key never leaves its file: it is not printed or logged.
namespace assinatura {

class TChave
{
public:
    // The key pair of `caminho` (PEM, PKCS#8), made there on first use: the
    // file created with mode 0600 from the start, never over a name that
    // exists in any form. nullopt, with `erro`, when it cannot be read or
    // made, or the file holds no Ed25519 private key.
    static std::optional<TChave> CarregarOuCriar(const QString &caminho, QString &erro);
    // A public key in PEM (the `<proof>.pub.pem` beside a proof); nullopt
    // when it is not an Ed25519 public key.
    static std::optional<TChave> DePemPublica(const QByteArray &pem);

    // The detached signature of `dados` (64 bytes); empty on failure.
    QByteArray assinar(const QByteArray &dados) const;
    bool confere(const QByteArray &dados, const QByteArray &assinatura) const;
    QByteArray pemPublica() const;
    // SHA-256 of the DER public key, hex in groups of four.
    QString impressaoDigital() const;

private:
    explicit TChave(EVP_PKEY *chave);
    std::shared_ptr<EVP_PKEY> m_chave;
};

// Files bigger than this are no key nor signature of ours.
inline constexpr qint64 TamanhoMaximoChave = 64 * 1024;

// The check of a proof's list against its signature: LIST.sig and the public
// key STEM.pub.pem beside it (STEM: the list's name less ".sha256"), all read
// inside the list's folder.
struct TConferencia
{
    bool assinada = false; // LIST.sig is there
    bool valida = false;   // it matches the list and the key
    QString impressao;     // the key's fingerprint, when it could be read
    QString erro;          // why it is not valid
};
TConferencia ConferirAssinatura(const QString &arquivoLista);

} // namespace assinatura
