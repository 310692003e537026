#include "gui/TFrmPrincipal.h"

#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "common/Dialogs.h"
#include "common/EmAndamento.h"
#include "common/TMemTable.h"
#include "gui/EncaixeTela.h"
#include "gui/TDateEdit.h"
#include "gui/TLogPesquisa.h"
#include "gui/TMaskEdit.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename W> W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

QFrame *painel(const char *nome)
{
    auto *p = nomeado(new QFrame, nome);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QToolButton *botaoImagem(const char *nome, const QIcon &icone, const QString &dica)
{
    auto *b = nomeado(new QToolButton, nome);
    b->setIcon(icone);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

QPushButton *botao(const char *nome, const QString &texto, const QString &dica = {})
{
    auto *b = nomeado(new QPushButton(texto), nome);
    b->setToolTip(dica);
    return b;
}

QLineEdit *somenteLeitura(const char *nome)
{
    auto *e = nomeado(new QLineEdit, nome);
    e->setReadOnly(true);
    return e;
}

QLabel *rotulo(const QString &texto, QWidget *buddy)
{
    auto *l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

// A read-only grid with titles, a row indicator, lines and resizable columns.
QTableView *grade(const char *nome)
{
    auto *g = nomeado(new QTableView, nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setShowGrid(true);
    g->horizontalHeader()->setSectionsClickable(true);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

} // namespace

TFrmPrincipal::TFrmPrincipal(TDMBanco &banco, IDialogs &dialogs, const QString &exeDir,
                             QWidget *parent)
    : QMainWindow(parent), m_banco(banco), m_dialogs(dialogs), m_exeDir(exeDir)
{
    ExecutarModal = [](QDialog &d) { return d.exec(); };
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Zelta Dedevad Verudurar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    criarControles();
    // Empty tables from the start, so that a start-up that stops early (a
    // settings file that cannot be written) leaves nothing a click could
    // crash on; the start-up makes them again in its own order.
    CriarTabelaAgrupar();
    CriarTabelaRelIrradiacao();
    configurarGrades();
    ajustarATela(QSize(631, 693));
}

TFrmPrincipal::~TFrmPrincipal()
{
    FormDestroy();
}

void TFrmPrincipal::criarControles()
{
    auto *centro = new QWidget;
    auto *margem = new QVBoxLayout(centro);
    margem->setContentsMargins(5, 5, 5, 5);
    bev = nomeado(new QTabWidget, "bev");
    margem->addWidget(bev);
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"),
                        QStringLiteral("Cancelar a geração ou a cópia em andamento"));
    btnCancelar->setEnabled(false);
    margem->addWidget(btnCancelar, 0, Qt::AlignRight);
    setCentralWidget(centro);

    criarPaginaVerudurar();
    criarPaginaAgrupar();
    criarMenu();
    bev->setCurrentWidget(tabZevevurez);
    conectarSinais();
}

void TFrmPrincipal::criarPaginaVerudurar()
{
    tabZevevurez = nomeado(new QWidget, "tabZevevurez");
    bev->addTab(tabZevevurez, QStringLiteral("Verudurar"));
    auto *pagina = new QVBoxLayout(tabZevevurez);

    const QIcon busca = QIcon::fromTheme(QStringLiteral("edit-find"),
                                         style()->standardIcon(QStyle::SP_FileDialogContentsView));
    const QIcon limpa = QIcon::fromTheme(QStringLiteral("edit-clear"),
                                         style()->standardIcon(QStyle::SP_LineEditClearButton));

    pnTopo = painel("pnTopo");
    auto *topo = new QGridLayout(pnTopo);
    EdCliente = somenteLeitura("EdCliente");
    BPesquisaCliente = botaoImagem("BPesquisaCliente", busca, QStringLiteral("Buscar Clientes"));
    BLimparCliente = botaoImagem("BLimparCliente", limpa, QStringLiteral("Limpar"));
    EdMaterial = somenteLeitura("EdMaterial");
    BPesquisaMaterial = botaoImagem("BPesquisaMaterial", busca, QStringLiteral("Buscar Materiais"));
    BLimparMaterial = botaoImagem("BLimparMaterial", limpa, QStringLiteral("Limpar"));
    EdContrato = somenteLeitura("EdContrato");
    EdCodContrato = somenteLeitura("EdCodContrato");
    EdCodContrato->setVisible(false);
    BPesquisaContraro = botaoImagem("BPesquisaContraro", busca, QStringLiteral("Buscar Contrato"));
    BLimparContrato = botaoImagem("BLimparContrato", limpa, QStringLiteral("Limpar"));
    edtDescricaoArquivo = nomeado(new QLineEdit, "edtDescricaoArquivo");
    edDataInicial = nomeado(new TDateEdit, "edDataInicial");
    edDataFinal = nomeado(new TDateEdit, "edDataFinal");
    btnPesquisar =
        botao("btnPesquisar", QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar irradiação"));
    ckConferirAudio =
        nomeado(new QCheckBox(QStringLiteral("Conferir no áudio")), "ckConferirAudio");
    ckConferirAudio->setToolTip(
        QStringLiteral("Procura cada irradiação no áudio gravado e mede quando ela tocou"));
    btnLimpar = botao("btnLimpar", QStringLiteral("Limpar"), QStringLiteral("Limpar tela"));
    BSair = botaoImagem("BSair", style()->standardIcon(QStyle::SP_DialogCloseButton),
                        QStringLiteral("Sair"));
    BSair->setIconSize(QSize(32, 32));

    const struct
    {
        const char *rotulo;
        QLineEdit *edit;
        QToolButton *busca, *limpa;
    } selecao[] = {{"Cliente:", EdCliente, BPesquisaCliente, BLimparCliente},
                   {"Material:", EdMaterial, BPesquisaMaterial, BLimparMaterial},
                   {"Contrato:", EdContrato, BPesquisaContraro, BLimparContrato}};
    int linha = 0;
    for (const auto &s : selecao) {
        topo->addWidget(rotulo(QString::fromUtf8(s.rotulo), s.edit), linha, 0);
        topo->addWidget(s.edit, linha, 1);
        topo->addWidget(s.busca, linha, 2);
        topo->addWidget(s.limpa, linha, 3);
        ++linha;
    }
    topo->addWidget(EdCodContrato, 2, 4);
    topo->addWidget(rotulo(QStringLiteral("Desc. Arquivo:"), edtDescricaoArquivo), 3, 0);
    // "Conferir no áudio" beside the description, so that the period's row
    // keeps room for two whole dates on a 1024-pixel screen.
    auto *descricao = new QHBoxLayout;
    descricao->addWidget(edtDescricaoArquivo, 1);
    descricao->addWidget(ckConferirAudio);
    topo->addLayout(descricao, 3, 1, 1, 3);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(edDataInicial);
    periodo->addWidget(rotulo(QStringLiteral("até"), edDataFinal));
    periodo->addWidget(edDataFinal);
    periodo->addStretch(1);
    periodo->addWidget(btnPesquisar);
    periodo->addWidget(btnLimpar);
    topo->addWidget(rotulo(QStringLiteral("De:"), edDataInicial), 4, 0);
    topo->addLayout(periodo, 4, 1, 1, 3);
    topo->setColumnStretch(1, 1);
    // Outside the selection panel, which a generation disables: "Sair" must
    // still answer then.
    auto *cabeca = new QHBoxLayout;
    cabeca->addWidget(pnTopo, 1);
    cabeca->addWidget(BSair, 0, Qt::AlignRight | Qt::AlignTop);
    pagina->addLayout(cabeca);

    pnGerar = painel("pnGerar");
    auto *gerar = new QHBoxLayout(pnGerar);
    using configuracao::FaixaMinutos;
    edTempoAntes = nomeado(
        new TSpinEdit(FaixaMinutos.minimo, FaixaMinutos.maximo, 5, configuracao::TempoAntesPadrao),
        "edTempoAntes");
    edTempoDepois = nomeado(
        new TSpinEdit(FaixaMinutos.minimo, FaixaMinutos.maximo, 5, configuracao::TempoDepoisPadrao),
        "edTempoDepois");
    edTempoAntes->setEnabled(false);
    edTempoDepois->setEnabled(false);
    btnCopiarArquivos = botao("btnCopiarArquivos", QStringLiteral("Copiar arquivos"));
    btnCopiarArquivos->setEnabled(false);
    btnGerar = botao("btnGerar", QStringLiteral("Gerar Verudurar"));
    btnGerar->setEnabled(false);
    Progressao = nomeado(new QProgressBar, "Progressao");
    Progressao->setValue(0);
    gerar->addWidget(rotulo(QStringLiteral("Tempo Antes:"), edTempoAntes));
    gerar->addWidget(edTempoAntes);
    gerar->addWidget(rotulo(QStringLiteral("Tempo Depois:"), edTempoDepois));
    gerar->addWidget(edTempoDepois);
    gerar->addWidget(btnCopiarArquivos);
    gerar->addWidget(btnGerar);
    gerar->addWidget(Progressao, 1);
    pagina->addWidget(pnGerar);

    pnGrid = painel("pnGrid");
    auto *gradeLayout = new QVBoxLayout(pnGrid);
    gradeLayout->setContentsMargins(0, 0, 0, 0);
    Grid = grade("Grid");
    gradeLayout->addWidget(Grid);
    pagina->addWidget(pnGrid, 1);

    auto *pnLog = painel("pnLog");
    auto *log = new QVBoxLayout(pnLog);
    log->setContentsMargins(0, 0, 0, 0);
    mLog = nomeado(new QPlainTextEdit, "mLog");
    mLog->setReadOnly(true);
    QFont fixa(QStringLiteral("Courier New"), 8);
    fixa.setStyleHint(QFont::TypeWriter);
    fixa.setFixedPitch(true);
    mLog->setFont(fixa);
    mLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    mLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mLog->setFixedHeight(150);
    log->addWidget(mLog);
    // The search trace: kept for the search's own use, never shown.
    mLogPesquisa = nomeado(new TLogPesquisa(pnLog), "mLogPesquisa");
    mLogPesquisa->setVisible(false);
    pagina->addWidget(pnLog);
}

void TFrmPrincipal::criarPaginaAgrupar()
{
    tabAgrupar = nomeado(new QWidget, "tabAgrupar");
    bev->addTab(tabAgrupar, QStringLiteral("Agrupar"));
    auto *pagina = new QVBoxLayout(tabAgrupar);

    // Qt's mask digits are the other way round: 0 optional, 9 required.
    const QString mascaraHora = QStringLiteral("09:99");
    edtDataInicial = nomeado(new TDateEdit, "edtDataInicial");
    edtHoraInicial = nomeado(new TMaskEdit(mascaraHora), "edtHoraInicial");
    edtDataFinal = nomeado(new TDateEdit, "edtDataFinal");
    edtHoraFinal = nomeado(new TMaskEdit(mascaraHora), "edtHoraFinal");
    btnPesquisarAgrupamento = botao("btnPesquisarAgrupamento", QStringLiteral("Pesquisar"),
                                    QStringLiteral("Pesquisar irradiação"));
    for (TMaskEdit *hora : {edtHoraInicial, edtHoraFinal})
        hora->setMaximumWidth(50);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(rotulo(QStringLiteral("De:"), edtDataInicial));
    periodo->addWidget(edtDataInicial);
    periodo->addWidget(edtHoraInicial);
    periodo->addWidget(rotulo(QStringLiteral("até"), edtDataFinal));
    periodo->addWidget(edtDataFinal);
    periodo->addWidget(edtHoraFinal);
    periodo->addWidget(btnPesquisarAgrupamento);
    btnVerificarCobertura =
        botao("btnVerificarCobertura", QStringLiteral("Verificar cobertura"),
              QStringLiteral("Lacunas, sobreposições e gravações com defeito no período"));
    periodo->addWidget(btnVerificarCobertura);
    periodo->addStretch(1);
    pagina->addLayout(periodo);

    Panel6 = painel("Panel6");
    auto *gerar = new QHBoxLayout(Panel6);
    using configuracao::FaixaHorasAgrupamento;
    edtTempoArquivo =
        nomeado(new TSpinEdit(FaixaHorasAgrupamento.minimo, FaixaHorasAgrupamento.maximo, 1, 1),
                "edtTempoArquivo");
    btnGerarAgrupamento = botao("btnGerarAgrupamento", QStringLiteral("Gerar Agrupamento"));
    btnGerarAgrupamento->setEnabled(false);
    gerar->addWidget(rotulo(QStringLiteral("Tempo do arquivo:"), edtTempoArquivo));
    gerar->addWidget(edtTempoArquivo);
    gerar->addWidget(new QLabel(QStringLiteral("hora(s)")));
    gerar->addWidget(btnGerarAgrupamento);
    gerar->addStretch(1);
    Panel6->setEnabled(false);
    pagina->addWidget(Panel6);

    DBGrid1 = grade("DBGrid1");
    pagina->addWidget(DBGrid1, 1);

    lblResumoCobertura = nomeado(new QLabel, "lblResumoCobertura");
    lstCobertura = nomeado(new QListWidget, "lstCobertura");
    lstCobertura->setMaximumHeight(140);
    pagina->addWidget(lblResumoCobertura);
    pagina->addWidget(lstCobertura);
}

void TFrmPrincipal::criarMenu()
{
    PopConfig = nomeado(new QMenu(this), "PopConfig");
    Configurao1 = PopConfig->addAction(
        QIcon::fromTheme(QStringLiteral("preferences-system"),
                         style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
        QStringLiteral("Configuração"));
    Configurao1->setObjectName(QStringLiteral("Configurao1"));
    PopConfig->addSeparator();
    CopiarListaArquivos =
        PopConfig->addAction(QStringLiteral("Copiar arquivos para pasta temporária"));
    CopiarListaArquivos->setObjectName(QStringLiteral("CopiarListaArquivos"));
    CopiarListaArquivos->setEnabled(false); // until the grid has rows
    ConferirComprovante = PopConfig->addAction(QStringLiteral("Conferir comprovante..."));
    ConferirComprovante->setObjectName(QStringLiteral("ConferirComprovante"));
    PopConfig->addSeparator();
    ExibioGrid1 = nomeado(PopConfig->addMenu(QStringLiteral("Exibição Grid")), "ExibioGrid1");
    Resumida1 = ExibioGrid1->addAction(QStringLiteral("Resumida"));
    Resumida1->setObjectName(QStringLiteral("Resumida1"));
    Completa1 = ExibioGrid1->addAction(QStringLiteral("Completa"));
    Completa1->setObjectName(QStringLiteral("Completa1"));
    for (QAction *a : {Resumida1, Completa1})
        a->setCheckable(true);
    Resumida1->setChecked(true);
    ExibioGrid1->setDefaultAction(Resumida1);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopConfig->popup(mapToGlobal(pos)); });
    // The fields and the log pane pass a right-click on to the window instead
    // of opening the standard edit menu: the window's menu opens everywhere.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QPlainTextEdit *>(w))
            w->setContextMenuPolicy(Qt::NoContextMenu);
}

template <typename Sender, typename Signal>
void TFrmPrincipal::conectar(Sender *sender, Signal signal, void (TFrmPrincipal::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { executarProtegido([&] { (this->*handler)(); }); });
}

void TFrmPrincipal::conectarSinais()
{
    conectar(BPesquisaCliente, &QToolButton::clicked, &TFrmPrincipal::BPesquisaClienteClick);
    conectar(BPesquisaMaterial, &QToolButton::clicked, &TFrmPrincipal::BPesquisaMaterialClick);
    conectar(BPesquisaContraro, &QToolButton::clicked, &TFrmPrincipal::BPesquisaContraroClick);
    conectar(BLimparCliente, &QToolButton::clicked, &TFrmPrincipal::BLimparClienteClick);
    conectar(BLimparMaterial, &QToolButton::clicked, &TFrmPrincipal::BLimparMaterialClick);
    conectar(BLimparContrato, &QToolButton::clicked, &TFrmPrincipal::BLimparContratoClick);
    conectar(EdContrato, &QLineEdit::textChanged, &TFrmPrincipal::EdContratoChange);
    for (QLineEdit *e : {EdCliente, EdMaterial, EdContrato})
        e->installEventFilter(this);

    conectar(btnPesquisar, &QPushButton::clicked, &TFrmPrincipal::btnPesquisarClick);
    conectar(ckConferirAudio, &QCheckBox::toggled, &TFrmPrincipal::ckConferirAudioClick);
    conectar(btnLimpar, &QPushButton::clicked, &TFrmPrincipal::btnLimparClick);
    conectar(BSair, &QToolButton::clicked, &TFrmPrincipal::BSairClick);
    conectar(btnCancelar, &QPushButton::clicked, &TFrmPrincipal::btnCancelarClick);
    conectar(edTempoAntes, &TSpinEdit::alterado, &TFrmPrincipal::edTempoAntesChange);
    conectar(edTempoDepois, &TSpinEdit::alterado, &TFrmPrincipal::edTempoDepoisChange);
    conectar(btnCopiarArquivos, &QPushButton::clicked, &TFrmPrincipal::btnCopiarArquivosClick);
    conectar(btnGerar, &QPushButton::clicked, &TFrmPrincipal::btnGerarClick);

    conectar(btnPesquisarAgrupamento, &QPushButton::clicked,
             &TFrmPrincipal::btnPesquisarAgrupamentoClick);
    conectar(btnGerarAgrupamento, &QPushButton::clicked, &TFrmPrincipal::btnGerarAgrupamentoClick);
    conectar(btnVerificarCobertura, &QPushButton::clicked,
             &TFrmPrincipal::btnVerificarCoberturaClick);
    connect(lstCobertura, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        executarProtegido([&] { lstCoberturaDblClick(item); });
    });

    conectar(Configurao1, &QAction::triggered, &TFrmPrincipal::Configurao1Click);
    conectar(CopiarListaArquivos, &QAction::triggered, &TFrmPrincipal::CopiarListaArquivosClick);
    conectar(ConferirComprovante, &QAction::triggered, &TFrmPrincipal::ConferirComprovanteClick);
    for (QAction *a : {Resumida1, Completa1})
        connect(a, &QAction::triggered, this,
                [this, a] { executarProtegido([&] { Resumida1Click(a); }); });
}

QString TFrmPrincipal::recolherTeclasDigitadas()
{
    QString recolhidas;
    m_teclasRecolhidas = &recolhidas;
    QCoreApplication::processEvents();
    m_teclasRecolhidas = nullptr;
    return recolhidas;
}

bool TFrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        if (m_teclasRecolhidas &&
            (watched == EdCliente || watched == EdMaterial || watched == EdContrato)) {
            m_teclasRecolhidas->append(texto);
            return true;
        }
        void (TFrmPrincipal::*handler)(QChar) = nullptr;
        if (watched == EdCliente)
            handler = &TFrmPrincipal::EdClienteKeyPress;
        else if (watched == EdMaterial)
            handler = &TFrmPrincipal::EdMaterialKeyPress;
        else if (watched == EdContrato)
            handler = &TFrmPrincipal::EdContratoKeyPress;
        if (handler && !texto.isEmpty())
            executarProtegido([&] { (this->*handler)(texto.at(0)); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmPrincipal::executarProtegido(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        m_dialogs.error(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TFrmPrincipal::BSairClick()
{
    close();
}

bool TFrmPrincipal::perguntarCancelarAoFechar()
{
    // A signal asks nobody.
    if (FCancelar || emandamento::ParadaPedida() != 0) {
        FCancelar = true;
        return true;
    }
    if (!m_dialogs.question(
            QStringLiteral("Atenção!"),
            QStringLiteral("A geração está em andamento. Deseja cancelá-la e sair?")))
        return false;
    FCancelar = true;
    return true;
}

void TFrmPrincipal::btnCancelarClick()
{
    FCancelar = true;
    btnCancelar->setEnabled(false);
}

void TFrmPrincipal::ajustarATela(QSize cliente)
{
    const QScreen *tela = screen();
    if (!tela) {
        setFixedSize(cliente);
        return;
    }
    // Before the first show the frame is not known yet: a title bar is.
    const QRect moldura = frameGeometry(), area = geometry();
    const QMargins margens =
        moldura == area
            ? QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0)
            : QMargins(area.left() - moldura.left(), area.top() - moldura.top(),
                       moldura.right() - area.right(), moldura.bottom() - area.bottom());
    const QRect r = EncaixarNaTela(cliente, margens, tela->availableGeometry());
    setFixedSize(r.size());
    move(r.left() - margens.left(), r.top() - margens.top());
}
