/*
 * Builds the audit page's controls and layouts, ties their signals to the handlers and routes the
 * key presses of the three selection fields. The controls are created first and connected after,
 * because the connections use the pointers that the creation fills in. Signals are connected
 * through the window's conectar, and key handlers run through its executarProtegido. The event
 * filter has two modes, switched by m_teclasRecolhidas: normally it calls the field's handler, and
 * while queued keys are being gathered it stores them instead.
 */
#include "gui/TPaginaAuditoria.h"

#include "audit/ModeloIrradiacoes.h"
#include "common/TMemTable.h"
#include "gui/Controles.h"
#include "gui/TDateEdit.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace controles;

// The base widget is built without a parent, so the page belongs to no other widget until it is
// placed in one. The window is kept by reference and must outlive the page.
TPaginaAuditoria::TPaginaAuditoria(TFrmPrincipal &janela) : m_janela(janela)
{
    setObjectName(QStringLiteral("tabZevevurez"));
    criarControles();
    conectarSinais();
}

TPaginaAuditoria::~TPaginaAuditoria() = default;

// Stacks the page from top to bottom: selection, generation, grid, log. Only the grid's panel has
// a stretch factor, so it takes the height left over when the window grows.
void TPaginaAuditoria::criarControles()
{
    auto *pagina = new QVBoxLayout(this);
    pagina->addLayout(criarSelecao());
    pagina->addWidget(criarPainelGerar());

    pnGrid = criarPainel("pnGrid");
    auto *gradeLayout = new QVBoxLayout(pnGrid);
    gradeLayout->setContentsMargins(0, 0, 0, 0);
    Grid = criarGrade("Grid");
    gradeLayout->addWidget(Grid);
    pagina->addWidget(pnGrid, 1);

    pagina->addWidget(criarPainelLog());
}

// The layout returned has no parent yet. The caller must add it to the page's layout, which then
// adopts it together with the widgets placed in it.
QLayout *TPaginaAuditoria::criarSelecao()
{
    // The style's standard icon is the fallback for a desktop theme that lacks the named one, so
    // the image buttons do not come out blank.
    const QIcon busca = QIcon::fromTheme(QStringLiteral("edit-find"),
                                         style()->standardIcon(QStyle::SP_FileDialogContentsView));
    const QIcon limpa = QIcon::fromTheme(QStringLiteral("edit-clear"),
                                         style()->standardIcon(QStyle::SP_LineEditClearButton));

    pnTopo = criarPainel("pnTopo");
    auto *topo = new QGridLayout(pnTopo);
    EdCliente = criarSomenteLeitura("EdCliente");
    BPesquisaCliente =
        criarBotaoImagem("BPesquisaCliente", busca, QStringLiteral("Buscar Clientes"));
    BLimparCliente = criarBotaoImagem("BLimparCliente", limpa, QStringLiteral("Limpar"));
    EdMaterial = criarSomenteLeitura("EdMaterial");
    BPesquisaMaterial =
        criarBotaoImagem("BPesquisaMaterial", busca, QStringLiteral("Buscar Materiais"));
    BLimparMaterial = criarBotaoImagem("BLimparMaterial", limpa, QStringLiteral("Limpar"));
    EdContrato = criarSomenteLeitura("EdContrato");
    // Hidden from the user but still a real field with its own cell in the grid layout; a hidden
    // widget takes no room there.
    EdCodContrato = criarSomenteLeitura("EdCodContrato");
    EdCodContrato->setVisible(false);
    BPesquisaContraro =
        criarBotaoImagem("BPesquisaContraro", busca, QStringLiteral("Buscar Contrato"));
    BLimparContrato = criarBotaoImagem("BLimparContrato", limpa, QStringLiteral("Limpar"));
    edtDescricaoArquivo = nomear(new QLineEdit, "edtDescricaoArquivo");
    edDataInicial = nomear(new TDateEdit, "edDataInicial");
    edDataFinal = nomear(new TDateEdit, "edDataFinal");
    btnPesquisar = criarBotao("btnPesquisar", QStringLiteral("Pesquisar"),
                              QStringLiteral("Pesquisar irradiação"));
    ckConferirAudio = nomear(new QCheckBox(QStringLiteral("Conferir no áudio")), "ckConferirAudio");
    ckConferirAudio->setToolTip(
        QStringLiteral("Procura cada irradiação no áudio gravado e mede quando ela tocou"));
    btnOuvirArquivo =
        criarBotao("btnOuvirArquivo", QStringLiteral("Ouvir o arquivo"),
                   QStringLiteral("Procura o material (ou os do cliente) em todas as gravações do "
                                  "período, registrado ou não"));
    btnLimpar = criarBotao("btnLimpar", QStringLiteral("Limpar"), QStringLiteral("Limpar tela"));
    BSair = criarBotaoImagem("BSair", style()->standardIcon(QStyle::SP_DialogCloseButton),
                             QStringLiteral("Sair"));
    BSair->setIconSize(QSize(32, 32));

    // One entry for each selection row, whose controls must already exist because their pointers
    // are copied here. The loop below puts label, field, search and clear button in columns 0 to
    // 3.
    const struct
    {
        const char *rotulo;
        QLineEdit *edit;
        QToolButton *busca, *limpa;
    } selecao[] = {{"Cliente:", EdCliente, BPesquisaCliente, BLimparCliente},
                   {"Material:", EdMaterial, BPesquisaMaterial, BLimparMaterial},
                   {"Contrato:", EdContrato, BPesquisaContraro, BLimparContrato}};
    // The entries take grid rows 0 to 2, while the description and the period are fixed at rows 3
    // and 4. A fourth entry would land on the description's row unless those numbers move too.
    int linha = 0;
    for (const auto &s : selecao) {
        topo->addWidget(criarRotulo(QString::fromUtf8(s.rotulo), s.edit), linha, 0);
        topo->addWidget(s.edit, linha, 1);
        topo->addWidget(s.busca, linha, 2);
        topo->addWidget(s.limpa, linha, 3);
        ++linha;
    }
    topo->addWidget(EdCodContrato, 2, 4);
    topo->addWidget(criarRotulo(QStringLiteral("Desc. Arquivo:"), edtDescricaoArquivo), 3, 0);
    // "Conferir no áudio" and "Ouvir o arquivo" beside the description, so
    // that the period's row keeps room for two whole dates on a 1024-pixel
    // screen.
    auto *descricao = new QHBoxLayout;
    descricao->addWidget(edtDescricaoArquivo, 1);
    descricao->addWidget(ckConferirAudio);
    descricao->addWidget(btnOuvirArquivo);
    // Spans columns 1 to 3, so the description line reaches as far as the clear buttons of the
    // rows above; the period's line does the same.
    topo->addLayout(descricao, 3, 1, 1, 3);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(edDataInicial);
    periodo->addWidget(criarRotulo(QStringLiteral("até"), edDataFinal));
    periodo->addWidget(edDataFinal);
    periodo->addStretch(1);
    periodo->addWidget(btnPesquisar);
    periodo->addWidget(btnLimpar);
    topo->addWidget(criarRotulo(QStringLiteral("De:"), edDataInicial), 4, 0);
    topo->addLayout(periodo, 4, 1, 1, 3);
    // Spare width goes to the fields' column, and the buttons beside them keep their size.
    topo->setColumnStretch(1, 1);
    // Outside the selection panel, which a generation disables: "Sair" must
    // still answer then.
    auto *cabeca = new QHBoxLayout;
    cabeca->addWidget(pnTopo, 1);
    cabeca->addWidget(BSair, 0, Qt::AlignRight | Qt::AlignTop);
    return cabeca;
}

// Both spin boxes take their limits from FaixaMinutos and their first value from the configuration
// defaults, so a change there reaches this panel without an edit here.
QWidget *TPaginaAuditoria::criarPainelGerar()
{
    pnGerar = criarPainel("pnGerar");
    auto *gerar = new QHBoxLayout(pnGerar);
    using configuracao::FaixaMinutos;
    edTempoAntes = nomear(
        new TSpinEdit(FaixaMinutos.minimo, FaixaMinutos.maximo, 5, configuracao::TempoAntesPadrao),
        "edTempoAntes");
    edTempoDepois = nomear(
        new TSpinEdit(FaixaMinutos.minimo, FaixaMinutos.maximo, 5, configuracao::TempoDepoisPadrao),
        "edTempoDepois");
    // The times, the copying and the generation start disabled: a new page has no airings yet, and
    // cdsRelIrradiacao is still null.
    edTempoAntes->setEnabled(false);
    edTempoDepois->setEnabled(false);
    btnCopiarArquivos = criarBotao("btnCopiarArquivos", QStringLiteral("Copiar arquivos"));
    btnCopiarArquivos->setEnabled(false);
    btnGerar = criarBotao("btnGerar", QStringLiteral("Gerar Verudurar"));
    btnGerar->setEnabled(false);
    Progressao = nomear(new QProgressBar, "Progressao");
    // A new QProgressBar stands in its reset state, below its minimum. Setting zero gives it a
    // real value from the start.
    Progressao->setValue(0);
    gerar->addWidget(criarRotulo(QStringLiteral("Tempo Antes:"), edTempoAntes));
    gerar->addWidget(edTempoAntes);
    gerar->addWidget(criarRotulo(QStringLiteral("Tempo Depois:"), edTempoDepois));
    gerar->addWidget(edTempoDepois);
    gerar->addWidget(btnCopiarArquivos);
    gerar->addWidget(btnGerar);
    gerar->addWidget(Progressao, 1);
    return pnGerar;
}

// The log pane has a fixed height, which leaves all the growth of the page to the grid above it.
QWidget *TPaginaAuditoria::criarPainelLog()
{
    auto *pnLog = criarPainel("pnLog");
    auto *log = new QVBoxLayout(pnLog);
    log->setContentsMargins(0, 0, 0, 0);
    mLog = criarLog("mLog");
    mLog->setFixedHeight(150);
    log->addWidget(mLog);
    // The search trace: kept for the search's own use, never shown.
    mLogPesquisa = nomear(new TLogPesquisa(pnLog), "mLogPesquisa");
    mLogPesquisa->setVisible(false);
    return pnLog;
}

// Must run once, after criarControles. The receiver is the page for every signal except that of
// "Sair", which goes straight to the window.
void TPaginaAuditoria::conectarSinais()
{
    using P = TPaginaAuditoria;
    TFrmPrincipal &j = m_janela;
    j.conectar(BPesquisaCliente, &QToolButton::clicked, this, &P::BPesquisaClienteClick);
    j.conectar(BPesquisaMaterial, &QToolButton::clicked, this, &P::BPesquisaMaterialClick);
    j.conectar(BPesquisaContraro, &QToolButton::clicked, this, &P::BPesquisaContraroClick);
    j.conectar(BLimparCliente, &QToolButton::clicked, this, &P::BLimparClienteClick);
    j.conectar(BLimparMaterial, &QToolButton::clicked, this, &P::BLimparMaterialClick);
    j.conectar(BLimparContrato, &QToolButton::clicked, this, &P::BLimparContratoClick);
    // textChanged also fires when the code sets the text, so the handler runs after a lookup or a
    // clearing and not just after typing.
    j.conectar(EdContrato, &QLineEdit::textChanged, this, &P::EdContratoChange);
    // QLineEdit has no signal for a raw key press, so the page filters the events of these fields
    // and sees each key before the field does.
    for (QLineEdit *e : {EdCliente, EdMaterial, EdContrato})
        e->installEventFilter(this);

    j.conectar(btnPesquisar, &QPushButton::clicked, this, &P::btnPesquisarClick);
    j.conectar(btnOuvirArquivo, &QPushButton::clicked, this, &P::btnOuvirArquivoClick);
    // toggled also fires when the code changes the state of the box, so setting it from a program
    // path runs the handler like a click.
    j.conectar(ckConferirAudio, &QCheckBox::toggled, this, &P::ckConferirAudioClick);
    j.conectar(btnLimpar, &QPushButton::clicked, this, &P::btnLimparClick);
    j.conectar(BSair, &QToolButton::clicked, &j, &TFrmPrincipal::BSairClick);
    j.conectar(edTempoAntes, &TSpinEdit::alterado, this, &P::edTempoAntesChange);
    j.conectar(edTempoDepois, &TSpinEdit::alterado, this, &P::edTempoDepoisChange);
    j.conectar(btnCopiarArquivos, &QPushButton::clicked, this, &P::btnCopiarArquivosClick);
    j.conectar(btnGerar, &QPushButton::clicked, this, &P::btnGerarClick);
}

// Turns the filter to gathering, lets the event loop deliver what is queued, and returns the text
// that arrived: the keys a, b and c come back as "abc". Other waiting events are delivered too, so
// a caller must expect paints and other handlers to run inside this call.
QString TPaginaAuditoria::recolherTeclasDigitadas()
{
    QString recolhidas;
    m_teclasRecolhidas = &recolhidas;
    QCoreApplication::processEvents();
    // The pointer leads to a local string, so it must be null again before the return; a later key
    // would otherwise be appended to memory already released.
    m_teclasRecolhidas = nullptr;
    return recolhidas;
}

bool TPaginaAuditoria::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        if (m_teclasRecolhidas &&
            (watched == EdCliente || watched == EdMaterial || watched == EdContrato)) {
            // Returning true consumes the key: neither the field nor its handler sees it. Keys
            // without text, such as the arrows, add nothing but are consumed as well.
            m_teclasRecolhidas->append(texto);
            return true;
        }
        // Stays null for any other watched object, and the key then goes on untouched.
        void (TPaginaAuditoria::*handler)(QChar) = nullptr;
        if (watched == EdCliente)
            handler = &TPaginaAuditoria::EdClienteKeyPress;
        else if (watched == EdMaterial)
            handler = &TPaginaAuditoria::EdMaterialKeyPress;
        else if (watched == EdContrato)
            handler = &TPaginaAuditoria::EdContratoKeyPress;
        // Arrows, Shift and the like carry no text, and at(0) on an empty string is out of bounds.
        // Only the first character is handed on.
        if (handler && !texto.isEmpty())
            m_janela.executarProtegido([&] { (this->*handler)(texto.at(0)); });
    }
    // The base filter returns false, so after its handler has run the key still goes on to the
    // field.
    return QWidget::eventFilter(watched, event);
}
