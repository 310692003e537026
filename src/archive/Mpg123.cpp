#include "archive/Mpg123.h"

#include <QFile>

#include <mpg123.h>

#include <stdexcept>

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
    mpg123_param(get(), gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.);
}

TMpg123::~TMpg123() = default;

bool TMpg123::abre(const QString &caminho)
{
    fecha();
    return mpg123_open(get(), QFile::encodeName(caminho).constData()) == MPG123_OK;
}

void TMpg123::fecha()
{
    mpg123_close(get());
}

QString TMpg123::erro() const
{
    return QString::fromUtf8(mpg123_strerror(get()));
}
