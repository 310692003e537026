#pragma once

#include <QDialog>

class IDialogs;
class IniFile;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TSpinEdit;

// The settings dialog: shows the keys of the settings file and writes them all
// back on "save", its way out; once a save has failed, Escape and the close
// button leave it without saving. The main window reloads the settings after
// it closes.
class TFrmConfiguracao : public QDialog
{
    Q_OBJECT
public:
    // zevevurezPadrao: the value the main window loaded, which the check box shows.
    TFrmConfiguracao(IniFile &ini, const QString &zevevurezPadrao, IDialogs &dialogs,
                     QWidget *parent = nullptr);

    QLineEdit *edPastaOrigem = nullptr;
    TSpinEdit *edTempoGravacao = nullptr;
    QLineEdit *edBancoDados = nullptr;
    QLineEdit *edPastaDestino = nullptr;
    QLineEdit *edMacro = nullptr;
    TSpinEdit *edTempoAntes = nullptr;
    TSpinEdit *edTempoDepois = nullptr;
    TSpinEdit *edFatorPrecisao = nullptr;
    QCheckBox *ckPadrao = nullptr;
    // The check of the airings in the audio.
    QLineEdit *edPastaMateriais = nullptr;
    TSpinEdit *edToleranciaConferencia = nullptr;
    QCheckBox *ckClipeNoInicioMedido = nullptr;
    TSpinEdit *edProcessos = nullptr; // GERAL/Processos
    QPushButton *btnSalvar = nullptr;

    // Fills the controls from the file (also run when the dialog is shown).
    void FormShow();
    // Writes every key, one write each; closes the dialog, or shows the error
    // and stays open when the file cannot be written.
    void btnSalvarClick();

public slots:
    // No cancel while saving works: Escape and the window manager close it
    // only after a failed save.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    IniFile &m_ini;
    QString m_zevevurezPadrao;
    IDialogs &m_dialogs;
    bool m_gravacaoFalhou = false;
};
