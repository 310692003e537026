#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class QPushButton;
class QTabWidget;

class IDialogs;
class IniFile;
class TDMBanco;
class TMPEGaudio;
class TPaginaAgrupar;
class TPaginaAuditoria;
struct TInfoArquivo;

// The main window. Its creation is the start-up sequence (FormCreate); it holds
// the state both pages share (the settings, the database, the dialogs, the
// long-work guard's flags, the "Cancelar" button below the pages, the menu)
// and assembles the two pages, each a widget of its own with its controls,
// state and handlers (TPaginaAuditoria, TPaginaAgrupar).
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
    int FQtdArquivosAnalisar = 3;
    QString FLamePath;
    std::unique_ptr<TMPEGaudio> FMPEG;
    // The last recording read, by either page.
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
    // True while a long piece of work holds the window (TTrabalhoLongo: the
    // searches, the generations, the copies): they share the location fields,
    // FInfoArquivo, the tables and the progress bar, so a handler that would
    // start another one returns at once instead.
    bool FOcupado = false;

    // ---- Controls, named as the design names them ----
    QTabWidget *bev = nullptr;
    TPaginaAuditoria *tabZevevurez = nullptr;
    TPaginaAgrupar *tabAgrupar = nullptr;
    // Below both pages: stops a generation or a copy under way (the grouping
    // page has its own).
    QPushButton *btnCancelar = nullptr;

    QMenu *PopConfig = nullptr;
    QAction *Configurao1 = nullptr;
    QAction *CopiarListaArquivos = nullptr;
    QAction *ConferirComprovante = nullptr;
    QMenu *ExibioGrid1 = nullptr;
    QAction *Resumida1 = nullptr;
    QAction *Completa1 = nullptr;

    TDMBanco &banco() { return m_banco; }
    IDialogs &dialogs() { return m_dialogs; }
    const QString &exeDir() const { return m_exeDir; }

    // Shows a modal dialog and returns its result (QDialog::exec by default).
    // Tests replace it to drive the dialog without blocking.
    std::function<int(QDialog &)> ExecutarModal;
    // Runs a handler; an error that escapes it is shown in an error box with
    // its own text (every signal of the window and its pages goes through here).
    void executarProtegido(const std::function<void()> &handler);
    // Connects a signal to a handler of the window or of a page, run through
    // executarProtegido.
    template <typename Sender, typename Signal, typename Alvo>
    void conectar(Sender *sender, Signal signal, Alvo *alvo, void (Alvo::*handler)())
    {
        connect(sender, signal, alvo,
                [this, alvo, handler] { executarProtegido([&] { (alvo->*handler)(); }); });
    }

    // ---- Start-up and settings (TFrmPrincipal_Inicio.cpp) ----
    void FormCreate();
    void FormDestroy();
    void CriarINIDefault();
    void CarregarINI();
    void ConectaBanco();
    void LerNomeRadio();
    void BSairClick();
    // "Sair" or the close button while a generation runs: asks whether to
    // cancel it; true (cancel asked for) closes the window when it has stopped.
    bool perguntarCancelarAoFechar();
    void btnCancelarClick();
    // A "Cancelar" pressed (the window's or a page's): the work under way
    // stops at its next step; the button waits for the next work.
    void pedirCancelamento(QWidget *botao);
    void Configurao1Click();
    // Shows the view clicked and keeps it in the settings when it changed.
    void Resumida1Click(QAction *sender);
    // Binds each page's grid to its table (if made) with its columns; the
    // start-up runs it once the tables are created.
    void configurarGrades();

    // ---- Audio engine start, start-up step 3 (TFrmPrincipal_Audio.cpp) ----
    void IniciarMotorAudio();

    // Reads a recording of FPastaOrigem into FInfoArquivo, through the
    // lengths cache.
    void LerInformacoesDoArquivoESalvarEmCache(const QString &AArquivo);

    // Context menu "Conferir comprovante...": checks a proof's SHA-256 list
    // (TFrmPrincipal_Comprovante.cpp).
    void ConferirComprovanteClick();

private:
    // Builds the controls and the pages and connects every signal to its handler.
    void criarControles();
    void criarMenu();
    void conectarSinais();
    // The window's fixed client size, as near to cliente as the screen
    // allows, centred and wholly on the screen.
    void ajustarATela(QSize cliente);
    // The grid's view, the menu's marks and the window's width.
    void exibir(bool completa);

    TDMBanco &m_banco;
    IDialogs &m_dialogs;
    QString m_exeDir;
};
