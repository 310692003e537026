/*
 * Computes a SHA-256 digest piece by piece over an OpenSSL context. The flag ok starts with the
 * initialisation and carries any failure through to concluir(), so callers may check only the
 * final result.
 */
#include "common/ResumoSha256.h"

#include <openssl/evp.h>

struct TResumoSha256::Contexto
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    bool ok = false;
};

TResumoSha256::TResumoSha256() : m(std::make_unique<Contexto>())
{
    m->ok = m->ctx && EVP_DigestInit_ex(m->ctx.get(), EVP_sha256(), nullptr) == 1;
}

TResumoSha256::~TResumoSha256() = default;

bool TResumoSha256::acrescentar(QByteArrayView dados)
{
    m->ok = m->ok && EVP_DigestUpdate(m->ctx.get(), dados.data(), size_t(dados.size())) == 1;
    return m->ok;
}

QByteArray TResumoSha256::concluir()
{
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!m->ok || EVP_DigestFinal_ex(m->ctx.get(), resumo, &n) != 1)
        return {};
    // The context is finished: later acrescentar() calls return false and another concluir() gives
    // an empty array.
    m->ok = false;
    return QByteArray(reinterpret_cast<const char *>(resumo), qsizetype(n));
}

QByteArray TResumoSha256::De(QByteArrayView dados)
{
    TResumoSha256 r;
    r.acrescentar(dados);
    return r.concluir();
}
