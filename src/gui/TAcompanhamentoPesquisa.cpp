#include "gui/TAcompanhamentoPesquisa.h"

#include "archive/TInfoArquivo.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/TMemTable.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TPaginaAuditoria.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

constexpr qint64 kIntervaloBombaMs = 30; // how often pending events run during a search

} // namespace

TAcompanhamentoPesquisa::TAcompanhamentoPesquisa(TPaginaAuditoria &pagina) : m_pagina(pagina)
{
    eventos.inicioEtapa = [this](auditoria::TEtapa etapa) { iniciar(etapa); };
    eventos.fimEtapa = [this](auditoria::TEtapa etapa) {
        if (etapa == auditoria::TEtapa::Pesquisa)
            m_pagina.cdsRelIrradiacao->habilitarControles();
    };
    eventos.tracoPesquisa = [this](const QString &linha) { m_traco.append(linha); };
    eventos.linhaPesquisada = [this](const TLinhaPesquisada &linha) { localizada(linha); };
    eventos.progresso = [this](auditoria::TEtapa, int linha, int) {
        m_pagina.Progressao->setValue(linha + 1);
        // Each airing costs a decode of minutes of air: the window
        // repaints between them.
        QCoreApplication::processEvents();
    };
    eventos.aviso = [this](const QString &linha) { avisosMaterial << linha; };
}

void TAcompanhamentoPesquisa::iniciar(auditoria::TEtapa etapa)
{
    if (etapa == auditoria::TEtapa::Pesquisa) {
        // Every field and cursor move of every row would reach the grid,
        // which scrolls and marks cells for each: it is told between
        // rows, when pending events run.
        m_pagina.cdsRelIrradiacao->desabilitarControles();
        m_bomba.start();
        return;
    }
    // The check in the audio starts the progress bar again.
    m_pagina.mLog->appendPlainText(
        QStringLiteral("# Aguarde... conferindo as irradiações no áudio"));
    m_pagina.Progressao->setValue(0);
}

void TAcompanhamentoPesquisa::localizada(const TLinhaPesquisada &linha)
{
    // A row's trace lines are held until the row is located and then shown
    // together in the search log (which is cleared when the search ends).
    m_pagina.mLogPesquisa->acrescentar(m_traco.join(QLatin1Char('\n')));
    m_traco.clear();
    // The window's fields hold the last airing located, for the other
    // handlers that read them.
    m_pagina.FArquivoCerto = linha.localizacao.ArquivoCerto;
    if (m_pagina.janela().FInfoArquivo)
        *m_pagina.janela().FInfoArquivo = linha.info;
    else
        m_pagina.janela().FInfoArquivo = std::make_unique<TInfoArquivo>(linha.info);
    ++m_prontas;
    m_pagina.FPosicaoTocado = 0;
    m_pagina.FArquivoAnterior.clear();
    m_pagina.FArquivoProximo.clear();
    // Repainting after every row would cost more than locating it (the
    // progress bar repaints at once, and the grid's changed cells with
    // it); a few times a second keeps the window as responsive. The grid
    // catches up with the table then. The first row shows at once.
    if (m_prontas == 1 || m_prontas == linha.total || m_bomba.hasExpired(kIntervaloBombaMs)) {
        m_pagina.Progressao->setValue(m_prontas);
        m_pagina.cdsRelIrradiacao->habilitarControles();
        QCoreApplication::processEvents();
        m_pagina.cdsRelIrradiacao->desabilitarControles();
        m_bomba.restart();
    }
}
