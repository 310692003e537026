#pragma once

#include "auditoria/EventosAuditoria.h"

#include <QElapsedTimer>
#include <QStringList>

class TPaginaAuditoria;

// How the audit page follows a search: the search trace, the page's fields
// of the last airing located, the progress bar and the grid, a few times a
// second; the check's lines about materials are kept for the end.
class TAcompanhamentoPesquisa
{
public:
    explicit TAcompanhamentoPesquisa(TPaginaAuditoria &pagina);

    auditoria::TEventos eventos;
    QStringList avisosMaterial; // shown when the search's own lines are cleared

private:
    void iniciar(auditoria::TEtapa etapa);
    void localizada(const TLinhaPesquisada &linha);

    TPaginaAuditoria &m_pagina;
    QStringList m_traco;
    QElapsedTimer m_bomba;
    int m_prontas = 0;
};
