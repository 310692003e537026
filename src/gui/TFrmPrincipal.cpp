/*
 * Builds the main window and runs what its two pages share: the menu, the switch between the
 * grid's short and full view, the cancel flag, the reading of a recording and the window's fixed
 * size. The constructor builds the controls, gives both pages empty tables, binds the grids to
 * them and then fits the window to the screen. Button and menu handlers connected here run inside
 * executarProtegido, which turns an exception into an error box. Cancelling is only a request:
 * these methods set FCancelar, and the work under way reads it between its steps.
 */
#include "gui/TFrmPrincipal.h"

#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/Dialogs.h"
#include "common/EmAndamento.h"
#include "gui/Controles.h"
#include "gui/EncaixeTela.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace controles;

TFrmPrincipal::TFrmPrincipal(TDMBanco &banco, IDialogs &dialogs, const QString &exeDir,
                             QWidget *parent)
    : QMainWindow(parent), m_banco(banco), m_dialogs(dialogs), m_exeDir(exeDir)
{
    ExecutarModal = [](QDialog &d) { return d.exec(); };
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Zelta Dedevad Verudurar"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    criarControles();
    // Empty tables from the start, so that a start-up that stops early (a
    // settings file that cannot be written) leaves nothing a click could
    // crash on; the start-up makes them again in its own order.
    tabAgrupar->CriarTabelaAgrupar();
    tabZevevurez->CriarTabelaRelIrradiacao();
    // Needs the tables just made, which it binds to the grids, and the menu, whose default action
    // tells it which view to show.
    configurarGrades();
    ajustarATela(QSize(631, 693));
}

TFrmPrincipal::~TFrmPrincipal()
{
    // Runs while the members are still whole: they are destroyed after this body, and the child
    // widgets later still, by the QWidget base.
    FormDestroy();
}

void TFrmPrincipal::criarControles()
{
    auto *centro = new QWidget;
    auto *margem = new QVBoxLayout(centro);
    margem->setContentsMargins(5, 5, 5, 5);
    bev = nomear(new QTabWidget, "bev");
    margem->addWidget(bev);
    btnCancelar = criarBotao("btnCancelar", QStringLiteral("Cancelar"),
                             QStringLiteral("Cancelar a geração ou a cópia em andamento"));
    // With no work running there is nothing to cancel; each generation or copy enables the button
    // for its own duration through habilitarDurante.
    btnCancelar->setEnabled(false);
    margem->addWidget(btnCancelar, 0, Qt::AlignRight);
    setCentralWidget(centro);

    tabZevevurez = new TPaginaAuditoria(*this);
    bev->addTab(tabZevevurez, QStringLiteral("Verudurar"));
    // Takes the first page's search log, so that page has to be built before this one.
    tabAgrupar = new TPaginaAgrupar(*this, tabZevevurez->mLogPesquisa);
    bev->addTab(tabAgrupar, QStringLiteral("Agrupar"));
    // Comes after both pages, because it walks their fields to turn off their own context menus,
    // and before conectarSinais, which connects the actions made here.
    criarMenu();
    bev->setCurrentWidget(tabZevevurez);
    conectarSinais();
}

void TFrmPrincipal::criarMenu()
{
    PopConfig = nomear(new QMenu(this), "PopConfig");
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
    ExibioGrid1 = nomear(PopConfig->addMenu(QStringLiteral("Exibição Grid")), "ExibioGrid1");
    Resumida1 = ExibioGrid1->addAction(QStringLiteral("Resumida"));
    Resumida1->setObjectName(QStringLiteral("Resumida1"));
    Completa1 = ExibioGrid1->addAction(QStringLiteral("Completa"));
    Completa1->setObjectName(QStringLiteral("Completa1"));
    // The two items are not in an exclusive group: a click turns only its own mark, and exibir
    // then sets both. A click on the item already ticked unticks it and exibir ticks it again.
    for (QAction *a : {Resumida1, Completa1})
        a->setCheckable(true);
    Resumida1->setChecked(true);
    // The default action is the record of the view shown; configurarGrades and Resumida1Click read
    // it, not the check marks.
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

void TFrmPrincipal::conectarSinais()
{
    conectar(btnCancelar, &QPushButton::clicked, this, &TFrmPrincipal::btnCancelarClick);
    conectar(Configurao1, &QAction::triggered, this, &TFrmPrincipal::Configurao1Click);
    conectar(CopiarListaArquivos, &QAction::triggered, tabZevevurez,
             &TPaginaAuditoria::CopiarListaArquivosClick);
    conectar(ConferirComprovante, &QAction::triggered, this,
             &TFrmPrincipal::ConferirComprovanteClick);
    // This handler needs to know which action was clicked, and conectar only takes handlers
    // without arguments, so the call to executarProtegido is written out.
    for (QAction *a : {Resumida1, Completa1})
        connect(a, &QAction::triggered, this,
                [this, a] { executarProtegido([&] { Resumida1Click(a); }); });
}

void TFrmPrincipal::executarProtegido(const std::function<void()> &handler)
{
    // Qt does not support exceptions that leave a slot through the event loop. Only std::exception
    // and its descendants are caught, and the text is read as UTF-8.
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
        // The running work polls FCancelar alone, so a stop asked for by a signal has to be copied
        // into it. Once the flag is set, a second attempt to close asks nothing more.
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
    pedirCancelamento(btnCancelar);
}

void TFrmPrincipal::pedirCancelamento(QWidget *botao)
{
    // The flag stays set after the work has stopped; whoever starts the next work must clear it
    // first.
    FCancelar = true;
    botao->setEnabled(false);
}

void TFrmPrincipal::configurarGrades()
{
    tabZevevurez->configurarGrade();
    tabAgrupar->configurarGrade();
    // A new binding shows the short view's columns: the view chosen stays.
    tabZevevurez->exibirCompleta(ExibioGrid1->defaultAction() == Completa1);
}

void TFrmPrincipal::Resumida1Click(QAction *sender)
{
    // The default item is the view shown (the check marks have already
    // turned with the click).
    const bool completa = sender == Completa1;
    // Worked out before exibir, which moves the default action and would make the two sides equal.
    // With Resumida shown, a click on Completa compares false with true and is saved; a second
    // click compares true with true and writes nothing.
    const bool mudou = (ExibioGrid1->defaultAction() == Completa1) != completa;
    exibir(completa);
    if (mudou && FArqConf)
        configuracao::gravarTexto(*FArqConf, configuracao::ExibicaoGrid,
                                  QLatin1String(completa ? configuracao::ExibicaoCompleta
                                                         : configuracao::ExibicaoResumida));
}

void TFrmPrincipal::exibir(bool completa)
{
    const bool resumida = !completa;
    Resumida1->setChecked(resumida);
    Completa1->setChecked(!resumida);
    ExibioGrid1->setDefaultAction(resumida ? Resumida1 : Completa1);
    tabZevevurez->exibirCompleta(!resumida);
    // Lets the pending events of the column change run before the window takes its new width.
    QCoreApplication::processEvents();
    ajustarATela(QSize(resumida ? 632 : 1105, 693));
}

void TFrmPrincipal::LerInformacoesDoArquivoESalvarEmCache(const QString &AArquivo)
{
    // The reader is created at the first recording and kept for the later ones. FInfoArquivo is
    // overwritten by each read, so a caller that needs the values longer has to copy them; if the
    // read throws, the previous values stay.
    if (!FMPEG)
        FMPEG = std::make_unique<TMPEGaudio>();
    if (!FInfoArquivo)
        FInfoArquivo = std::make_unique<TInfoArquivo>();
    *FInfoArquivo = LerInformacoesDoArquivo(*FMPEG, FPastaOrigem, AArquivo);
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
    // How far the frame reaches beyond the client area on each side. A frame starting at 100, 100
    // round a client area at 108, 130 gives 8 on the left and 30 on top.
    const QMargins margens =
        moldura == area
            ? QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0)
            : QMargins(area.left() - moldura.left(), area.top() - moldura.top(),
                       moldura.right() - area.right(), moldura.bottom() - area.bottom());
    const QRect r = EncaixarNaTela(cliente, margens, tela->availableGeometry());
    setFixedSize(r.size());
    // move places the frame while r is the client area, so the margins are taken off: a client
    // area meant for 200, 150 with margins 8 and 30 moves the window to 192, 120.
    move(r.left() - margens.left(), r.top() - margens.top());
}
