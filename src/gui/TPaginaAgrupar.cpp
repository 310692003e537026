/*
 * Builds the grouping page, from the period fields at the top to the log at the bottom, and wires
 * its buttons to their handlers. The constructor creates the controls before connecting them,
 * because the connections use the pointers just stored. Handlers are reached through the main
 * window, which also takes the requests to cancel. The grid gets its columns later, through
 * configurarGrade, once the table behind it exists.
 */
#include "gui/TPaginaAgrupar.h"

#include "common/TMemTable.h"

#include "gui/Controles.h"
#include "gui/TColunasGrid.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TMaskEdit.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace controles;

namespace {

// The last two columns start hidden and give no width, so they keep the default one. Fields are
// matched by name, so a campo must be spelled as in the table, BITRARE included.
QList<TColunaGrid> colunasAgrupar()
{
    return {
        {.campo = QStringLiteral("ARQUIVO_CERTO"),
         .titulo = QStringLiteral("Arquivo Tocado"),
         .largura = 433,
         .centrada = false,
         .destaque = true},
        {.campo = QStringLiteral("POSICAO_TOCADO"),
         .titulo = QStringLiteral("Posição Inicial"),
         .largura = 81},
        {.campo = QStringLiteral("DURACAO"), .titulo = QStringLiteral("Duração"), .largura = 61},
        {.campo = QStringLiteral("SAMPLERATE"),
         .titulo = QStringLiteral("SampleRate"),
         .visivel = false},
        {.campo = QStringLiteral("BITRARE"), .titulo = QStringLiteral("BitRate"), .visivel = false},
    };
}

} // namespace

// The page keeps a reference to the window, not a copy, so the window must outlive any use of it
// by the handlers.
TPaginaAgrupar::TPaginaAgrupar(TFrmPrincipal &janela, TLogPesquisa *logPesquisa)
    : m_janela(janela), m_logPesquisa(logPesquisa)
{
    setObjectName(QStringLiteral("tabAgrupar"));
    criarControles();
    conectarSinais();
}

void TPaginaAgrupar::criarControles()
{
    // This layout belongs to the page, so widgets added to it or to the layouts nested in it
    // become children of the page and are deleted with it. That is why they are created without a
    // parent.
    auto *pagina = new QVBoxLayout(this);

    // Qt's mask digits are the other way round: 0 optional, 9 required.
    const QString mascaraHora = QStringLiteral("09:99");
    edtDataInicial = nomear(new TDateEdit, "edtDataInicial");
    // The mask limits the kind of character, not the value: 29:75 fits it as well as 09:30, so
    // text that fits the mask is not yet a valid time.
    edtHoraInicial = nomear(new TMaskEdit(mascaraHora), "edtHoraInicial");
    edtDataFinal = nomear(new TDateEdit, "edtDataFinal");
    edtHoraFinal = nomear(new TMaskEdit(mascaraHora), "edtHoraFinal");
    btnPesquisarAgrupamento = criarBotao("btnPesquisarAgrupamento", QStringLiteral("Pesquisar"),
                                         QStringLiteral("Pesquisar irradiação"));
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(criarRotulo(QStringLiteral("De:"), edtDataInicial));
    periodo->addWidget(edtDataInicial);
    periodo->addWidget(edtHoraInicial);
    periodo->addWidget(criarRotulo(QStringLiteral("até"), edtDataFinal));
    periodo->addWidget(edtDataFinal);
    periodo->addWidget(edtHoraFinal);
    periodo->addWidget(btnPesquisarAgrupamento);
    btnVerificarCobertura =
        criarBotao("btnVerificarCobertura", QStringLiteral("Verificar cobertura"),
                   QStringLiteral("Lacunas, sobreposições e gravações com defeito no período"));
    periodo->addWidget(btnVerificarCobertura);
    periodo->addStretch(1);
    pagina->addLayout(periodo);

    Panel6 = criarPainel("Panel6");
    auto *gerar = new QHBoxLayout(Panel6);
    using configuracao::FaixaHorasAgrupamento;
    // The limits come from the range declared with the settings, so a change there reaches this
    // box too.
    edtTempoArquivo =
        nomear(new TSpinEdit(FaixaHorasAgrupamento.minimo, FaixaHorasAgrupamento.maximo, 1, 1),
               "edtTempoArquivo");
    btnGerarAgrupamento = criarBotao("btnGerarAgrupamento", QStringLiteral("Gerar Agrupamento"));
    // Disabled on its own as well as through Panel6: enabling the panel alone does not enable this
    // button, which needs its own setEnabled(true).
    btnGerarAgrupamento->setEnabled(false);
    gerar->addWidget(criarRotulo(QStringLiteral("Tempo do arquivo:"), edtTempoArquivo));
    gerar->addWidget(edtTempoArquivo);
    gerar->addWidget(new QLabel(QStringLiteral("hora(s)")));
    gerar->addWidget(btnGerarAgrupamento);
    Panel6->setEnabled(false);
    // Outside Panel6, which a grouping disables.
    btnCancelarAgrupamento = criarBotao("btnCancelarAgrupamento", QStringLiteral("Cancelar"),
                                        QStringLiteral("Cancelar o agrupamento em andamento"));
    // Starts disabled, as no grouping is running yet.
    btnCancelarAgrupamento->setEnabled(false);
    ProgressaoAgrupar = nomear(new QProgressBar, "ProgressaoAgrupar");
    ProgressaoAgrupar->setValue(0);
    auto *andamento = new QHBoxLayout;
    andamento->addWidget(Panel6);
    andamento->addWidget(btnCancelarAgrupamento);
    // The stretch of 1 gives the progress bar the width that the panel and the button leave over.
    andamento->addWidget(ProgressaoAgrupar, 1);
    pagina->addLayout(andamento);

    DBGrid1 = criarGrade("DBGrid1");
    // The grid alone has a stretch factor in the page's layout, so it takes the spare height when
    // the window grows.
    pagina->addWidget(DBGrid1, 1);

    lblResumoCobertura = nomear(new QLabel, "lblResumoCobertura");
    // The summary is one long sentence: whole on a 1024-pixel screen.
    lblResumoCobertura->setWordWrap(true);
    lstCobertura = nomear(new QListWidget, "lstCobertura");
    // A maximum, not a fixed height: the list may shrink on a low window, while the log below
    // keeps its 110 pixels.
    lstCobertura->setMaximumHeight(110);
    pagina->addWidget(lblResumoCobertura);
    pagina->addWidget(lstCobertura);
    mLogAgrupar = criarLog("mLogAgrupar");
    mLogAgrupar->setFixedHeight(110);
    pagina->addWidget(mLogAgrupar);
}

void TPaginaAgrupar::conectarSinais()
{
    using P = TPaginaAgrupar;
    m_janela.conectar(btnPesquisarAgrupamento, &QPushButton::clicked, this,
                      &P::btnPesquisarAgrupamentoClick);
    m_janela.conectar(btnGerarAgrupamento, &QPushButton::clicked, this,
                      &P::btnGerarAgrupamentoClick);
    // The click does not stop the work itself; it hands the request to the window, along with the
    // button.
    connect(btnCancelarAgrupamento, &QPushButton::clicked, this,
            [this] { m_janela.pedirCancelamento(btnCancelarAgrupamento); });
    m_janela.conectar(btnVerificarCobertura, &QPushButton::clicked, this,
                      &P::btnVerificarCoberturaClick);
    // This signal carries the item clicked, which the handler needs, so a lambda passes it on.
    // executarProtegido wraps the call, so that an error escaping the handler is shown as in the
    // start-up.
    connect(lstCobertura, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_janela.executarProtegido([&] { lstCoberturaDblClick(item); });
    });
}

void TPaginaAgrupar::configurarGrade()
{
    // Without a table the grid is left alone, so calling this too early sets no columns; it must
    // be called again once cdsAgrupar is created.
    if (cdsAgrupar)
        TColunasGrid::aplicar(DBGrid1, cdsAgrupar, colunasAgrupar());
}
