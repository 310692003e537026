#pragma once

#include "audit/ConsultaIrradiacao.h"
#include "audit/GeracaoClipes.h"
#include "audit/PesquisaIrradiacao.h"
#include "conferencia/ConferenciaTabela.h"

#include <QString>

#include <optional>

namespace configuracao {
struct TValores;
}

namespace auditoria {

// What the user chose for one audit, on the audit page or on the command line.
struct TEscolhas
{
    TFiltroIrradiacao filtro;
    QString descricao;       // the file description, in front of every name
    QString contrato;        // the contract as the proof names it; empty when none was chosen
    bool conferir = false;   // check each airing in the recorded audio
    bool comprovante = true; // the proof set after the clips
    // Seconds before and after each airing (the page's boxes, --before and
    // --after); none: the settings'.
    std::optional<int> segundosAntes;
    std::optional<int> segundosDepois;
    QString pastaDestino;         // empty: the settings'
    std::optional<int> processos; // encoders at once; none: the settings'
    QString emissora;             // the station's name, for the tags and the proof
};

// Everything one audit runs on, made once from the settings and the choices.
struct TConfigAuditoria
{
    TEscolhas escolhas;
    TConfigPesquisa pesquisa;
    conferencia::TConfigConferencia conferencia;
    clipes::TConfig clipes;
    QString chaveAssinatura; // the key that signs the proof
    QString pastaIndice;     // the archive's index; the check uses it where it exists
};

// The settings (as loaded) and the user's choices into the configuration of
// each stage; `lamePath` is the encoder program. The signing key without a
// setting is ZeltaAssinatura.pem in the program's folder. The archive's index
// is the one in `pastaTemp` (empty: none).
TConfigAuditoria Configurar(const configuracao::TValores &valores, const TEscolhas &escolhas,
                            const QString &lamePath, const QString &pastaTemp = {});

} // namespace auditoria
