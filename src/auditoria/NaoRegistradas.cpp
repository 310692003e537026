/*
 * Derives a span of days and a material or client from the airing table, scans the archive for
 * them and keeps the findings heard but not logged. Control runs through a chain of early exits:
 * no usable date, a selection the validation refuses, too much audio without an index, an error
 * thrown by the scan, a cancel. They all return the same section object with procuradas unset, and
 * apart from the first they leave the reason in avisos. Only a scan that ran to its end sets
 * procuradas.
 */
#include "auditoria/NaoRegistradas.h"

#include "audio/ExecucaoParalela.h"
#include "audit/ModeloIrradiacoes.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/IndiceImpressoes.h"

#include <QFileInfo>

#include <exception>

namespace auditoria {

comprovante::TNaoRegistradas OuvirNaoRegistradas(TDMBanco &banco, const TModeloIrradiacoes &tabela,
                                                 const TConfigAuditoria &config,
                                                 const QString &pastaTemp, const QString &programa,
                                                 const escuta::TEventosVarredura &eventos)
{
    comprovante::TNaoRegistradas n;
    escuta::TSelecaoVarredura selecao;
    for (const TIrradiacao &irradiacao : tabela.irradiacoes()) {
        const QDate dia = irradiacao.horData.date();
        if (!dia.isValid())
            continue;
        // An invalid date means "none yet", so the first dated row sets both ends and later rows
        // only widen them. Airings on the 5th, 3rd and 9th give the 3rd to the 9th, the days
        // between included.
        if (!selecao.dataInicial.isValid() || dia < selecao.dataInicial)
            selecao.dataInicial = dia;
        if (!selecao.dataFinal.isValid() || dia > selecao.dataFinal)
            selecao.dataFinal = dia;
    }
    // Reached with an empty table or when no row has a valid date. It also protects the read of
    // row 0 below, which needs at least one row.
    if (!selecao.dataInicial.isValid())
        return n;
    const QString de = selecao.dataInicial.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = selecao.dataFinal.toString(QStringLiteral("dd/MM/yyyy"));
    // The first that is not blank wins: the material chosen, the client name of the first row, the
    // client as typed. Only one of them is filled in.
    if (const QString material = config.escolhas.filtro.material.trimmed(); !material.isEmpty())
        selecao.materiais << material;
    else if (const QString cliente = tabela.irradiacao(0).cliNome.trimmed(); !cliente.isEmpty())
        selecao.cliente = cliente; // as the database writes it, not as it was typed
    else
        selecao.cliente = config.escolhas.filtro.cliente.trimmed();

    escuta::TConfigVarredura cv;
    cv.pastaOrigem = config.pesquisa.pastaOrigem;
    cv.pastaMateriais = config.conferencia.pastaMateriais;
    cv.pastaIndice = escuta::TIndiceImpressoes::PastaEm(pastaTemp);
    cv.fatorPrecisao = config.pesquisa.fatorPrecisao;
    cv.tolerancia = config.conferencia.tolerancia;
    cv.processos = audio::ProcessosEfetivos(config.clipes.processos);
    cv.programa = programa;
    if (const QString erro = escuta::ValidarVarredura(selecao, cv.pastaOrigem); !erro.isEmpty()) {
        n.avisos << QStringLiteral("Não procuradas: %1").arg(erro);
        return n;
    }

    // The index is made once and kept; an audit does not wait for a month of it.
    qint64 semIndice = 0;
    int gravacoesSemIndice = 0;
    const QList<escuta::TGravacaoPeriodo> gravacoes =
        escuta::GravacoesDoPeriodo(cv.pastaOrigem, selecao.dataInicial, selecao.dataFinal);
    const escuta::TIndiceImpressoes indice(cv.pastaIndice);
    for (const escuta::TGravacaoPeriodo &g : gravacoes)
        if (!QFileInfo::exists(indice.arquivoDe(g.caminho))) {
            // Seconds of audio, not a count of files, because the limit below is a length of time.
            // Seven recordings of one hour without an index add up to 25200, above the limit of
            // 21600, while six reach it exactly and still go on.
            semIndice += g.inicio.secsTo(g.fim);
            ++gravacoesSemIndice;
        }
    if (semIndice > SegundosMaximosSemIndice) {
        n.avisos << QStringLiteral("Não procuradas: %1 das %2 gravações de %3 a %4 ainda não estão "
                                   "no índice do arquivo, e indexá-las agora atrasaria a "
                                   "auditoria. Indexe o período (zelta-verudurar-cli index --from "
                                   "%3 --to %4, por exemplo à noite) e gere de novo.")
                        .arg(gravacoesSemIndice)
                        .arg(gravacoes.size())
                        .arg(de, ate);
        return n;
    }

    escuta::TEventosVarredura ev = eventos;
    QStringList avisos;
    // The copy of the events gets its own aviso, so the scan's warnings land in the proof's
    // section instead of going to the caller's handler.
    ev.aviso = [&avisos](const QString &linha) { avisos << linha; };
    escuta::TResultadoVarredura r;
    try {
        r = escuta::Varrer(banco, selecao, cv, ev);
    } catch (const std::exception &e) {
        n.avisos << QStringLiteral("Não procuradas: %1").arg(QString::fromUtf8(e.what()));
        return n;
    }
    if (r.cancelado) {
        n.avisos << QStringLiteral("Não procuradas: a escuta do arquivo foi cancelada.");
        return n;
    }
    // From here an empty list of findings means that the search was made and found nothing.
    // Warnings collected on the way do not take that back; they only mark the search as
    // incomplete.
    n.procuradas = true;
    for (const QString &aviso : avisos)
        n.avisos << QStringLiteral("Busca incompleta: %1").arg(aviso);
    for (const escuta::TAchadoVarredura &a : r.achados)
        if (a.situacao == escuta::TSituacaoVarredura::OuvidoNaoRegistrado)
            n.achados << a;
    return n;
}

} // namespace auditoria
