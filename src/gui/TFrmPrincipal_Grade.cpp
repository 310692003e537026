// The result grids and the two views of the audit page's grid.
#include "gui/TFrmPrincipal.h"

#include "audit/ModeloIrradiacoes.h"
#include "common/TMemTable.h"
#include "gui/TColunasGrid.h"
#include "gui/TSpinEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <iterator>

namespace {

// Columns that only the full view shows.
const char *const kSoCompleta[] = {"ARQUIVO_ANTERIOR", "ARQUIVO_PROXIMO", "SAMPLERATE", "BITRARE"};

// The longest recording name, in the 29-character layout (to the second).
const QString kNomeMaisLongo = QStringLiteral("010316095959a010316100959.mp3");

// Each column is tied to a table field by its campo name, and members left out keep the defaults
// of TColunaGrid. The four columns with visivel false are the four named in kSoCompleta. Keep both
// in step: a column hidden here but not named there would stay hidden in the full view.
QList<TColunaGrid> colunasRelIrradiacao()
{
    return {
        {.campo = QStringLiteral("HOR_DATA"),
         .titulo = QStringLiteral("Data Break"),
         .largura = 74},
        {.campo = QStringLiteral("HOR_BREAK"),
         .titulo = QStringLiteral("Hora Break"),
         .largura = 67},
        {.campo = QStringLiteral("COM_TEMPO"), .titulo = QStringLiteral("Tempo"), .largura = 45},
        {.campo = QStringLiteral("HOR_HORTOCADO"),
         .titulo = QStringLiteral("Hora Tocado"),
         .largura = 75,
         .destaque = true,
         .negrito = true},
        {.campo = QStringLiteral("ARQUIVO_ANTERIOR"),
         .titulo = QStringLiteral("Arquivo Anterior"),
         .largura = 182,
         .centrada = false,
         .visivel = false,
         .amostra = kNomeMaisLongo},
        {.campo = QStringLiteral("ARQUIVO_CERTO"),
         .titulo = QStringLiteral("Arquivo Tocado"),
         .largura = 182,
         .centrada = false,
         .destaque = true,
         .amostra = kNomeMaisLongo},
        {.campo = QStringLiteral("ARQUIVO_PROXIMO"),
         .titulo = QStringLiteral("Próximo Arquivo"),
         .largura = 182,
         .centrada = false,
         .visivel = false,
         .amostra = kNomeMaisLongo},
        {.campo = QStringLiteral("POSICAO_TOCADO"),
         .titulo = QStringLiteral("Posição Inicial"),
         .largura = 79},
        {.campo = QStringLiteral("DURACAO"), .titulo = QStringLiteral("Duração"), .largura = 57},
        {.campo = QStringLiteral("SAMPLERATE"),
         .titulo = QStringLiteral("SampleRate"),
         .largura = 64,
         .visivel = false},
        {.campo = QStringLiteral("BITRARE"),
         .titulo = QStringLiteral("BitRate"),
         .largura = 40,
         .visivel = false},
        // The check in the audio ("Conferir no áudio"); empty without it.
        {.campo = QStringLiteral("AUDIO_SITUACAO"),
         .titulo = QStringLiteral("Situação no Áudio"),
         .largura = 130,
         .centrada = false},
        {.campo = QStringLiteral("AUDIO_INICIO"),
         .titulo = QStringLiteral("Início Medido"),
         .largura = 85},
        {.campo = QStringLiteral("AUDIO_DESVIO_MS"),
         .titulo = QStringLiteral("Desvio (ms)"),
         .largura = 70},
        {.campo = QStringLiteral("AUDIO_SEMELHANCA"),
         .titulo = QStringLiteral("Semelhança"),
         .largura = 70},
        {.campo = QStringLiteral("COBERTURA"),
         .titulo = QStringLiteral("Cobertura"),
         .largura = 100,
         .alerta = true},
    };
}

// An airing the check searched for and did not hear.
bool naoEncontradaNoAudio(const TTabelaComCursor &tabela, int linha)
{
    // The table arrives by its base type, so the cast finds out whether it holds airings. For
    // another kind of table the pointer is null and the answer is false, before irradiacao is
    // called. linha is passed on as it comes, so it must be a row of the table.
    const auto *irradiacoes = qobject_cast<const TModeloIrradiacoes *>(&tabela);
    return irradiacoes &&
           irradiacoes->irradiacao(linha).audio.situacao == TSituacaoAudio::NaoEncontrado;
}

// SAMPLERATE and BITRARE start hidden here, and Resumida1Click does not bring them back: it works
// on the other grid.
QList<TColunaGrid> colunasAgrupar()
{
    return {
        {.campo = QStringLiteral("ARQUIVO_CERTO"),
         .titulo = QStringLiteral("Arquivo Tocado"),
         .largura = 433,
         .centrada = false,
         .destaque = true},
        {.campo = QStringLiteral("POSICAO_TOCADO"),
         .titulo = QStringLiteral("Posição Inicial"),
         .largura = 81},
        {.campo = QStringLiteral("DURACAO"), .titulo = QStringLiteral("Duração"), .largura = 61},
        {.campo = QStringLiteral("SAMPLERATE"),
         .titulo = QStringLiteral("SampleRate"),
         .visivel = false},
        {.campo = QStringLiteral("BITRARE"), .titulo = QStringLiteral("BitRate"), .visivel = false},
    };
}

} // namespace

void TFrmPrincipal::configurarGrades()
{
    // A missing table leaves its grid as it was, so this has to run after the tables are created,
    // as FormCreate does.
    if (cdsRelIrradiacao)
        TColunasGrid::aplicar(Grid, cdsRelIrradiacao, colunasRelIrradiacao(), naoEncontradaNoAudio);
    if (cdsAgrupar)
        TColunasGrid::aplicar(DBGrid1, cdsAgrupar, colunasAgrupar());
}

void TFrmPrincipal::Resumida1Click(QAction *sender)
{
    // Any sender other than Resumida1, a null one included, picks the full view.
    const bool resumida = sender == Resumida1;
    Resumida1->setChecked(resumida);
    Completa1->setChecked(!resumida);
    ExibioGrid1->setDefaultAction(resumida ? Resumida1 : Completa1);

    // CriarTabelaRelIrradiacao gives the grid the bare table as its model. Columns are touched
    // only when a TColunasGrid has taken that place; the menu state and the window size change
    // either way.
    if (cdsRelIrradiacao && qobject_cast<TColunasGrid *>(Grid->model())) {
        for (const TColunaGrid &c : colunasRelIrradiacao()) {
            // Columns common to both views are skipped: HOR_DATA is not among the names, so the
            // search reaches the end and the loop goes on, while BITRARE is found and gets hidden
            // or shown.
            if (std::find_if(std::begin(kSoCompleta), std::end(kSoCompleta), [&](const char *so) {
                    return c.campo == QLatin1String(so);
                }) == std::end(kSoCompleta))
                continue;
            // The field's index in the table serves as the grid's column number, so the model must
            // keep the table's column order.
            const int coluna = cdsRelIrradiacao->indiceCampo(c.campo);
            Grid->setColumnHidden(coluna, resumida);
            if (!resumida)
                Grid->setColumnWidth(coluna, TColunasGrid::largura(Grid, c));
        }
    }

    // Pending events run before the window is fitted to its new size. Other handlers can run here
    // too, so the view's state must already be complete.
    QCoreApplication::processEvents();
    ajustarATela(QSize(resumida ? 632 : 1105, 693));
}

void TFrmPrincipal::edTempoAntesChange()
{
    // Minutes become the seconds that configAuditoria passes on: 3 gives 180. CarregarINI blocks
    // the box's signals while filling it and sets the seconds itself.
    FTempoAntes = edTempoAntes->valorDigitado() * 60;
}

void TFrmPrincipal::edTempoDepoisChange()
{
    FTempoDepois = edTempoDepois->valorDigitado() * 60;
}
