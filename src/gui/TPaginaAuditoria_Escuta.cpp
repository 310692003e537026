// "Ouvir o arquivo": the archive's scan from the audit page.
#include "TPaginaAuditoria.h"

#include "TDateEdit.h"
#include "TFrmPrincipal.h"
#include "TTrabalhoLongo.h"
#include "audit/TIrradiacao.h"
#include "common/Dialogs.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/Varredura.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// One finding as the log pane shows it: the fields of `scan`, in its order.
QString linhaAchado(const escuta::TAchadoVarredura &a)
{
    // A value that was not measured shows as "-", so the line keeps its seven places; 0.5 with two
    // decimals goes to TextoDecimal.
    const auto numero = [](const std::optional<double> &v, int casas) {
        return v ? TextoDecimal(*v, casas) : QStringLiteral("-");
    };
    return QStringLiteral("  %1 | %2 | %3 | %4 | andamento %5 | ouvido %6 s | semelhança %7")
        .arg(escuta::TextoSituacao(a.situacao),
             a.horCodigo ? QString::number(*a.horCodigo) : QStringLiteral("sem registro"),
             a.material, escuta::TextoInicio(a.inicio), numero(a.andamento, 2),
             numero(a.ouvidos, 1), numero(a.semelhanca, 2));
}

} // namespace

// Checks the selection, gathers the settings into a configuration, then has Varrer work inside
// trabalho.executar; the second lambda writes the outcome to the log.
void TPaginaAuditoria::btnOuvirArquivoClick()
{
    TFrmPrincipal &j = m_janela;
    // A running job lets events through, so this click can arrive in the middle of one.
    if (j.FOcupado)
        return;
    escuta::TSelecaoVarredura selecao;
    // The material chosen, else every material of the client.
    if (EdMaterial->text().trimmed().isEmpty())
        selecao.cliente = EdCliente->text().trimmed();
    else
        selecao.materiais << EdMaterial->text().trimmed();
    selecao.dataInicial = edDataInicial->date();
    selecao.dataFinal = edDataFinal->date();
    // Checked before the job exists, so a refusal leaves the log, the bar and the buttons as they
    // were.
    if (const QString erro = escuta::ValidarVarredura(selecao, j.FPastaOrigem); !erro.isEmpty()) {
        j.dialogs().warning(QStringLiteral("Atenção!"), erro);
        return;
    }

    configuracao::TValores v;
    v.pastaOrigem = j.FPastaOrigem;
    v.pastaMateriais = j.FPastaMateriais;
    v.fatorPrecisao = j.FFatorPrecisao;
    v.toleranciaConferencia = j.FToleranciaConferencia;
    v.processos = j.FProcessos;
    const escuta::TConfigVarredura config = escuta::ConfigVarredura(
        v, j.FPastaTemp, escuta::ProgramaTrabalhador(j.exeDir()), std::nullopt);

    TTrabalhoLongo trabalho(j, j.FOcupado, {pnTopo, pnGerar});
    // Cleared before the scan can read it through eventos.cancelado: a true left by an earlier run
    // would count as a cancel of this one.
    j.FCancelar = false;
    trabalho.habilitarDurante(j.btnCancelar);
    mLog->clear();
    mLog->appendPlainText(QStringLiteral("Ouvindo o arquivo de %1 a %2...")
                              .arg(selecao.dataInicial.toString(QStringLiteral("dd/MM/yyyy")),
                                   selecao.dataFinal.toString(QStringLiteral("dd/MM/yyyy"))));
    Progressao->setEnabled(true);
    Progressao->setValue(0);

    escuta::TEventosVarredura eventos;
    // The bar goes once over the recordings as the workers index them, then
    // once more as they are searched.
    eventos.progresso = [this](int feitas, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with a
        // maximum of 10 still set, 11 of 40 would not show.
        Progressao->setMaximum(total);
        Progressao->setValue(feitas);
    };
    eventos.indexadas = eventos.progresso;
    eventos.aviso = [this](const QString &linha) { mLog->appendPlainText(linha); };
    eventos.cancelado = [&j] { return j.FCancelar; };
    // Varrer runs inside this click, so waiting events, a press of btnCancelar among them, are
    // delivered only when something such as this runs them.
    eventos.pump = [] { QCoreApplication::processEvents(); };
    // Declared outside both lambdas, which share it by reference: the first fills it and the
    // second reads it.
    escuta::TResultadoVarredura r;
    trabalho.executar(
        [&] { r = escuta::Varrer(j.banco(), selecao, config, eventos); },
        [&] {
            // A cancelled scan ends here, with none of its findings listed.
            if (r.cancelado) {
                mLog->appendPlainText(QStringLiteral("  !! Escuta cancelada"));
                return;
            }
            for (const escuta::TAchadoVarredura &a : r.achados)
                mLog->appendPlainText(linhaAchado(a));
            // The empty list is tested before tudoCerto, so that a period without findings gets
            // its own sentence and not one about airings heard.
            mLog->appendPlainText(
                r.achados.isEmpty() ? QStringLiteral("Nada ouvido nem registrado no período.")
                : r.tudoCerto()     ? QStringLiteral("Toda irradiação registrada foi ouvida.")
                                    : QStringLiteral("Há irradiações não ouvidas ou não "
                                                         "registradas."));
        });
}
