#include "db/FbApi.h"

#include "common/Win1252.h"
#include "db/TErroBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using namespace Firebird;

namespace fb {

namespace {

#ifdef Q_OS_UNIX
// A folder of this user only, so that the embedded engine's lock files
// never meet another user's.
QString pastaDeTravas()
{
    const QString pasta = QDir::tempPath() + QStringLiteral("/zelta-firebird-%1").arg(::getuid());
    QDir().mkpath(pasta);
    const QFileInfo info(pasta);
    if (info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid()) {
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return pasta;
    }
    QTemporaryDir alternativa(QDir::tempPath() + QStringLiteral("/zelta-firebird-XXXXXX"));
    alternativa.setAutoRemove(false);
    return alternativa.path();
}
#endif

IMaster *iniciarMaster()
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pastaDeTravas()));
#endif
    return fb_get_master_interface();
}

#ifdef Q_OS_UNIX
// Firebird's client library takes SIGINT and SIGTERM at its first attach, to
// shut itself down from a thread of its own and let the program run on; that
// thread races the program's own way out (hangs in the detach, crashes in the
// library's threads during exit). Held across an attach, this puts back what
// the program had set: its own handler, or the default.
class TSinaisDoPrograma
{
public:
    TSinaisDoPrograma()
    {
        for (std::size_t i = 0; i < std::size(kSinais); ++i)
            ::sigaction(kSinais[i], nullptr, &m_antes[i]);
    }
    ~TSinaisDoPrograma()
    {
        for (std::size_t i = 0; i < std::size(kSinais); ++i)
            ::sigaction(kSinais[i], &m_antes[i], nullptr);
    }
    TSinaisDoPrograma(const TSinaisDoPrograma &) = delete;
    TSinaisDoPrograma &operator=(const TSinaisDoPrograma &) = delete;

private:
    static constexpr int kSinais[] = {SIGINT, SIGTERM};
    struct sigaction m_antes[std::size(kSinais)] = {};
};
#endif

} // namespace

IMaster *master()
{
    static IMaster *const m = iniciarMaster();
    return m;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

bool caminhoLocal(const QString &database)
{
    const QString nome = database.trimmed();
    if (nome.contains(QStringLiteral("://")))
        return false;
    const qsizetype doisPontos = nome.indexOf(QLatin1Char(':'));
    // "C:\..." is a drive letter, not a host.
    return doisPontos < 0 || (doisPontos == 1 && nome.at(0).isLetter());
}

Status::Status() : ThrowStatusWrapper(master()->getStatus()) {}

Status::~Status()
{
    dispose();
}

QString mensagem(const FbException &e)
{
    char buffer[4096];
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const QByteArray bytes(buffer, static_cast<qsizetype>(qMin<unsigned>(n, sizeof buffer)));
    // File names come as UTF-8; data quoted from the database as WIN1252.
    QString texto = QString::fromUtf8(bytes);
    if (texto.contains(QChar::ReplacementCharacter))
        texto = win1252::decode(bytes);
    return texto.trimmed();
}

namespace {

// Runs a closing call; when it fails the reference is released instead.
template <class T, class Fechar> void fecharOuSoltar(T *p, Fechar fechar)
{
    IStatus *status = master()->getStatus();
    CheckStatusWrapper st(status);
    fechar(&st);
    if (st.getState() & IStatus::STATE_ERRORS)
        p->release();
    status->dispose();
}

} // namespace

void finalizar(IAttachment *p)
{
    fecharOuSoltar(p, [p](CheckStatusWrapper *st) { p->detach(st); });
}

void finalizar(ITransaction *p)
{
    fecharOuSoltar(p, [p](CheckStatusWrapper *st) { p->rollback(st); });
}

void finalizar(IStatement *p)
{
    fecharOuSoltar(p, [p](CheckStatusWrapper *st) { p->free(st); });
}

void finalizar(IResultSet *p)
{
    fecharOuSoltar(p, [p](CheckStatusWrapper *st) { p->close(st); });
}

void finalizar(IBlob *p)
{
    fecharOuSoltar(p, [p](CheckStatusWrapper *st) { p->close(st); });
}

void finalizar(IXpbBuilder *p)
{
    p->dispose();
}

void finalizar(IReferenceCounted *p)
{
    p->release();
}

Xpb::Xpb(Status &st, unsigned kind) : m_st(st), m_b(util()->getXpbBuilder(&st, kind, nullptr, 0)) {}

Xpb &Xpb::tag(unsigned char t)
{
    m_b->insertTag(&m_st, t);
    return *this;
}

Xpb &Xpb::inteiro(unsigned char t, int valor)
{
    m_b->insertInt(&m_st, t, valor);
    return *this;
}

Xpb &Xpb::texto(unsigned char t, const QByteArray &valor)
{
    m_b->insertString(&m_st, t, valor.constData());
    return *this;
}

unsigned Xpb::tamanho()
{
    return m_b->getBufferLength(&m_st);
}

const unsigned char *Xpb::buffer()
{
    return m_b->getBuffer(&m_st);
}

Ref<IAttachment> conectar(const QString &database, const QString &user, const QString &password,
                          bool criar)
{
#ifdef Q_OS_UNIX
    const TSinaisDoPrograma sinais;
#endif
    try {
        Status st;
        Xpb dpb(st, IXpbBuilder::DPB);
        dpb.texto(isc_dpb_user_name, user.toUtf8())
            .texto(isc_dpb_password, password.toUtf8())
            .texto(isc_dpb_lc_ctype, "WIN1252")
            .inteiro(isc_dpb_sql_dialect, 1)
            .tag(isc_dpb_utf8_filename);
        if (criar)
            dpb.texto(isc_dpb_set_db_charset, "WIN1252")
                .inteiro(isc_dpb_page_size, 8192)
                .inteiro(isc_dpb_force_write, 0);
        Ref<IProvider> provider(master()->getDispatcher());
        const QByteArray nome = database.toUtf8();
        IAttachment *att =
            criar ? provider->createDatabase(&st, nome.constData(), dpb.tamanho(), dpb.buffer())
                  : provider->attachDatabase(&st, nome.constData(), dpb.tamanho(), dpb.buffer());
        return Ref<IAttachment>(att);
    } catch (const FbException &e) {
        throw TErroBanco(mensagem(e));
    }
}

void encerrarConexoes(unsigned limiteMs)
{
    IStatus *status = master()->getStatus();
    CheckStatusWrapper st(status);
    IProvider *provider = master()->getDispatcher();
    provider->shutdown(&st, limiteMs, fb_shutrsn_signal);
    provider->release();
    status->dispose();
}

void confirmar(Ref<ITransaction> &tra)
{
    Status st;
    tra->commit(&st);
    tra.soltar();
}

} // namespace fb
