#pragma once

#include "audit/GeracaoClipes.h"
#include "auditoria/ConfigAuditoria.h"
#include "auditoria/EventosAuditoria.h"
#include "proof/SecaoNaoRegistradas.h"

#include <QStringList>

#include <optional>

class TDMBanco;
class TModeloIrradiacoes;
class TQuery;

// One audit as the program runs it, free of any window: the airings of the
// selection, each located in the archive, optionally checked in the recorded
// audio, then a clip per airing and the proof set. The window and the command
// line call the same stages in the same order and differ only in their
// events: how they show progress and answer questions.
namespace auditoria {

// The airing table the stages fill and read.
using TTabela = TModeloIrradiacoes;

struct TResultadoGeracao
{
    clipes::TResumo resumo;
    // A log line per clip and per proof file not written, in order.
    QStringList falhas;
};

class TAuditoria
{
public:
    // The table and the events outlive the audit.
    TAuditoria(TTabela &tabela, TConfigAuditoria config, const TEventos &eventos);

    TTabela &tabela() const { return m_tabela; }
    const TConfigAuditoria &config() const { return m_config; }
    // Values only known once the database answered (the station's name) or
    // the destination made.
    TConfigAuditoria &config() { return m_config; }

    // The airing query of the selection into the table (its cursor closed
    // afterwards); the number of airings. Rethrows the database's error.
    int consultar(TQuery &consulta);
    // The recording of every airing (PreencheArquivosIrradiacao); a value that
    // cannot be converted ends it with TErroConversao at its row.
    void localizar();
    // When the user chose it: every airing checked in the recorded audio, the
    // materials read through `banco`.
    void conferir(TDMBanco &banco);
    // Whether to make the clips: asks once more when the check did not hear
    // some airings.
    bool confirmarGeracao() const;
    // With the check in the audio and the proof chosen: the archive's airings
    // of the selection heard but not logged, for the proof's section
    // (OuvirNaoRegistradas); its progress is the stage Varredura. `banco`
    // is connected; `pastaTemp` holds the index, `programa` runs its workers.
    void ouvirNaoRegistradas(TDMBanco &banco, const QString &pastaTemp, const QString &programa);
    // The clips, then (unless cancelled or not wanted) the proof beside them.
    TResultadoGeracao gerar();

private:
    TTabela &m_tabela;
    TConfigAuditoria m_config;
    const TEventos &m_eventos;
    std::optional<comprovante::TNaoRegistradas> m_naoRegistradas;
};

// The log's line after a search: how many airings it found.
QString LinhaIrradiacoesEncontradas(int quantidade);
// The log's line after a check in the audio: how many airings of the table
// have each verdict.
QString LinhaResumoConferencia(const TTabela &tabela);

} // namespace auditoria
