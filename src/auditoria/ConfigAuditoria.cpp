/*
 * Merges the saved settings with the choices of one run into the configurations of the search, the
 * audio check and the clips. A choice left open falls back to its setting, and all three stages
 * get the same source folder and precision factor.
 */
#include "auditoria/ConfigAuditoria.h"

#include "escuta/IndiceImpressoes.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>

namespace auditoria {

TConfigAuditoria Configurar(const configuracao::TValores &v, const TEscolhas &e,
                            const QString &lamePath, const QString &pastaTemp)
{
    TConfigAuditoria c;
    c.escolhas = e;

    c.pesquisa.pastaOrigem = v.pastaOrigem;
    c.pesquisa.fatorPrecisao = v.fatorPrecisao;
    c.pesquisa.zevevurezPadrao = v.zevevurezPadrao;

    // Filled by position, so it depends on the order of the members.
    c.conferencia = {v.pastaOrigem, v.pastaMateriais, v.fatorPrecisao, v.toleranciaConferencia};

    clipes::TConfig &k = c.clipes;
    k.pastaOrigem = v.pastaOrigem;
    k.pastaDestino = e.pastaDestino.isEmpty() ? v.pastaDestino : e.pastaDestino;
    k.lamePath = lamePath;
    k.macro = v.macro;
    k.descricao = e.descricao;
    k.titulo = e.emissora;
    // Only an absent choice falls back: a chosen 0 stays 0 even when the setting is 5.
    k.tempoAntes = e.segundosAntes.value_or(v.tempoAntes);
    k.tempoDepois = e.segundosDepois.value_or(v.tempoDepois);
    k.fatorPrecisao = v.fatorPrecisao;
    k.clipeNoInicioMedido = v.clipeNoInicioMedido;
    k.processos = e.processos.value_or(v.processos);
    c.chaveAssinatura = v.chaveAssinatura.isEmpty()
                            ? QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("ZeltaAssinatura.pem"))
                            : v.chaveAssinatura;
    // Without a Temp folder, pastaIndice keeps its default.
    if (!pastaTemp.isEmpty())
        c.pastaIndice = escuta::TIndiceImpressoes::PastaEm(pastaTemp);
    return c;
}

} // namespace auditoria
