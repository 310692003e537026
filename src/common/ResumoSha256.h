#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// SHA-256 by libcrypto, which uses the processor's own instructions where it
// has them (several times the speed of a portable implementation): the
// index checks every byte it reads with it.
class TResumoSha256
{
public:
    TResumoSha256();
    ~TResumoSha256();
    TResumoSha256(const TResumoSha256 &) = delete;
    TResumoSha256 &operator=(const TResumoSha256 &) = delete;

    // False once libcrypto failed; the digest is then empty.
    bool acrescentar(QByteArrayView dados);
    // The 32 bytes; empty on a failure.
    QByteArray concluir();

    // The digest of `dados` in one call.
    static QByteArray De(QByteArrayView dados);

private:
    struct Contexto;
    std::unique_ptr<Contexto> m;
};
