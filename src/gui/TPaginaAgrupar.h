#pragma once

#include "grouping/IntervaloAgrupamento.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class TDateEdit;
class TFrmPrincipal;
class TLogPesquisa;
class TMaskEdit;
class TMemTable;
class TSpinEdit;

// The grouping page ("Agrupar", object name tabAgrupar): the recordings of a
// range of date and time, grouped into files of some hours, and the check of
// the archive's coverage of the range. It has its own progress bar, log and
// "Cancelar", so that a grouping is followed where it was started; the
// search trace is the audit page's (given at construction).
class TPaginaAgrupar : public QWidget
{
    Q_OBJECT
public:
    TPaginaAgrupar(TFrmPrincipal &janela, TLogPesquisa *logPesquisa);

    // ---- Controls, named as the design names them ----
    TDateEdit *edtDataInicial = nullptr;
    TDateEdit *edtDataFinal = nullptr;
    // text() reads "  :  " when empty, fields at fixed positions (TMaskEdit.h).
    TMaskEdit *edtHoraInicial = nullptr;
    TMaskEdit *edtHoraFinal = nullptr;
    QPushButton *btnPesquisarAgrupamento = nullptr;
    QWidget *Panel6 = nullptr;
    TSpinEdit *edtTempoArquivo = nullptr;
    QPushButton *btnGerarAgrupamento = nullptr;
    // Beside "Gerar Agrupamento", enabled only while a grouping runs.
    QPushButton *btnCancelarAgrupamento = nullptr;
    QProgressBar *ProgressaoAgrupar = nullptr;
    QPlainTextEdit *mLogAgrupar = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnVerificarCobertura = nullptr;
    QListWidget *lstCobertura = nullptr; // one line per finding of the last check
    QLabel *lblResumoCobertura = nullptr;

    // The recordings of the last grouping search (owned by the page).
    TMemTable *cdsAgrupar = nullptr;

    // ---- Handlers (TPaginaAgrupar_Agrupamento.cpp) ----
    void CriarTabelaAgrupar();
    void btnPesquisarAgrupamentoClick();
    void btnGerarAgrupamentoClick();
    void btnVerificarCoberturaClick();
    // Selects in DBGrid1 the recordings of the finding, those listed there.
    void lstCoberturaDblClick(QListWidgetItem *item);

    // Binds DBGrid1 to cdsAgrupar (if made) with its columns.
    void configurarGrade();

private:
    void criarControles();
    void conectarSinais();
    // The range of the page; on a fault, its warning and focus.
    std::optional<agrupar::TIntervaloAgrupamento> lerIntervaloAgrupar();

    TFrmPrincipal &m_janela;
    TLogPesquisa *m_logPesquisa;
    // The recordings of each finding of lstCobertura, in its order.
    QList<QStringList> FArquivosCobertura;
};
