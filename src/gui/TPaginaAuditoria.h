#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

class TDateEdit;
class TFrmPrincipal;
class TIndicePasta;
class TLogPesquisa;
class TMemTable;
class TModeloIrradiacoes;
class TQuery;
class TSpinEdit;
namespace auditoria {
struct TConfigAuditoria;
}

// The audit page ("Verudurar", object name tabZevevurez): the selection of
// client, material and contract, the airing search and its check in the
// audio, the clips and the proof, the copies, the grid and the log. Its
// handlers read the controls, call the core and show the results; the
// settings and the long-work flags are the window's. The handlers sit by
// subsystem in the TPaginaAuditoria_*.cpp files.
class TPaginaAuditoria : public QWidget
{
    Q_OBJECT
public:
    explicit TPaginaAuditoria(TFrmPrincipal &janela);
    ~TPaginaAuditoria() override;

    TFrmPrincipal &janela() { return m_janela; }

    // ---- Controls, named as the design names them ----
    QWidget *pnTopo = nullptr;
    QLineEdit *EdCliente = nullptr;
    QToolButton *BPesquisaCliente = nullptr;
    QToolButton *BLimparCliente = nullptr;
    QLineEdit *EdMaterial = nullptr;
    QToolButton *BPesquisaMaterial = nullptr;
    QToolButton *BLimparMaterial = nullptr;
    QLineEdit *EdContrato = nullptr;
    QLineEdit *EdCodContrato = nullptr;
    QToolButton *BPesquisaContraro = nullptr;
    QToolButton *BLimparContrato = nullptr;
    QLineEdit *edtDescricaoArquivo = nullptr;
    TDateEdit *edDataInicial = nullptr;
    TDateEdit *edDataFinal = nullptr;
    QPushButton *btnPesquisar = nullptr;
    QCheckBox *ckConferirAudio = nullptr;
    QPushButton *btnOuvirArquivo = nullptr;
    QPushButton *btnLimpar = nullptr;
    QToolButton *BSair = nullptr;

    QWidget *pnGerar = nullptr;
    TSpinEdit *edTempoAntes = nullptr;
    TSpinEdit *edTempoDepois = nullptr;
    QPushButton *btnCopiarArquivos = nullptr;
    QPushButton *btnGerar = nullptr;
    // Also the grouping page's progress.
    QProgressBar *Progressao = nullptr;

    QWidget *pnGrid = nullptr;
    QTableView *Grid = nullptr;
    // The log, where the grouping writes too.
    QPlainTextEdit *mLog = nullptr;
    TLogPesquisa *mLogPesquisa = nullptr;

    // ---- State ----
    // The airings of the last search (owned by the page).
    TModeloIrradiacoes *cdsRelIrradiacao = nullptr;
    // The airing query, a child of the page.
    TQuery *qryRelIrradiacao = nullptr;
    // The location of the last airing located.
    QString FArquivoAnterior;
    QString FArquivoCerto;
    QString FArquivoProximo;
    QDateTime FHoraInicial;
    QDateTime FHoraFinal;
    QDateTime FHoraCerta;
    qint64 FPosicaoTocado = 0;
    // The day and follow-on listings of the last location.
    QStringList FileListBox;
    QStringList FileListBoxProximo;
    // Set by a search for its duration: listings of that folder come from
    // this one index instead of enumerating the folder again.
    std::shared_ptr<const TIndicePasta> FIndicePasta;

    // ---- Selection fields (TPaginaAuditoria_Selecao.cpp) ----
    void EdClienteKeyPress(QChar key);
    void EdMaterialKeyPress(QChar key);
    void EdContratoKeyPress(QChar key);
    void EdContratoChange();
    void BPesquisaClienteClick();
    void BPesquisaMaterialClick();
    void BPesquisaContraroClick();
    void BLimparClienteClick();
    void BLimparMaterialClick();
    void BLimparContratoClick();
    // The keys typed into the selection fields that are still queued (typed
    // while a lookup was opening), taken out of the queue in order.
    QString recolherTeclasDigitadas();

    // ---- Archive (TPaginaAuditoria_Arquivos.cpp) ----
    // Appends the names matching "folder/mask" to ALista, sorts it and writes
    // one " > " line per name to mLogPesquisa.
    void CarregaListaArquivosGravadosNaVedirud(const QString &ADiretorio, QStringList &ALista);
    // Locates the airing of the current row of cdsRelIrradiacao in the
    // window's FPastaOrigem (FArquivoCerto, FArquivoAnterior, FArquivoProximo,
    // FPosicaoTocado, FHora*); throws TErroConversao naming an invalid time.
    void BuscaArquivosGravadosNaVedirud(const QString &AArquivo, const QString &AHoraTocado,
                                        int ATotSegundosCom);
    void BuscaArquivoProximo();

    // ---- Airing audit (TPaginaAuditoria_Pesquisa, _Geracao, _Copia.cpp) ----
    void CriarTabelaRelIrradiacao();
    // The audit of the page's selection on the window's settings, for the
    // core's entry point the command line calls too.
    auditoria::TConfigAuditoria configAuditoria() const;
    void btnPesquisarClick();
    // Keeps the box in the settings ("Conferir Audio"), written at once.
    // Ticked with airings in the grid, it checks them in the audio now;
    // cleared, the grid stays as it is.
    void ckConferirAudioClick();
    void btnLimparClick();
    void btnGerarClick();
    void btnCopiarArquivosClick();
    // Context menu "Copiar arquivos para pasta temporária".
    void CopiarListaArquivosClick();

    // ---- The whole archive heard (TPaginaAuditoria_Escuta.cpp) ----
    // "Ouvir o arquivo": every place in the period's recordings where the
    // material (or the client's materials) sounds, matched to the log, as
    // `scan` does; its rows go to the log pane.
    void btnOuvirArquivoClick();

    // ---- Grid and times (TPaginaAuditoria_Grade.cpp) ----
    // Binds Grid to cdsRelIrradiacao (if made) with its columns.
    void configurarGrade();
    // The full view shows the neighbouring recordings and the formats.
    void exibirCompleta(bool completa);
    void edTempoAntesChange();
    void edTempoDepoisChange();

protected:
    // Key presses of the three selection fields reach their KeyPress handlers.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criarControles();
    // The selection panel beside "Sair", the generation panel and the log.
    QLayout *criarSelecao();
    QWidget *criarPainelGerar();
    QWidget *criarPainelLog();
    void conectarSinais();

    // The steps of btnPesquisarClick.
    void prepararPesquisa();
    // The selection's fault, if any, shown with the focus on its field.
    bool validarSelecao();
    // Holds the selection as searched until "Limpar".
    void fixarSelecao();
    // The page after a search or a check: the log holds the materials'
    // lines, the count of airings and, after a check, its verdicts.
    void mostrarResultado(const QStringList &avisos, bool conferiu);
    void escreverResumo(const QStringList &avisos, bool conferiu);
    // The check in the audio of the airings in the grid, as a long work.
    void conferirLinhas();

    TFrmPrincipal &m_janela;
    QString *m_teclasRecolhidas = nullptr;
};
