/*
 * Lets a libmpg123 handle read and seek through a QFile by way of two callbacks. The constructor
 * installs them once, and abre then hands over the QFile pointer that they get back as their
 * opaque argument. The stream keeps this raw pointer, so fecha and the destructor close the stream
 * before the file goes away.
 */
#include "archive/Mpg123.h"

#include <QFile>

#include <mpg123.h>

#include <stdexcept>

namespace {

mpg123_ssize_t ler(void *arquivo, void *destino, size_t bytes)
{
    return static_cast<QFile *>(arquivo)->read(static_cast<char *>(destino), qint64(bytes));
}

off_t posicionar(void *arquivo, off_t deslocamento, int origem)
{
    auto *f = static_cast<QFile *>(arquivo);
    // Offsets count from 0 unless the origin says otherwise: SEEK_END with -128 in a 1000-byte
    // file goes to 872.
    const qint64 base = origem == SEEK_CUR ? f->pos() : origem == SEEK_END ? f->size() : 0;
    return f->seek(base + deslocamento) ? off_t(f->pos()) : off_t(-1);
}

} // namespace

void TMpg123::Deleter::operator()(mpg123_handle *h) const noexcept
{
    mpg123_close(h);
    mpg123_delete(h);
}

TMpg123::TMpg123(bool gapless)
{
    int err = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &err));
    if (!m_handle)
        throw std::runtime_error(std::string("libmpg123: ") + mpg123_plain_strerror(err));
    mpg123_param(get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
    mpg123_replace_reader_handle(get(), ler, posicionar, nullptr);
    mpg123_param(get(), gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.);
}

TMpg123::~TMpg123()
{
    // The stream must close before its file does.
    m_handle.reset();
}

bool TMpg123::abre(const QString &caminho)
{
    fecha();
    // The file becomes a member only once open, so a failed open leaves no file held.
    auto arquivo = std::make_unique<QFile>(caminho);
    if (!arquivo->open(QIODevice::ReadOnly))
        return false;
    m_arquivo = std::move(arquivo);
    return mpg123_open_handle(get(), m_arquivo.get()) == MPG123_OK;
}

void TMpg123::fecha()
{
    mpg123_close(get());
    m_arquivo.reset();
}

QString TMpg123::erro() const
{
    return QString::fromUtf8(mpg123_strerror(get()));
}
