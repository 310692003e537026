// Database connection at start-up and the selection fields of the audit page
// (client, material, contract), chosen through the lookup dialogs.
#include "gui/TFrmPrincipal.h"

#include "common/Dialogs.h"
#include "common/U_Funcoes.h"
#include "db/Consultas.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "gui/TFrmConsCliente.h"
#include "gui/TFrmConsContrato.h"
#include "gui/TFrmConsMaterial.h"

#include <QLineEdit>

namespace {

using Escrever = void (*)(TFrmPrincipal &, TQuery &);

// Reads the row the query stands on, so it must run while the query is still open on the chosen
// row. The client's code is kept in the database module, not in a field of the page.
void escreverCliente(TFrmPrincipal &w, TQuery &q)
{
    w.banco().CodCliente = q.field(QStringLiteral("CLI_CODIGO")).toInt();
    w.EdCliente->setText(q.field(QStringLiteral("CLI_NOME")).toString());
    // The client's name also replaces whatever description was there.
    w.edtDescricaoArquivo->setText(w.EdCliente->text());
}

void escreverMaterial(TFrmPrincipal &w, TQuery &q)
{
    w.EdMaterial->setText(q.field(QStringLiteral("MAT_NOME")).toString());
}

void escreverContrato(TFrmPrincipal &w, TQuery &q)
{
    // A code that is null or not a number is written as "0".
    w.EdCodContrato->setText(QString::number(q.field(QStringLiteral("CON_CODIGO")).toInt()));
    w.EdContrato->setText(consultas::textoContrato(q.field(QStringLiteral("CON_NUMERO")).toString(),
                                                   q.field(QStringLiteral("CON_PI")).toString(),
                                                   q.field(QStringLiteral("CLI_NOME")).toString()));
}

// Says when a typed lookup puts the saved statement back: after an accepted dialog, or after a
// cancelled one as well. With SeConfirmado, cancelling leaves the query as the dialog left it.
enum class Devolver { SeConfirmado, Sempre };

// A lookup opened by a character typed into its field: the character becomes
// the first search text; afterwards the query gets back the statement it had.
template <class TDialogo>
void consultaDigitada(TFrmPrincipal &w, QChar tecla, TQuery &q, Escrever escrever, Devolver devolver)
{
    if (!TeclaValida(tecla))
        return;
    // Saved before the dialog exists, since the dialog works on the same query and may change its
    // statement.
    const TQuery::Instrucao salva = q.instrucao();
    TDialogo dialogo(w.banco(), w.dialogs(), &w);
    // A space opens the dialog without a first search text.
    if (tecla != QLatin1Char(' '))
        dialogo.setPesquisaInicial(QString(tecla));
    const bool confirmado = w.ExecutarModal(dialogo) == QDialog::Accepted;
    // The fields are written before the query is closed below, which would lose the chosen row.
    if (confirmado)
        escrever(w, q);
    if (confirmado || devolver == Devolver::Sempre) {
        q.close();
        q.setInstrucao(salva);
        q.open();
    }
}

// A lookup opened by its button first shows the rows of the statement the
// query holds.
template <class TDialogo>
void consultaPorBotao(TFrmPrincipal &w, TQuery &q, Escrever escrever)
{
    TDialogo dialogo(w.banco(), w.dialogs(), &w);
    // Closing first makes open run the statement again instead of keeping an earlier result.
    // Nothing is saved or put back on this path.
    q.close();
    q.open();
    if (w.ExecutarModal(dialogo) == QDialog::Accepted)
        escrever(w, q);
}

} // namespace

// Needs the values CarregarINI read. A TErroBanco ends here with a message, so the start-up goes
// on without a connection; other exceptions pass through.
void TFrmPrincipal::ConectaBanco()
{
    m_banco.setDatabaseName(FDatabase);
    m_banco.setAccount(FUsuario, FSenha);
    try {
        m_banco.connect();
    } catch (const TErroBanco &) {
        // The reason reaches the user with the first query (the station name).
        m_dialogs.message(QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!"));
    }
}

void TFrmPrincipal::LerNomeRadio()
{
    TQuery qryTemp(m_banco);
    // The :: picks the free function; without it the name would mean this method, which takes no
    // query.
    FNomeRadio = ::LerNomeRadio(qryTemp);
}

void TFrmPrincipal::EdClienteKeyPress(QChar key)
{
    consultaDigitada<TFrmConsCliente>(*this, key, m_banco.Q_Clientes, escreverCliente,
                                      Devolver::SeConfirmado);
}

void TFrmPrincipal::EdMaterialKeyPress(QChar key)
{
    // Unlike the client and contract lookups, this one restores the query's statement even when
    // the dialog is cancelled.
    consultaDigitada<TFrmConsMaterial>(*this, key, m_banco.Q_Materiais, escreverMaterial,
                                       Devolver::Sempre);
}

void TFrmPrincipal::EdContratoKeyPress(QChar key)
{
    consultaDigitada<TFrmConsContrato>(*this, key, m_banco.Q_Contrato, escreverContrato,
                                       Devolver::SeConfirmado);
}

void TFrmPrincipal::EdContratoChange()
{
    // The search filters by the code, so a code left behind an emptied contract text would still
    // narrow the result.
    if (EdContrato->text().isEmpty())
        EdCodContrato->clear();
}

void TFrmPrincipal::BPesquisaClienteClick()
{
    consultaPorBotao<TFrmConsCliente>(*this, m_banco.Q_Clientes, escreverCliente);
}

void TFrmPrincipal::BPesquisaMaterialClick()
{
    consultaPorBotao<TFrmConsMaterial>(*this, m_banco.Q_Materiais, escreverMaterial);
}

void TFrmPrincipal::BPesquisaContraroClick()
{
    // Drops the client code left by escreverCliente before the lookup opens. The lookup opened by
    // typing keeps that code.
    m_banco.CodCliente = 0;
    consultaPorBotao<TFrmConsContrato>(*this, m_banco.Q_Contrato, escreverContrato);
}

void TFrmPrincipal::BLimparClienteClick()
{
    EdCliente->clear();
}

void TFrmPrincipal::BLimparMaterialClick()
{
    EdMaterial->clear();
}

void TFrmPrincipal::BLimparContratoClick()
{
    EdCodContrato->clear();
    EdContrato->clear();
}
