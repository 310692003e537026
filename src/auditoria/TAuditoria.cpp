/*
 * Runs one audit as separate stages over a single shared airing table: the query fills it, the
 * search adds the recordings, the check adds its verdicts, and the last stage makes clips and the
 * proof from what the earlier ones left there. The caller owns the order of the calls; nothing
 * here enforces it, so a stage called early works on whatever the table holds by then. What the
 * archive scan hears waits in a member until the proof is written. The callbacks invoked directly
 * here are tested first, since a front end may leave them empty.
 */
#include "auditoria/TAuditoria.h"

#include "audit/ModeloIrradiacoes.h"
#include "auditoria/NaoRegistradas.h"
#include "conferencia/ConferenciaTabela.h"
#include "db/TQuery.h"
#include "escuta/LocalizadorIndice.h"
#include "proof/Comprovante.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace auditoria {

namespace {

// Tells the events that a stage begins, and that it ended when the guard goes.
auto etapa(const TEventos &eventos, TEtapa e)
{
    // Fires inside the call, before the guard exists: if this callback throws, no end event
    // follows.
    if (eventos.inicioEtapa)
        eventos.inicioEtapa(e);
    // The guard keeps a reference to the events and a copy of the stage. Callers must hold it in a
    // named variable, as a discarded result would end the stage at once; its destruction also
    // covers early returns and exceptions.
    return qScopeGuard([&eventos, e] {
        if (eventos.fimEtapa)
            eventos.fimEtapa(e);
    });
}

} // namespace

TAuditoria::TAuditoria(TTabela &tabela, TConfigAuditoria config, const TEventos &eventos)
    : m_tabela(tabela), m_config(std::move(config)), m_eventos(eventos)
{
}

int TAuditoria::consultar(TQuery &consulta)
{
    return CarregarIrradiacoes(consulta, m_config.escolhas.filtro, m_tabela);
}

void TAuditoria::localizar()
{
    const auto fim = etapa(m_eventos, TEtapa::Pesquisa);
    TEventosPesquisa eventos;
    eventos.logPesquisa = m_eventos.tracoPesquisa;
    eventos.linhaPronta = m_eventos.linhaPesquisada;
    PreencheArquivosIrradiacao(m_tabela, m_config.pesquisa, eventos);
}

void TAuditoria::conferir(TDMBanco &banco)
{
    // Tested before the guard is made, so an audit without the check reports no Conferencia stage
    // at all.
    if (!m_config.escolhas.conferir)
        return;
    const auto fim = etapa(m_eventos, TEtapa::Conferencia);
    // One query serves the reading of all materials: the lambda below holds it by reference, and
    // it lives until the check returns.
    TQuery qryMaterial(banco);
    // A copy, so that the hooks taken below from a local locator do not stay in the audit's own
    // configuration once that locator is gone.
    conferencia::TConfigConferencia config = m_config.conferencia;
    // The index is read, never made here: `index` and the scan build it.
    std::optional<escuta::TLocalizadorIndice> localizador;
    // isDir() follows symbolic links, hence the separate link test. When the folder fails a test,
    // both index fields keep the configured values and the check still runs.
    if (!m_config.pastaIndice.isEmpty() && QFileInfo(m_config.pastaIndice).isDir() &&
        !QFileInfo(m_config.pastaIndice).isSymLink()) {
        localizador.emplace(m_config.pastaIndice);
        config.candidatos = localizador->funcao();
        config.indiceAr = localizador->indiceAr();
    }
    conferencia::ConferirTabela(
        m_tabela, config,
        [&](int prc) { return conferencia::LerArquivoDoMaterial(qryMaterial, prc); },
        [this](int linha, int total) {
            if (m_eventos.progresso)
                m_eventos.progresso(TEtapa::Conferencia, linha, total);
        },
        m_eventos.aviso);
}

bool TAuditoria::confirmarGeracao() const
{
    // Clips of airings the check did not hear whole prove nothing: the user
    // says once more that they are wanted.
    int naoEncontradas = 0, parciais = 0;
    // The conditional yields one of the two counters itself, not its value, so the increment lands
    // in the right one. Rows that are not unconfirmed touch neither.
    for (const TIrradiacao &irradiacao : m_tabela.irradiacoes())
        if (irradiacao.audio.naoConfirmada())
            ++(irradiacao.audio.situacao == TSituacaoAudio::Parcial ? parciais : naoEncontradas);
    // A front end without a question callback gets yes, as does a table with nothing unconfirmed.
    if (naoEncontradas + parciais == 0 || !m_eventos.perguntar)
        return true;
    QStringList frases;
    if (naoEncontradas > 0)
        frases << (naoEncontradas == 1
                       ? QStringLiteral("1 irradiação não foi encontrada no áudio.")
                       : QStringLiteral("%1 irradiações não foram encontradas no áudio.")
                             .arg(naoEncontradas));
    if (parciais > 0)
        frases << (parciais == 1
                       ? QStringLiteral("1 irradiação foi ouvida só em parte no áudio.")
                       : QStringLiteral("%1 irradiações foram ouvidas só em parte no áudio.")
                             .arg(parciais));
    // With 2 airings not found and 1 heard in part, the text has three sentences: the plural of
    // the first, the singular of the second, then this one.
    frases << QStringLiteral("Deseja gerar a auditoria mesmo assim?");
    return m_eventos.perguntar(QStringLiteral("Confirmação!"), frases.join(u' '));
}

void TAuditoria::ouvirNaoRegistradas(TDMBanco &banco, const QString &pastaTemp,
                                     const QString &programa)
{
    const TEscolhas &e = m_config.escolhas;
    // The section belongs to the proof and rests on the check, so both must be chosen. Leaving
    // here reports no stage and does not touch m_naoRegistradas.
    if (!e.conferir || !e.comprovante || m_tabela.isEmpty())
        return;
    const auto fim = etapa(m_eventos, TEtapa::Varredura);
    escuta::TEventosVarredura eventos;
    eventos.progresso = [this](int feitas, int total) {
        // The scan counts what is done, while progresso takes a 0-based row: the first of 40 goes
        // out as row 0.
        if (m_eventos.progresso)
            m_eventos.progresso(TEtapa::Varredura, feitas - 1, total);
    };
    // The index's workers first, then the search: the same count twice over.
    eventos.indexadas = eventos.progresso;
    eventos.cancelado = m_eventos.cancelado;
    eventos.pump = m_eventos.pump;
    m_naoRegistradas = OuvirNaoRegistradas(banco, m_tabela, m_config, pastaTemp, programa, eventos);
}

TResultadoGeracao TAuditoria::gerar()
{
    // The table's current row follows the clips as they finish.
    const QMetaObject::Connection acompanha = QObject::connect(
        &m_tabela, &TModeloIrradiacoes::atualChanged, &m_tabela, [this](int linha) {
            if (m_eventos.progresso)
                m_eventos.progresso(TEtapa::Clipes, linha, m_tabela.count());
        });
    // The lambda captures this, but the connection hangs on the table, which outlives the audit.
    // Left connected, a later change of row would still report clip progress, or call into an
    // audit already destroyed.
    const auto solta = qScopeGuard([&acompanha] { QObject::disconnect(acompanha); });

    const clipes::TConfig &config = m_config.clipes;
    TResultadoGeracao r;
    {
        // The inner block ends the stage before the proof is written, so the proof's time is not
        // counted as clips.
        const auto fim = etapa(m_eventos, TEtapa::Clipes);
        r.resumo = clipes::GerarClipes(
            m_tabela, config,
            {m_eventos.log, m_eventos.pump, m_eventos.cancelado, m_eventos.andamentoClipes});
    }
    // Clip failures go in first and the proof's are appended below, which keeps the list in the
    // order of the work.
    r.falhas = r.resumo.linhasFalha;
    // A stopped run proves nothing of the airings it did not reach.
    if (r.resumo.cancelado || !m_config.escolhas.comprovante)
        return r;
    const TEscolhas &e = m_config.escolhas;
    // The values go in by position, so their order must match the fields of TCabecalho; the fields
    // assigned by name below do not depend on it.
    comprovante::TCabecalho cabecalho{config.titulo,     e.filtro.cliente,
                                      e.contrato,        e.filtro.material,
                                      config.descricao,  QDateTime::currentDateTime(),
                                      config.pastaOrigem};
    cabecalho.segundosAntes = config.tempoAntes;
    cabecalho.segundosDepois = config.tempoDepois;
    cabecalho.fatorPrecisao = config.fatorPrecisao;
    cabecalho.chaveAssinatura = m_config.chaveAssinatura;
    cabecalho.naoRegistradas = m_naoRegistradas;
    r.falhas +=
        comprovante::GravarComprovante(m_tabela, cabecalho, config.pastaDestino, m_eventos.log)
            .falhas;
    return r;
}

QString LinhaIrradiacoesEncontradas(int quantidade)
{
    // Only exactly 1 takes the singular: an empty search reads "0 irradiações encontradas."
    return quantidade == 1 ? QStringLiteral("1 irradiação encontrada.")
                           : QStringLiteral("%1 irradiações encontradas.").arg(quantidade);
}

QString LinhaResumoConferencia(const TTabela &tabela)
{
    QStringList partes;
    for (const TSituacaoAudio s : kSituacoesAudio) {
        // One pass over the table for each verdict of kSituacoesAudio; a verdict no airing has is
        // still listed, with 0.
        const auto n = std::count_if(
            tabela.irradiacoes().begin(), tabela.irradiacoes().end(),
            [s](const TIrradiacao &irradiacao) { return irradiacao.audio.situacao == s; });
        partes << QStringLiteral("%1: %2").arg(TextoSituacao(s)).arg(n);
    }
    return QStringLiteral("Conferência no áudio - ") + partes.join(QStringLiteral("; ")) + u'.';
}

} // namespace auditoria
