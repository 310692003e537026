/*
 * Runs SQL scripts over a connection that lives only for the call. dividirInstrucoes cuts the
 * script, each piece is encoded as Windows-1252 to match the connection, and executar runs it in a
 * transaction opened when first needed and committed at a COMMIT, after a definition or at the
 * end. An error rolls back what is still uncommitted, while earlier commits stay.
 */
#include "db/ScriptSql.h"

#include "common/Win1252.h"
#include "db/FbApi.h"
#include "db/SqlParametros.h"
#include "db/TErroBanco.h"

#include <QRegularExpression>

using namespace Firebird;

namespace fb {

namespace {

const QRegularExpression kComandoIsql(QStringLiteral("^\\s*set\\s+(sql\\s+dialect|names)\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kCommit(QStringLiteral("^\\s*commit\\b"),
                                 QRegularExpression::CaseInsensitiveOption);
// Definitions take effect at commit; later statements may need them.
const QRegularExpression kDefinicao(QStringLiteral("^\\s*(create|alter|drop|recreate|grant)\\b"),
                                    QRegularExpression::CaseInsensitiveOption);

void executar(IAttachment *att, const QString &script)
{
    Status st;
    Ref<ITransaction> tra;
    // Lives outside the try so the handler can name the statement; when the final commit fails, it
    // is the script's last one.
    QString atual;
    try {
        for (const QString &instrucao : dividirInstrucoes(script)) {
            atual = instrucao;
            // isql's own commands: the connection already has dialect and charset.
            if (kComandoIsql.match(instrucao).hasMatch())
                continue;
            if (kCommit.match(instrucao).hasMatch()) {
                // confirmar empties tra, so the next statement starts a new transaction, and a
                // second COMMIT in a row does nothing.
                if (tra)
                    confirmar(tra);
                continue;
            }
            const std::optional<QByteArray> texto = win1252::encode(instrucao);
            if (!texto)
                throw TErroBanco(QStringLiteral("Instrução com caracteres fora do Windows-1252: %1")
                                     .arg(instrucao));
            if (!tra)
                tra = Ref<ITransaction>(att->startTransaction(&st, 0, nullptr));
            // Length 0 makes the engine read the text up to its terminating zero; the 1 after it
            // is the SQL dialect, the same as the connection's.
            att->execute(&st, tra.get(), 0, texto->constData(), 1, nullptr, nullptr, nullptr,
                         nullptr);
            if (kDefinicao.match(instrucao).hasMatch())
                confirmar(tra);
        }
        if (tra)
            confirmar(tra);
    } catch (const FbException &e) {
        throw TErroBanco(mensagem(e) + QStringLiteral("\nna instrução: ") + atual);
    }
}

} // namespace

void criarBanco(const QString &database, const QStringList &scripts, const QString &user,
                const QString &password)
{
    Ref<IAttachment> att = conectar(database, user, password, true);
    // Each script is committed before the next begins, so a failure in the second leaves the new
    // database with the first applied.
    for (const QString &script : scripts)
        executar(att.get(), script);
}

void executarScript(const QString &database, const QString &script, const QString &user,
                    const QString &password)
{
    Ref<IAttachment> att = conectar(database, user, password);
    executar(att.get(), script);
}

} // namespace fb
