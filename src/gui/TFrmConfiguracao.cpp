/*
 * Shows the settings held in an IniFile in a grid of framed controls and writes them back. The
 * constructor only builds and sizes the controls; FormShow fills them on each show event, and
 * btnSalvarClick sends their values to m_ini one key at a time, then accepts. The flag
 * m_gravacaoFalhou links saving and leaving: reject does nothing until a TErroINI has set it. A
 * new setting needs a control, a place in the grid, a read in FormShow and a write in
 * btnSalvarClick.
 */
#include "gui/TFrmConfiguracao.h"

#include "common/Dialogs.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// A titled frame around one control, with an optional unit label after it.
QGroupBox *moldura(const QString &titulo, QWidget *controle, const QString &unidade = {})
{
    auto *caixa = new QGroupBox(titulo);
    auto *linha = new QHBoxLayout(caixa);
    // Without a unit the control takes the whole frame width; with one it gets no stretch, and the
    // space after the label absorbs the rest.
    linha->addWidget(controle, unidade.isEmpty() ? 1 : 0);
    if (!unidade.isEmpty()) {
        linha->addWidget(new QLabel(unidade));
        linha->addStretch(1);
    }
    return caixa;
}

// Made without a parent, like the spin boxes and frames; adding them to a layout that belongs to a
// widget is what gives them an owner.
QLineEdit *edit(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    return e;
}

TSpinEdit *spin(const char *nome, configuracao::TFaixa faixa, int passo, int valor)
{
    auto *s = new TSpinEdit(faixa.minimo, faixa.maximo, passo, valor);
    s->setObjectName(QLatin1String(nome));
    return s;
}

} // namespace

// ini and dialogs are kept by reference, so both must outlive the dialog; zevevurezPadrao is
// copied and does not follow later changes.
TFrmConfiguracao::TFrmConfiguracao(IniFile &ini, const QString &zevevurezPadrao, IDialogs &dialogs,
                                   QWidget *parent)
    : QDialog(parent), m_ini(ini), m_zevevurezPadrao(zevevurezPadrao), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FrmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração"));
    // CustomizeWindowHint turns off the default title bar buttons, leaving a title without a close
    // button until btnSalvarClick adds one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edPastaOrigem = edit("edPastaOrigem");
    edTempoGravacao = spin("edTempoGravacao", configuracao::FaixaTempoGravacao, 5, 10);
    edBancoDados = edit("edBancoDados");
    edPastaDestino = edit("edPastaDestino");
    edMacro = edit("edMacro");
    edTempoAntes = spin("edTempoAntes", configuracao::FaixaMinutosDialogo, 5, 10);
    edTempoDepois = spin("edTempoDepois", configuracao::FaixaMinutosDialogo, 5, 10);
    edFatorPrecisao = spin("edFatorPrecisao", configuracao::FaixaFatorPrecisao, 1, 0);
    // Its minimum is no value to fall back on: 14 days earlier than played.
    edFatorPrecisao->setVazioMantemValor(true);
    ckPadrao = new QCheckBox(QStringLiteral("Verudurar padrão"));
    ckPadrao->setObjectName(QStringLiteral("ckPadrao"));
    ckPadrao->setChecked(true);
    ckPadrao->setToolTip(QStringLiteral("Verudurar padrão (desmarcada) adiciona segundos do "
                                        "comercial para tentar aproximar do ponto tocado..."));
    edPastaMateriais = edit("edPastaMateriais");
    edToleranciaConferencia = spin("edToleranciaConferencia", configuracao::FaixaTolerancia, 5,
                                   configuracao::ToleranciaConferenciaPadrao);
    ckClipeNoInicioMedido = new QCheckBox(QStringLiteral("Clipe no início medido"));
    ckClipeNoInicioMedido->setObjectName(QStringLiteral("ckClipeNoInicioMedido"));
    ckClipeNoInicioMedido->setToolTip(QStringLiteral(
        "Com a conferência no áudio, o clipe de uma irradiação confirmada fica em volta do "
        "início medido em vez da hora registrada"));
    edProcessos =
        spin("edProcessos", configuracao::FaixaProcessos, 1, configuracao::ProcessosPadrao);
    edProcessos->setToolTip(QStringLiteral(
        "Quantos arquivos são codificados ao mesmo tempo; 0: um por núcleo do processador"));
    btnSalvar = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setToolTip(QStringLiteral("Gravar configuração...."));
    // Otherwise Enter in one of the edits would press this button, as a QDialog does with its
    // auto-default buttons, and save half-made changes.
    btnSalvar->setAutoDefault(false);

    const QString minutos = QStringLiteral("minutos");
    auto *grade = new QGridLayout(this);
    // The grid has four columns. The numbers after a frame are row, column, rows spanned and
    // columns spanned, so this one fills columns 0 to 2 and the next takes column 3.
    grade->addWidget(
        moldura(QStringLiteral("Pasta de origem da gravação do censura"), edPastaOrigem), 0, 0, 1,
        3);
    grade->addWidget(moldura(QStringLiteral("Tempo Gravação"), edTempoGravacao, minutos), 0, 3);
    grade->addWidget(moldura(QStringLiteral("Caminho do banco de dados"), edBancoDados), 1, 0, 1,
                     4);
    grade->addWidget(
        moldura(QStringLiteral("Pasta de destino para gravação da auditoria"), edPastaDestino), 2,
        0, 1, 4);
    grade->addWidget(moldura(QStringLiteral("Macro para geração do arquivo"), edMacro), 3, 0, 1, 4);
    grade->addWidget(moldura(QStringLiteral("Intervalo de gração antes"), edTempoAntes, minutos), 4,
                     0);
    grade->addWidget(moldura(QStringLiteral("Intervalo de gração depois"), edTempoDepois, minutos),
                     4, 1);
    grade->addWidget(
        moldura(QStringLiteral("Fator de precisão"), edFatorPrecisao, QStringLiteral("segundos")),
        4, 2, 1, 2);
    grade->addWidget(moldura(QStringLiteral("Pasta dos áudios dos materiais"), edPastaMateriais), 5,
                     0, 1, 3);
    grade->addWidget(moldura(QStringLiteral("Tolerância da conferência"), edToleranciaConferencia,
                             QStringLiteral("segundos")),
                     5, 3);
    grade->addWidget(ckClipeNoInicioMedido, 6, 0, 1, 3);
    grade->addWidget(moldura(QStringLiteral("Codificações simultâneas"), edProcessos,
                             QStringLiteral("(0: uma por núcleo)")),
                     6, 3);
    grade->addWidget(ckPadrao, 7, 0, 1, 3);
    grade->addWidget(btnSalvar, 7, 3, Qt::AlignRight);

    connect(btnSalvar, &QPushButton::clicked, this, &TFrmConfiguracao::btnSalvarClick);

    // The designed size at least; more when the font needs it, so that no
    // spin box or path is squashed; the user may make it larger.
    const QSize projetado(547, 354);
    // expandedTo takes the larger width and height separately: a hint of 600 by 300 gives 600 by
    // 354. It comes last because the hints depend on the controls already placed.
    setMinimumSize(projetado.expandedTo(minimumSizeHint()));
    resize(projetado.expandedTo(sizeHint()));
}

void TFrmConfiguracao::showEvent(QShowEvent *event)
{
    // Runs on each show event, before the base handler, so the controls are filled from m_ini
    // again whenever the dialog is shown.
    FormShow();
    QDialog::showEvent(event);
}

void TFrmConfiguracao::FormShow()
{
    using namespace configuracao;
    // One copy serves the reads below, so the controls show a single state of the settings.
    const IniFile ini = m_ini.retrato();
    edPastaOrigem->setText(lerTexto(ini, PastaOrigem));
    edTempoGravacao->setValue(lerInteiro(ini, TempoGravacao, TempoGravacaoPadrao));
    edPastaDestino->setText(lerTexto(ini, PastaDestino));
    edTempoAntes->setValue(lerInteiro(ini, TempoAntes, TempoAntesPadrao));
    edTempoDepois->setValue(lerInteiro(ini, TempoDepois, TempoDepoisPadrao));
    edFatorPrecisao->setValue(lerInteiro(ini, FatorPrecisao, FatorPrecisaoPadrao));
    // Comes from the constructor's argument, not from the copy; only an exact "S" ticks the box.
    ckPadrao->setChecked(m_zevevurezPadrao == QLatin1String("S"));
    edMacro->setText(lerTexto(ini, Macro));
    edBancoDados->setText(lerTexto(ini, Caminho));
    edPastaMateriais->setText(lerTexto(ini, PastaMateriais));
    edToleranciaConferencia->setValue(
        lerInteiro(ini, ToleranciaConferencia, ToleranciaConferenciaPadrao));
    // Spaces around the value are ignored here: " S " ticks the box, while an empty text or "N"
    // clears it.
    ckClipeNoInicioMedido->setChecked(lerTexto(ini, ClipeNoInicioMedido).trimmed() == u"S");
    edProcessos->setValue(lerInteiro(ini, Processos, ProcessosPadrao));
}

void TFrmConfiguracao::btnSalvarClick()
{
    using namespace configuracao;
    // The writes are separate, so a TErroINI from one skips those after it, and nothing here
    // undoes those before it. Other exception types are not caught.
    try {
        gravarTexto(m_ini, PastaOrigem, edPastaOrigem->text());
        gravarInteiro(m_ini, TempoGravacao, edTempoGravacao->valorAjustado());
        gravarTexto(m_ini, PastaDestino, edPastaDestino->text());
        gravarInteiro(m_ini, TempoAntes, edTempoAntes->valorAjustado());
        gravarInteiro(m_ini, TempoDepois, edTempoDepois->valorAjustado());
        gravarInteiro(m_ini, FatorPrecisao, edFatorPrecisao->valorAjustado());
        gravarTexto(m_ini, ZevevurezPadrao, QLatin1String(ckPadrao->isChecked() ? "S" : "N"));
        gravarTexto(m_ini, Macro, edMacro->text());
        gravarTexto(m_ini, Caminho, edBancoDados->text());
        gravarTexto(m_ini, PastaMateriais, edPastaMateriais->text());
        gravarInteiro(m_ini, ToleranciaConferencia, edToleranciaConferencia->valorAjustado());
        gravarTexto(m_ini, ClipeNoInicioMedido,
                    QLatin1String(ckClipeNoInicioMedido->isChecked() ? "S" : "N"));
        // A key the file did not have is written only when it was changed.
        if (edProcessos->valorAjustado() != lerInteiro(m_ini.retrato(), Processos, ProcessosPadrao))
            gravarInteiro(m_ini, Processos, edProcessos->valorAjustado());
    } catch (const TErroINI &e) {
        m_dialogs.error(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        // Only the first failure changes the window; a later one just shows its message.
        if (!m_gravacaoFalhou) {
            // A way out without saving, now that saving is not one.
            m_gravacaoFalhou = true;
            // Read before the flag changes, because setWindowFlag hides a visible window; show
            // then brings it back, while a hidden dialog stays hidden.
            const bool visivel = isVisible();
            setWindowFlag(Qt::WindowCloseButtonHint, true);
            if (visivel)
                show();
        }
        return;
    }
    // accept does not pass through reject, so a good save closes the dialog whatever
    // m_gravacaoFalhou holds.
    accept();
}

void TFrmConfiguracao::reject()
{
    // Escape and the close button both arrive here in a QDialog. Without the base call the dialog
    // stays visible, and QDialog then ignores the close request.
    if (m_gravacaoFalhou)
        QDialog::reject();
}
