#pragma once

// Thin RAII layer over Firebird's own C++ interface: every interface taken
// from the engine is released on every path, and engine errors become
// TErroBanco with the engine's text.

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>

#include <utility>

namespace fb {

// The master interface. Before the first call, when FIREBIRD_LOCK is unset,
// points it at a lock folder the user owns: the shared default folder may
// belong to another user and the embedded engine could not open any file.
Firebird::IMaster *master();
Firebird::IUtil *util();

// True for a plain file name, opened by the embedded engine; false for a
// server name such as "host:/path", "host/3050:/path" or "inet://host/path".
bool caminhoLocal(const QString &database);

// A status for one series of calls (pass &st); engine errors throw
// Firebird::FbException.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
};

// The engine's text for an error.
QString mensagem(const Firebird::FbException &e);

// Ends the life of an interface without throwing: closes what must be closed
// (detach, rollback, free, close) and releases the reference when that fails.
void finalizar(Firebird::IAttachment *p);
void finalizar(Firebird::ITransaction *p);
void finalizar(Firebird::IStatement *p);
void finalizar(Firebird::IResultSet *p);
void finalizar(Firebird::IBlob *p);
void finalizar(Firebird::IXpbBuilder *p);
void finalizar(Firebird::IReferenceCounted *p);

// Owns one interface pointer.
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p) : m_p(p) {}
    Ref(Ref &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Ref &operator=(Ref &&o) noexcept
    {
        reset(std::exchange(o.m_p, nullptr));
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    ~Ref() { reset(); }

    void reset(T *p = nullptr)
    {
        if (m_p)
            finalizar(m_p);
        m_p = p;
    }
    // Gives up ownership, e.g. after a commit or detach that released it.
    T *soltar() { return std::exchange(m_p, nullptr); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

// Parameter buffers (DPB, TPB) for attachDatabase/createDatabase/startTransaction.
class Xpb
{
public:
    Xpb(Status &st, unsigned kind);
    Xpb &tag(unsigned char t);
    Xpb &inteiro(unsigned char t, int valor);
    Xpb &texto(unsigned char t, const QByteArray &valor);
    unsigned tamanho();
    const unsigned char *buffer();

private:
    Status &m_st;
    Ref<Firebird::IXpbBuilder> m_b;
};

// Opens a database with this program's connection parameters (account,
// lc_ctype WIN1252, dialect 1); the name goes to the engine as UTF-8.
// criar: creates a new dialect 1 database whose default character set is
// WIN1252 (test fixtures and demos only; this program never writes).
// SIGINT and SIGTERM keep the handlers the program had before the call.
Ref<Firebird::IAttachment> conectar(const QString &database, const QString &user,
                                    const QString &password, bool criar = false);

// Ends every connection of the client library in its own orderly way (what
// its handler of SIGINT/SIGTERM would do), waiting at most limiteMs; for a
// program on its way out: nothing of the library may be used afterwards.
void encerrarConexoes(unsigned limiteMs);

// Commits a transaction and gives up the released interface.
void confirmar(Ref<Firebird::ITransaction> &tra);

} // namespace fb
