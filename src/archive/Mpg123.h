#pragma once

#include <QString>

#include <memory>

class QFile;

struct mpg123_handle_struct;
using mpg123_handle = struct mpg123_handle_struct;

// Owner of one libmpg123 decoder handle: closes the stream and deletes the
// handle on every path. New handles never print to the terminal. Files are
// read through a buffered QFile: the library's own reader asks the system
// for every frame, which made a frame scan of a 10-minute file cost ~20 ms.
class TMpg123
{
public:
    // gapless: drop the encoder delay and padding an Info tag declares.
    explicit TMpg123(bool gapless = true);
    ~TMpg123();
    TMpg123(const TMpg123 &) = delete;
    TMpg123 &operator=(const TMpg123 &) = delete;

    // Opens a file (closing the previous one); false when it cannot be read.
    bool abre(const QString &caminho);
    void fecha();

    mpg123_handle *get() const { return m_handle.get(); }
    // The library's text for the last error of this handle.
    QString erro() const;

private:
    struct Deleter
    {
        void operator()(mpg123_handle *h) const noexcept;
    };
    std::unique_ptr<mpg123_handle, Deleter> m_handle;
    std::unique_ptr<QFile> m_arquivo; // the open stream's file
};
