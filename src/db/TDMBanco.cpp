/*
 * Holds one connection, opened on demand, and one transaction for the queries that run on it.
 * transacao goes through attachment, which connects when needed, so callers need not connect
 * first. disconnect closes the lookup cursors before dropping the connection, and the next request
 * opens a new pair.
 */
#include "db/TDMBanco.h"

#include "db/Consultas.h"
#include "db/FbApi.h"

#include <initializer_list>

using namespace Firebird;

namespace {

// Rows the lookups read at once: a screenful of their grids, even enlarged.
constexpr int kLoteConsulta = 50;

} // namespace

struct TDMBanco::Conexao
{
    // Declared in this order so the transaction ends before the detach.
    fb::Ref<IAttachment> att;
    // Empty until transacao is first called on this connection.
    fb::Ref<ITransaction> tra;
};

TDMBanco::TDMBanco() : Q_Clientes(*this), Q_Contrato(*this), Q_Materiais(*this)
{
    // Always replaced before the first connection (ConectaBanco).
    m_database = QStringLiteral("C:\\Zelta\\Zelta Play\\Zeltadb\\ZELTADB.FDB");
    Q_Clientes.setSQL(consultas::sqlInicialClientes());
    Q_Clientes.setCamposObrigatorios(consultas::camposClientes());
    Q_Contrato.setSQL(consultas::sqlInicialContrato());
    Q_Contrato.setCamposObrigatorios(consultas::camposContrato());
    Q_Materiais.setSQL(consultas::sqlInicialMateriais());
    Q_Materiais.setCamposObrigatorios(consultas::camposMateriais());
    for (TQuery *q : {&Q_Clientes, &Q_Contrato, &Q_Materiais})
        q->setLeituraGradual(kLoteConsulta);
}

TDMBanco::~TDMBanco()
{
    // Members are destroyed in reverse order, which would drop the connection before the queries;
    // this closes their cursors first.
    disconnect();
}

void TDMBanco::setAccount(const QString &user, const QString &password)
{
    // Takes effect at the next connect; a connection already open keeps its account.
    m_user = user;
    m_password = password;
}

void TDMBanco::connect()
{
    if (connected())
        return;
    auto conexao = std::make_unique<Conexao>();
    conexao->att = fb::conectar(m_database, m_user, m_password);
    // Stored only after conectar succeeds, so a failed attempt leaves connected() false and can be
    // repeated.
    m_conexao = std::move(conexao);
}

void TDMBanco::disconnect()
{
    // Their cursors stay open between reads.
    for (TQuery *q : {&Q_Clientes, &Q_Contrato, &Q_Materiais})
        q->close();
    m_conexao.reset();
}

bool TDMBanco::connected() const
{
    // Tells only that a connection is held; the server is not asked.
    return m_conexao != nullptr;
}

IAttachment *TDMBanco::attachment()
{
    connect();
    return m_conexao->att.get();
}

ITransaction *TDMBanco::transacao()
{
    IAttachment *att = attachment();
    if (!m_conexao->tra) {
        try {
            fb::Status st;
            fb::Xpb tpb(st, IXpbBuilder::TPB);
            // Read committed lets this long-lived transaction see later commits; with record
            // versions, a row being changed elsewhere is read in its last committed state.
            tpb.tag(isc_tpb_read)
                .tag(isc_tpb_read_committed)
                .tag(isc_tpb_rec_version)
                .tag(isc_tpb_nowait);
            m_conexao->tra =
                fb::Ref<ITransaction>(att->startTransaction(&st, tpb.tamanho(), tpb.buffer()));
        } catch (const FbException &e) {
            throw TErroBanco(fb::mensagem(e));
        }
    }
    return m_conexao->tra.get();
}
