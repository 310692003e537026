#include "gui/TFrmConsulta.h"

#include "common/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// The search edit shows what is typed (or pasted) in capitals.
class ValidadorMaiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

TFrmConsulta::TFrmConsulta(TQuery &query, IDialogs &dialogs, const QString &titulo, QSize tamanho,
                           QVector<TQueryModel::Coluna> colunas, const QString &campoOrdemPadrao,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_query(query),
      m_dialogs(dialogs), m_campoOrdemPadrao(campoOrdemPadrao)
{
    setWindowTitle(titulo);
    // The designed size is the least: a larger font or a wider title may
    // need more, and the user may make it larger.
    setMinimumSize(tamanho);
    resize(tamanho);

    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    EdPesquisa->setValidator(new ValidadorMaiusculas(EdPesquisa));

    m_modelo = new TQueryModel(m_query, colunas, this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_modelo);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control instead of the next cell.
    Grid->setTabKeyNavigation(false);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Grid->horizontalHeader()->setSectionsClickable(true);

    SBConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    SBConfirmar->setObjectName(QStringLiteral("SBConfirmar"));
    SBConfirmar->setToolTip(QStringLiteral("Confirmar"));
    SBConfirmar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Enter is handled by the event filter, on release, as in the search edit.
    SBConfirmar->setAutoDefault(false);

    m_filtros = new QHBoxLayout;
    m_filtros->addStretch();
    auto *pesquisa = new QHBoxLayout;
    pesquisa->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    pesquisa->addWidget(EdPesquisa, 1);
    pesquisa->addWidget(SBConfirmar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_filtros);
    layout->addLayout(pesquisa);
    layout->addWidget(Grid, 1);

    ajustarColunas();
    // By keyboard: the search, its rows, then the button and the filters.
    setTabOrder(EdPesquisa, Grid);
    setTabOrder(Grid, SBConfirmar);

    connect(EdPesquisa, &QLineEdit::textChanged, this, &TFrmConsulta::EdPesquisaChange);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmConsulta::GridTitleClick);
    connect(Grid, &QTableView::doubleClicked, this, &TFrmConsulta::SBConfirmarClick);
    connect(SBConfirmar, &QPushButton::clicked, this, &TFrmConsulta::SBConfirmarClick);
    // Queued: the grid asks for rows while it paints or scrolls.
    connect(
        m_modelo, &TQueryModel::falhaLeitura, this,
        [this](const QString &texto) { m_dialogs.error(QStringLiteral("Erro"), texto); },
        Qt::QueuedConnection);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &TFrmConsulta::posicionarNoPrimeiro);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &TFrmConsulta::ajustarColunas);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid())
                    m_query.setRecNo(atual.row() + 1);
            });
    for (QWidget *w : {static_cast<QWidget *>(EdPesquisa), static_cast<QWidget *>(Grid),
                       static_cast<QWidget *>(SBConfirmar)})
        w->installEventFilter(this);
    posicionarNoPrimeiro();
}

QComboBox *TFrmConsulta::adicionarCombo(const QString &rotulo, const QStringList &itens,
                                        std::function<void()> aoMudar)
{
    auto *combo = new QComboBox(this);
    combo->addItems(itens);
    combo->setCurrentIndex(0);
    // Before the closing stretch, in the order the combos are added.
    m_filtros->insertWidget(m_filtros->count() - 1, new QLabel(rotulo, this));
    m_filtros->insertWidget(m_filtros->count() - 1, combo);
    if (!aoMudar)
        aoMudar = [this] { EdPesquisaChange(); };
    connect(combo, &QComboBox::currentIndexChanged, this, std::move(aoMudar));
    combo->installEventFilter(this);
    return combo;
}

void TFrmConsulta::setPesquisaInicial(const QString &texto)
{
    EdPesquisa->setText(texto.toUpper());
    EdPesquisa->deselect();
    EdPesquisa->end(false);
}

void TFrmConsulta::EdPesquisaChange()
{
    try {
        m_query.close();
        m_query.setInstrucao(montarInstrucao());
        m_query.open();
    } catch (const std::exception &e) {
        m_dialogs.error(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TFrmConsulta::GridTitleClick(int coluna)
{
    const QVector<TQueryModel::Coluna> &colunas = m_modelo->colunas();
    const QString campo =
        coluna >= 0 && coluna < colunas.size() ? colunas.at(coluna).campo : QString();
    sCampoOrdem = campo.isEmpty() ? m_campoOrdemPadrao : campo;
    EdPesquisaChange();
}

void TFrmConsulta::SBConfirmarClick()
{
    accept();
}

void TFrmConsulta::ajustarColunas()
{
    const QVector<TQueryModel::Coluna> &colunas = m_modelo->colunas();
    QHeaderView *cabecalho = Grid->horizontalHeader();
    for (int i = 0; i < colunas.size(); ++i) {
        // The given width is the least; the title, and for the columns after
        // the name the values in view ("Fone"), may need more.
        int largura = std::max(colunas[i].largura, cabecalho->sectionSizeHint(i));
        if (i > 0)
            largura = std::max(largura,
                               static_cast<const QAbstractItemView *>(Grid)->sizeHintForColumn(i));
        Grid->setColumnWidth(i, largura);
    }
}

void TFrmConsulta::posicionarNoPrimeiro()
{
    m_query.first();
    if (m_modelo->rowCount() > 0)
        Grid->setCurrentIndex(m_modelo->index(0, 0));
}

void TFrmConsulta::setVisible(bool visible)
{
    // QDialog gives the focus widget a Tab focus, which selects the whole text.
    QDialog::setVisible(visible);
    if (visible && EdPesquisa->isEnabled()) {
        EdPesquisa->setFocus();
        EdPesquisa->deselect();
        EdPesquisa->end(false);
    }
}

bool TFrmConsulta::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (event->type() == QEvent::KeyRelease &&
        (watched == EdPesquisa || watched == Grid || watched == SBConfirmar)) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            SBConfirmarClick();
            return true;
        }
    }
    // The rows move under the search text, as the typing narrows them.
    if (event->type() == QEvent::KeyPress && watched == EdPesquisa) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        switch (tecla->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(Grid, tecla);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
