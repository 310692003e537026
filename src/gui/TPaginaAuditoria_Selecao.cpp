// The selection fields of the audit page (client, material, contract),
// chosen through the lookup dialogs.
#include "gui/TPaginaAuditoria.h"

#include "common/Dialogs.h"
#include "common/U_Funcoes.h"
#include "db/Consultas.h"
#include "db/TDMBanco.h"
#include "gui/TFrmConsCliente.h"
#include "gui/TFrmConsContrato.h"
#include "gui/TFrmConsMaterial.h"
#include "gui/TFrmPrincipal.h"

#include <QLineEdit>

namespace {

using Escrever = void (*)(TPaginaAuditoria &, TQuery &);

void escreverCliente(TPaginaAuditoria &w, TQuery &q)
{
    w.janela().banco().CodCliente = q.field(QStringLiteral("CLI_CODIGO")).toInt();
    w.EdCliente->setText(q.field(QStringLiteral("CLI_NOME")).toString());
    w.edtDescricaoArquivo->setText(w.EdCliente->text());
}

void escreverMaterial(TPaginaAuditoria &w, TQuery &q)
{
    w.EdMaterial->setText(q.field(QStringLiteral("MAT_NOME")).toString());
}

void escreverContrato(TPaginaAuditoria &w, TQuery &q)
{
    w.EdCodContrato->setText(QString::number(q.field(QStringLiteral("CON_CODIGO")).toInt()));
    w.EdContrato->setText(consultas::textoContrato(q.field(QStringLiteral("CON_NUMERO")).toString(),
                                                   q.field(QStringLiteral("CON_PI")).toString(),
                                                   q.field(QStringLiteral("CLI_NOME")).toString()));
}

enum class Devolver { SeConfirmado, Sempre };

// A lookup opened by a character typed into its field: the character becomes
// the first search text; afterwards the query gets back the statement it had.
template <class TDialogo>
void consultaDigitada(TPaginaAuditoria &w, QChar tecla, TQuery &q, Escrever escrever,
                      Devolver devolver)
{
    if (!TeclaValida(tecla))
        return;
    const TQuery::Instrucao salva = q.instrucao();
    TDialogo dialogo(w.janela().banco(), w.janela().dialogs(), &w.janela());
    QString inicial = tecla != QLatin1Char(' ') ? QString(tecla) : QString();
    if (!inicial.isEmpty())
        dialogo.setPesquisaInicial(inicial);
    // Keys typed while the first search ran would reach a window the lookup
    // blocks, and be lost: they go on the search text, in order.
    if (const QString mais = w.recolherTeclasDigitadas(); !mais.isEmpty())
        dialogo.setPesquisaInicial(inicial + mais);
    const bool confirmado = w.janela().ExecutarModal(dialogo) == QDialog::Accepted;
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
template <class TDialogo> void consultaPorBotao(TPaginaAuditoria &w, TQuery &q, Escrever escrever)
{
    TDialogo dialogo(w.janela().banco(), w.janela().dialogs(), &w.janela());
    q.close();
    q.open();
    if (w.janela().ExecutarModal(dialogo) == QDialog::Accepted)
        escrever(w, q);
}

} // namespace

void TPaginaAuditoria::EdClienteKeyPress(QChar key)
{
    consultaDigitada<TFrmConsCliente>(*this, key, m_janela.banco().Q_Clientes, escreverCliente,
                                      Devolver::SeConfirmado);
}

void TPaginaAuditoria::EdMaterialKeyPress(QChar key)
{
    consultaDigitada<TFrmConsMaterial>(*this, key, m_janela.banco().Q_Materiais, escreverMaterial,
                                       Devolver::Sempre);
}

void TPaginaAuditoria::EdContratoKeyPress(QChar key)
{
    consultaDigitada<TFrmConsContrato>(*this, key, m_janela.banco().Q_Contrato, escreverContrato,
                                       Devolver::SeConfirmado);
}

void TPaginaAuditoria::EdContratoChange()
{
    if (EdContrato->text().isEmpty())
        EdCodContrato->clear();
}

void TPaginaAuditoria::BPesquisaClienteClick()
{
    consultaPorBotao<TFrmConsCliente>(*this, m_janela.banco().Q_Clientes, escreverCliente);
}

void TPaginaAuditoria::BPesquisaMaterialClick()
{
    consultaPorBotao<TFrmConsMaterial>(*this, m_janela.banco().Q_Materiais, escreverMaterial);
}

void TPaginaAuditoria::BPesquisaContraroClick()
{
    m_janela.banco().CodCliente = 0;
    consultaPorBotao<TFrmConsContrato>(*this, m_janela.banco().Q_Contrato, escreverContrato);
}

void TPaginaAuditoria::BLimparClienteClick()
{
    EdCliente->clear();
}

void TPaginaAuditoria::BLimparMaterialClick()
{
    EdMaterial->clear();
}

void TPaginaAuditoria::BLimparContratoClick()
{
    EdCodContrato->clear();
    EdContrato->clear();
}
