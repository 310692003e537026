#pragma once

#include "auditoria/EventosAuditoria.h"

#include <QElapsedTimer>
#include <QStringList>

class TFrmPrincipal;

// How the audit page follows a search: the search trace, the window's fields
// of the last airing located, the progress bar and the grid, a few times a
// second; the check's lines about materials are kept for the end.
class TAcompanhamentoPesquisa
{
public:
    explicit TAcompanhamentoPesquisa(TFrmPrincipal &janela);

    auditoria::TEventos eventos;
    QStringList avisosMaterial; // shown when the search's own lines are cleared

private:
    void iniciar(auditoria::TEtapa etapa);
    void localizada(const TLinhaPesquisada &linha);

    TFrmPrincipal &m_janela;
    QStringList m_traco;
    QElapsedTimer m_bomba;
    int m_prontas = 0;
};
