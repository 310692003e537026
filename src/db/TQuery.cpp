/*
 * Runs one statement at a time and keeps the rows in memory behind a current-row position. open()
 * goes through buscar(), which prepares the text, checks the fields, binds the parameters and
 * opens the cursor for lerLinhas(); lerMais() calls lerLinhas() again for later portions. The rows
 * are appended, so close() has to empty the old result first. m_cursor exists only while the
 * database may still have rows, and the moves through the rows rely on that to know whether
 * reading on is worthwhile.
 */
#include "db/TQuery.h"

#include "common/Win1252.h"
#include "db/FbMensagem.h"
#include "db/SqlParametros.h"
#include "db/TDMBanco.h"

#include <algorithm>
#include <limits>
#include <utility>

using namespace Firebird;

// The open statement and cursor while rows are left to read.
struct TQuery::Cursor
{
    // In this order, so that the cursor closes before its statement is freed.
    fb::Ref<IStatement> stmt;
    fb::Ref<IMessageMetadata> saida;
    fb::Ref<IResultSet> rs;
    std::vector<unsigned char> buffer;
    std::vector<bool> ehMemo; // per field
};

// A field listed in memos keeps an invalid value in valores until valor() reads it. A memo field
// for which memoDoCampo() gave nothing is not listed and stays invalid.
struct TQuery::Linha
{
    QVector<QVariant> valores;
    // Memos not read yet: field index and blob id.
    std::vector<std::pair<int, fb::Memo>> memos;
};

TQuery::TQuery(TDMBanco &banco, QObject *parent) : QObject(parent), m_banco(banco) {}

// Defined here because Cursor and Linha are complete types only in this file.
TQuery::~TQuery() = default;

// The signal goes out last, so a slot already sees zero rows, and only if the query was open. The
// statement and parameters stay, so open() can run again.
void TQuery::close()
{
    const bool estavaAberta = m_aberta;
    m_aberta = false;
    m_cursor.reset();
    m_campos.clear();
    m_indices.clear();
    m_linhas.clear();
    m_atual = 0;
    m_eof = true;
    if (estavaAberta)
        emit dadosAlterados();
}

void TQuery::setSQL(const QString &sql)
{
    close();
    m_sql = sql;
}

void TQuery::setParam(const QString &name, const QVariant &value)
{
    m_parametros.insert(name.toUpper(), value);
}

QVariant TQuery::param(const QString &name) const
{
    return m_parametros.value(name.toUpper());
}

TQuery::Instrucao TQuery::instrucao() const
{
    return {m_sql, m_parametros};
}

void TQuery::setInstrucao(const Instrucao &instrucao)
{
    setSQL(instrucao.sql);
    m_parametros.clear();
    for (auto it = instrucao.parametros.cbegin(); it != instrucao.parametros.cend(); ++it)
        setParam(it.key(), it.value());
}

// m_aberta turns true only once buscar() succeeds. After a failure close() discards the field
// names and rows gathered so far, without a signal because the query does not yet count as open.
void TQuery::open()
{
    close();
    try {
        buscar();
    } catch (const Firebird::FbException &e) {
        close();
        throw TErroBanco(fb::mensagem(e));
    } catch (...) {
        close();
        throw;
    }
    m_aberta = true;
    first();
    emit dadosAlterados();
}

void TQuery::buscar()
{
    const SqlParametros convertido = converterParametros(m_sql);
    const std::optional<QByteArray> texto = win1252::encode(convertido.texto);
    if (!texto)
        throw TErroBanco(QStringLiteral("Instrução com caracteres fora do Windows-1252: %1")
                             .arg(convertido.texto));

    IAttachment *att = m_banco.attachment();
    ITransaction *tra = m_banco.transacao();
    fb::Status st;
    // Length 0 makes Firebird read the text up to its terminating null, which QByteArray supplies;
    // the 1 is the SQL dialect.
    fb::Ref<IStatement> stmt(
        att->prepare(&st, tra, 0, texto->constData(), 1, IStatement::PREPARE_PREFETCH_METADATA));
    fb::Ref<IMessageMetadata> saida(stmt->getOutputMetadata(&st));
    const unsigned nCampos = saida->getCount(&st);
    for (unsigned i = 0; i < nCampos; ++i) {
        const QString nome = QString::fromUtf8(saida->getAlias(&st, i)).toUpper();
        m_campos.append(nome);
        // With duplicate names the first column wins: for two columns NOME, m_campos lists both
        // but the index stays that of the first.
        if (!m_indices.contains(nome))
            m_indices.insert(nome, static_cast<int>(i));
    }
    for (const QString &obrigatorio : std::as_const(m_obrigatorios))
        if (!m_indices.contains(obrigatorio.toUpper()))
            throw TErroBanco(QStringLiteral("Campo '%1' não encontrado no resultado da consulta")
                                 .arg(obrigatorio));

    fb::Ref<IMessageMetadata> descrita(stmt->getInputMetadata(&st));
    QVector<QVariant> valores;
    // Looked up without toUpper(), so converterParametros() must give the names in capitals like
    // the keys. A name that was not set yields an invalid QVariant, that is NULL.
    for (const QString &nome : convertido.nomes)
        valores.append(m_parametros.value(nome));
    if (descrita->getCount(&st) != static_cast<unsigned>(valores.size()))
        throw TErroBanco(QStringLiteral("Parâmetros da consulta não reconhecidos: %1")
                             .arg(convertido.nomes.join(QStringLiteral(", "))));
    std::optional<fb::MensagemEntrada> entrada =
        fb::MensagemEntrada::montar(st, descrita.get(), valores);
    if (!entrada)
        return; // a text the database cannot hold matches nothing

    // Anything but a select runs at once and leaves no cursor, so it ends with zero rows and
    // todasLidas() true.
    if (stmt->getType(&st) != isc_info_sql_stmt_select) {
        stmt->execute(&st, tra, entrada->metadados(), entrada->buffer(), nullptr, nullptr);
        return;
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->rs = fb::Ref<IResultSet>(
        stmt->openCursor(&st, tra, entrada->metadados(), entrada->buffer(), saida.get(), 0));
    cursor->buffer.resize(saida->getMessageLength(&st));
    // The lowest bit of a Firebird type only says whether the field may be NULL: 521 & ~1 gives
    // 520, SQL_BLOB.
    for (unsigned i = 0; i < nCampos; ++i)
        cursor->ehMemo.push_back(m_lote > 0 && (saida->getType(&st, i) & ~1u) == SQL_BLOB);
    cursor->saida = std::move(saida);
    cursor->stmt = std::move(stmt);
    m_cursor = std::move(cursor);
    lerLinhas(m_lote > 0 ? m_lote : std::numeric_limits<int>::max());
}

void TQuery::lerLinhas(int n)
{
    IAttachment *att = m_banco.attachment();
    ITransaction *tra = m_banco.transacao();
    fb::Status st;
    IMessageMetadata *saida = m_cursor->saida.get();
    const int nCampos = static_cast<int>(m_cursor->ehMemo.size());
    unsigned char *buffer = m_cursor->buffer.data();
    for (int lidas = 0; lidas < n; ++lidas) {
        if (m_cursor->rs->fetchNext(&st, buffer) != IStatus::RESULT_OK) {
            // A portion that ends exactly on the last row leaves the cursor open: with 50 rows in
            // portions of 50, only the second call finds no row and closes it. saida and buffer
            // dangle after the reset, hence the immediate return.
            m_cursor.reset();
            return;
        }
        Linha linha;
        linha.valores.resize(nCampos);
        for (int i = 0; i < nCampos; ++i) {
            const auto campo = static_cast<unsigned>(i);
            if (!m_cursor->ehMemo[static_cast<size_t>(i)])
                linha.valores[i] = fb::lerCampo(st, saida, campo, buffer, att, tra);
            else if (const std::optional<fb::Memo> memo = fb::memoDoCampo(st, saida, campo, buffer))
                linha.memos.emplace_back(i, *memo);
        }
        m_linhas.push_back(std::move(linha));
    }
}

void TQuery::lerMais()
{
    if (!m_cursor)
        return;
    const int antes = recordCount();
    try {
        // At least 1: if m_lote went back to 0 while the cursor was open, lerAte() would loop
        // forever without reading.
        lerLinhas(std::max(m_lote, 1));
    } catch (const Firebird::FbException &e) {
        m_cursor.reset();
        throw TErroBanco(fb::mensagem(e));
    }
    if (recordCount() > antes)
        emit linhasLidas();
}

void TQuery::lerAte(int linha)
{
    while (linha >= recordCount() && m_cursor)
        lerMais();
}

int TQuery::recordCount() const
{
    return static_cast<int>(m_linhas.size());
}

int TQuery::recNo() const
{
    return m_linhas.empty() ? 0 : m_atual + 1;
}

void TQuery::first()
{
    m_atual = 0;
    m_eof = m_linhas.empty();
}

void TQuery::next()
{
    // Reads ahead first, so m_eof is set only when the database has no more rows. m_atual then
    // stays on the last row, and field() still returns its values.
    lerAte(m_atual + 1);
    if (m_atual + 1 < recordCount())
        ++m_atual;
    else
        m_eof = true;
}

void TQuery::setRecNo(int recNo)
{
    lerAte(recNo - 1);
    if (m_linhas.empty())
        return;
    // With 12 rows, 50 goes to index 11 and 0 to index 0. qBound() needs a valid range, so the
    // empty case has to leave earlier.
    m_atual = qBound(0, recNo - 1, recordCount() - 1);
    m_eof = false;
}

int TQuery::indiceCampo(const QString &name) const
{
    const auto it = m_indices.constFind(name.toUpper());
    if (it == m_indices.cend())
        throw TErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return it.value();
}

bool TQuery::temCampo(const QString &name) const
{
    return m_indices.contains(name.toUpper());
}

QVariant TQuery::field(const QString &name) const
{
    return valor(m_atual, name);
}

QVariant TQuery::valor(int linha, const QString &name) const
{
    const int indice = indiceCampo(name);
    if (linha < 0 || linha >= recordCount())
        return {};
    Linha &l = m_linhas[static_cast<size_t>(linha)];
    const auto memo = std::find_if(l.memos.begin(), l.memos.end(),
                                   [indice](const auto &m) { return m.first == indice; });
    if (memo != l.memos.end()) {
        try {
            fb::Status st;
            l.valores[indice] =
                fb::lerMemo(st, memo->second, m_banco.attachment(), m_banco.transacao());
        } catch (const Firebird::FbException &e) {
            throw TErroBanco(fb::mensagem(e));
        }
        // Erased only after a successful read, so a failed memo is tried again on the next call
        // and one already read comes from memory.
        l.memos.erase(memo);
        ++m_memosLidos;
    }
    return l.valores.at(indice);
}
