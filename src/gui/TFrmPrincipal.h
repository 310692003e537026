#pragma once

#include "grouping/IntervaloAgrupamento.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QDialog;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

class IDialogs;
class IniFile;
class TDMBanco;
class TDateEdit;
class TLogPesquisa;
class TMaskEdit;
class TIndicePasta;
class TMemTable;
class TQuery;
class TMPEGaudio;
class TSpinEdit;
struct TInfoArquivo;
namespace auditoria {
struct TConfigAuditoria;
}

// The main window. Its creation is the start-up sequence (FormCreate); it holds
// the state the subsystems share. Handlers are thin: they read controls, call
// the core and show results. The window's own file builds the controls and
// connects them; the handlers of each subsystem sit beside it in their own
// TFrmPrincipal_*.cpp file.
//
// The constructor only builds the controls; the owner runs FormCreate (the
// start-up sequence) right after it, as main() does, so that a test can build
// a window without starting anything or run the start-up in a temporary folder.
class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // exeDir: the executable folder, with its trailing separator.
    TFrmPrincipal(TDMBanco &banco, IDialogs &dialogs, const QString &exeDir,
                  QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    // ---- State (the fields of the window, in their documented order) ----
    std::unique_ptr<IniFile> FArqConf;
    QString FNomeRadio;
    QString FPastaOrigem;
    QString FPastaDestino;
    QString FPastaTemp;
    int FTempoGravacao = 10;
    int FTempoAntes = 600;
    int FTempoDepois = 600;
    int FFatorPrecisao = 0;
    QString FMacro;
    QString FDatabase;
    // Database account ("BANCO" / "Usuario" and "Senha"); never logged or shown.
    QString FUsuario;
    QString FSenha;
    QString FZevevurezPadrao = QStringLiteral("S");
    QString FArquivoAnterior;
    QString FArquivoCerto;
    QString FArquivoProximo;
    QDateTime FHoraInicial;
    QDateTime FHoraFinal;
    QDateTime FHoraCerta;
    qint64 FPosicaoTocado = 0;
    int FQtdArquivosAnalisar = 3;
    QString FLamePath;
    std::unique_ptr<TMPEGaudio> FMPEG;
    std::unique_ptr<TInfoArquivo> FInfoArquivo;
    int FDeviceID = 0;
    int FBufferSize = 0;
    // The check of the airings in the audio ("Conferir no áudio").
    QString FPastaMateriais;
    int FToleranciaConferencia = 60; // seconds each side
    bool FClipeNoInicioMedido = false;
    int FProcessos = 0; // encoders at once (GERAL/Processos); 0: the number of cores
    // "Cancelar" was pressed: the generation or copy under way stops.
    bool FCancelar = false;

    // ---- Controls, named as the design names them ----
    QTabWidget *bev = nullptr;
    QWidget *tabZevevurez = nullptr;
    QWidget *tabAgrupar = nullptr;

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
    QPushButton *btnLimpar = nullptr;
    QToolButton *BSair = nullptr;
    // Below both pages: stops a generation, a grouping or a copy under way.
    QPushButton *btnCancelar = nullptr;

    QWidget *pnGerar = nullptr;
    TSpinEdit *edTempoAntes = nullptr;
    TSpinEdit *edTempoDepois = nullptr;
    QPushButton *btnCopiarArquivos = nullptr;
    QPushButton *btnGerar = nullptr;
    QProgressBar *Progressao = nullptr;

    QWidget *pnGrid = nullptr;
    QTableView *Grid = nullptr;
    QPlainTextEdit *mLog = nullptr;
    TLogPesquisa *mLogPesquisa = nullptr;

    TDateEdit *edtDataInicial = nullptr;
    TDateEdit *edtDataFinal = nullptr;
    // text() reads "  :  " when empty, fields at fixed positions (TMaskEdit.h).
    TMaskEdit *edtHoraInicial = nullptr;
    TMaskEdit *edtHoraFinal = nullptr;
    QPushButton *btnPesquisarAgrupamento = nullptr;
    QWidget *Panel6 = nullptr;
    TSpinEdit *edtTempoArquivo = nullptr;
    QPushButton *btnGerarAgrupamento = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnVerificarCobertura = nullptr;
    QListWidget *lstCobertura = nullptr; // one line per finding of the last check
    QLabel *lblResumoCobertura = nullptr;
    // The recordings of each finding of lstCobertura, in its order.
    QList<QStringList> FArquivosCobertura;

    QMenu *PopConfig = nullptr;
    QAction *Configurao1 = nullptr;
    QAction *CopiarListaArquivos = nullptr;
    QAction *ConferirComprovante = nullptr;
    QMenu *ExibioGrid1 = nullptr;
    QAction *Resumida1 = nullptr;
    QAction *Completa1 = nullptr;

    // In-memory tables (owned by the window).
    TMemTable *cdsRelIrradiacao = nullptr;
    TMemTable *cdsAgrupar = nullptr;
    // The airing query, a child of the window.
    TQuery *qryRelIrradiacao = nullptr;
    // True while a long piece of work holds the window (TTrabalhoLongo: the
    // searches, the generations, the copies): they share the location fields,
    // FInfoArquivo, the tables and the progress bar, so a handler that would
    // start another one returns at once instead.
    bool FOcupado = false;

    TDMBanco &banco() { return m_banco; }
    IDialogs &dialogs() { return m_dialogs; }
    const QString &exeDir() const { return m_exeDir; }

    // Shows a modal dialog and returns its result (QDialog::exec by default).
    // Tests replace it to drive the dialog without blocking.
    std::function<int(QDialog &)> ExecutarModal;
    // Runs a handler; an error that escapes it is shown in an error box with
    // its own text (every signal of the window goes through here).
    void executarProtegido(const std::function<void()> &handler);

    // ---- Start-up and settings (TFrmPrincipal_Inicio.cpp, TFrmPrincipal_Grade.cpp) ----
    void FormCreate();
    void FormDestroy();
    void CriarINIDefault();
    void CarregarINI();
    void BSairClick();
    // "Sair" or the close button while a generation runs: asks whether to
    // cancel it; true (cancel asked for) closes the window when it has stopped.
    bool perguntarCancelarAoFechar();
    void btnCancelarClick();
    void Configurao1Click();
    void Resumida1Click(QAction *sender);
    void edTempoAntesChange();
    void edTempoDepoisChange();
    // Binds Grid and DBGrid1 to their tables (those that exist) with their
    // columns; the start-up runs it once the tables are created.
    void configurarGrades();

    // ---- Audio engine start, start-up step 3 (TFrmPrincipal_Audio.cpp) ----
    void IniciarMotorAudio();

    // ---- Database and selection fields (TFrmPrincipal_Selecao.cpp) ----
    void ConectaBanco();
    void LerNomeRadio();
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

    // ---- Archive (TFrmPrincipal_Arquivos.cpp) ----
    void LerInformacoesDoArquivoESalvarEmCache(const QString &AArquivo);
    // Appends the names matching "folder/mask" to ALista, sorts it and writes
    // one " > " line per name to mLogPesquisa.
    void CarregaListaArquivosGravadosNaVedirud(const QString &ADiretorio, QStringList &ALista);
    // Locates the airing of the current row of cdsRelIrradiacao in
    // FPastaOrigem (FArquivoCerto, FArquivoAnterior, FArquivoProximo,
    // FPosicaoTocado, FHora*); throws TErroConversao naming an invalid time.
    void BuscaArquivosGravadosNaVedirud(const QString &AArquivo, const QString &AHoraTocado,
                                        int ATotSegundosCom);
    void BuscaArquivoProximo();
    // The day and follow-on listings of the last location.
    QStringList FileListBox;
    QStringList FileListBoxProximo;
    // Set by a search for its duration: listings of that folder come from
    // this one index instead of enumerating the folder again.
    std::shared_ptr<const TIndicePasta> FIndicePasta;

    // ---- Airing audit (TFrmPrincipal_Pesquisa, _Geracao, _Copia, _Comprovante.cpp) ----
    void CriarTabelaRelIrradiacao();
    // The audit of the page's selection on the window's settings (the fields
    // above), for the core's entry point the command line calls too.
    auditoria::TConfigAuditoria configAuditoria() const;
    void btnPesquisarClick();
    // Keeps the box in the settings ("Conferir Audio"), written at once.
    void ckConferirAudioClick();
    void btnLimparClick();
    void btnGerarClick();
    void btnCopiarArquivosClick();
    void CopiarListaArquivosClick();
    // Context menu "Conferir comprovante...": checks a proof's SHA-256 list.
    void ConferirComprovanteClick();

    // ---- Grouping (TFrmPrincipal_Agrupar.cpp) ----
    void CriarTabelaAgrupar();
    void btnPesquisarAgrupamentoClick();
    void btnGerarAgrupamentoClick();
    void btnVerificarCoberturaClick();
    // Selects in DBGrid1 the recordings of the finding, those listed there.
    void lstCoberturaDblClick(QListWidgetItem *item);

protected:
    // Key presses of the three selection fields reach their KeyPress handlers.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Builds the controls and connects every signal to its handler.
    void criarControles();
    void criarPaginaVerudurar();
    void criarPaginaAgrupar();
    // The range of the "Agrupar" page; on a fault, its warning and focus.
    std::optional<agrupar::Intervalo> lerIntervaloAgrupar();
    void criarMenu();
    void conectarSinais();
    template <typename Sender, typename Signal>
    void conectar(Sender *sender, Signal signal, void (TFrmPrincipal::*handler)());
    // The window's fixed client size, as near to cliente as the screen
    // allows, centred and wholly on the screen.
    void ajustarATela(QSize cliente);

    TDMBanco &m_banco;
    IDialogs &m_dialogs;
    QString *m_teclasRecolhidas = nullptr;
    QString m_exeDir;
};
