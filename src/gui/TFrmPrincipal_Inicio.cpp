// Start-up sequence, settings file, database connection and settings dialog
// of the main window.
#include "gui/TFrmPrincipal.h"

#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audit/ModeloIrradiacoes.h"
#include "auditoria/AmbientePrograma.h"
#include "common/Dialogs.h"
#include "common/TMemTable.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TFrmConfiguracao.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableView>

void TFrmPrincipal::FormCreate()
{
    // An error escaping a step is shown and skips the remaining steps; the
    // window still opens with what was set before it.
    executarProtegido([this] {
        FBufferSize = 5000;
        // The working folders, the encoder's log and the length cache, as the
        // command line sets them up.
        const auditoria::TAmbiente ambiente = auditoria::PrepararAmbiente(m_exeDir);
        FLamePath = ambiente.lamePath;
        FPastaDestino = ambiente.pastaDestino;
        FPastaTemp = ambiente.pastaTemp;
        IniciarMotorAudio(); // reports its own failures and never stops the sequence
        FDeviceID = 0;
        FMPEG = std::make_unique<TMPEGaudio>();

        const QString arquivo = m_exeDir + QLatin1String(configuracao::NomeArquivo);
        const bool existia = QFileInfo::exists(arquivo);
        FArqConf = std::make_unique<IniFile>(arquivo);
        if (!existia)
            CriarINIDefault();
        CarregarINI();

        ConectaBanco();
        tabAgrupar->CriarTabelaAgrupar();
        tabZevevurez->CriarTabelaRelIrradiacao();
        configurarGrades();
        LerNomeRadio();
    });
}

void TFrmPrincipal::FormDestroy()
{
    FMPEG.reset();
    delete tabZevevurez->cdsRelIrradiacao;
    tabZevevurez->cdsRelIrradiacao = nullptr;
    delete tabAgrupar->cdsAgrupar;
    tabAgrupar->cdsAgrupar = nullptr;
    FArqConf.reset(); // every write has already reached the file
}

void TFrmPrincipal::CriarINIDefault()
{
    configuracao::criarINIDefault(*FArqConf, FPastaDestino);
}

void TFrmPrincipal::CarregarINI()
{
    const configuracao::TValores v = configuracao::carregar(*FArqConf);
    FPastaOrigem = v.pastaOrigem;
    FTempoGravacao = v.tempoGravacao;
    FPastaDestino = v.pastaDestino;
    {
        // Not a change by the user: the seconds below are converted once.
        const QSignalBlocker antes(tabZevevurez->edTempoAntes);
        const QSignalBlocker depois(tabZevevurez->edTempoDepois);
        tabZevevurez->edTempoAntes->setValue(v.tempoAntesMinutos);
        tabZevevurez->edTempoDepois->setValue(v.tempoDepoisMinutos);
    }
    FFatorPrecisao = v.fatorPrecisao;
    FZevevurezPadrao = v.zevevurezPadrao;
    FMacro = v.macro;
    FDatabase = v.database;
    FUsuario = v.usuario;
    FSenha = v.senha;
    FQtdArquivosAnalisar = v.qtdArquivosAnalisar;
    FTempoAntes = v.tempoAntes;
    FTempoDepois = v.tempoDepois;
    FPastaMateriais = v.pastaMateriais;
    FToleranciaConferencia = v.toleranciaConferencia;
    FClipeNoInicioMedido = v.clipeNoInicioMedido;
    FProcessos = v.processos;
    {
        // Showing the file's value is not a change to write back.
        const QSignalBlocker conferir(tabZevevurez->ckConferirAudio);
        tabZevevurez->ckConferirAudio->setChecked(v.conferirAudio);
    }
    // The view kept in the file; the short one needs nothing done.
    if (v.exibicaoCompleta != (ExibioGrid1->defaultAction() == Completa1))
        exibir(v.exibicaoCompleta);
}

void TFrmPrincipal::ConectaBanco()
{
    m_banco.setDatabaseName(FDatabase);
    m_banco.setAccount(FUsuario, FSenha);
    try {
        m_banco.connect();
    } catch (const TErroBanco &) {
        // The reason reaches the user with the first query (the station name).
        m_dialogs.message(
            QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!"));
    }
}

void TFrmPrincipal::LerNomeRadio()
{
    TQuery qryTemp(m_banco);
    FNomeRadio = ::LerNomeRadio(qryTemp);
}

void TFrmPrincipal::Configurao1Click()
{
    if (!FArqConf)
        return; // the start-up ended before the settings file was opened
    {
        TFrmConfiguracao dialogo(*FArqConf, FZevevurezPadrao, m_dialogs, this);
        ExecutarModal(dialogo);
    }
    CarregarINI();
}
