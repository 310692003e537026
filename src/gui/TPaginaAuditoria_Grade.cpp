// The audit page's grid, its two views, and the times around each airing.
#include "gui/TPaginaAuditoria.h"

#include "audit/ModeloIrradiacoes.h"
#include "common/TMemTable.h"
#include "gui/TColunasGrid.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TSpinEdit.h"

#include <QTableView>

#include <algorithm>
#include <iterator>

namespace {

// Columns that only the full view shows.
const char *const kSoCompleta[] = {"ARQUIVO_ANTERIOR", "ARQUIVO_PROXIMO", "SAMPLERATE", "BITRARE"};

// The longest recording name, in the 29-character layout (to the second).
const QString kNomeMaisLongo = QStringLiteral("010316095959a010316100959.mp3");

// The one description of the columns, built anew on each call: configurarGrade applies it and
// exibirCompleta takes the widths from it. The four entries with visivel false are the four names
// in kSoCompleta, and a new column for the full view alone needs both.
QList<TColunaGrid> colunasRelIrradiacao()
{
    // Designated initialisers must follow the order in which TColunaGrid declares its members, and
    // a member left out takes its default.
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
         .largura = 70,
         .decimal = true},
        {.campo = QStringLiteral("AUDIO_DURACAO_OUVIDA"),
         .titulo = QStringLiteral("Ouvido (s)"),
         .largura = 70},
        {.campo = QStringLiteral("AUDIO_ANDAMENTO"),
         .titulo = QStringLiteral("Andamento"),
         .largura = 70},
        {.campo = QStringLiteral("COBERTURA"),
         .titulo = QStringLiteral("Cobertura"),
         .largura = 100,
         .alerta = true},
    };
}

// An airing the check searched for and did not hear whole.
bool naoConfirmadaNoAudio(const TTabelaComCursor &tabela, int linha)
{
    // A table of another type gives a null pointer, and its rows are then reported as having
    // nothing to flag.
    const auto *irradiacoes = qobject_cast<const TModeloIrradiacoes *>(&tabela);
    return irradiacoes && irradiacoes->irradiacao(linha).audio.naoConfirmada();
}

} // namespace

// Has to run after CriarTabelaRelIrradiacao, which gives Grid the bare table as its model. The
// predicate passed last judges single rows by their check in the audio.
void TPaginaAuditoria::configurarGrade()
{
    if (cdsRelIrradiacao)
        TColunasGrid::aplicar(Grid, cdsRelIrradiacao, colunasRelIrradiacao(), naoConfirmadaNoAudio);
}

// Switches between the two views by hiding or showing the columns of kSoCompleta; the others are
// left alone.
void TPaginaAuditoria::exibirCompleta(bool completa)
{
    // Without a table, or while Grid's model is not a TColunasGrid, there are no configured
    // columns to switch.
    if (!cdsRelIrradiacao || !qobject_cast<TColunasGrid *>(Grid->model()))
        return;
    for (const TColunaGrid &c : colunasRelIrradiacao()) {
        // Reaching the end of kSoCompleta means the column belongs to both views, so it is
        // skipped.
        if (std::find_if(std::begin(kSoCompleta), std::end(kSoCompleta), [&](const char *so) {
                return c.campo == QLatin1String(so);
            }) == std::end(kSoCompleta))
            continue;
        // The field's index in the table serves as the column number in Grid, which holds only
        // while TColunasGrid keeps the table's column order.
        const int coluna = cdsRelIrradiacao->indiceCampo(c.campo);
        Grid->setColumnHidden(coluna, !completa);
        // Worked out again at each showing, so it replaces a width the user dragged.
        if (completa)
            Grid->setColumnWidth(coluna, TColunasGrid::largura(Grid, c));
    }
}

void TPaginaAuditoria::edTempoAntesChange()
{
    // Minutes become seconds: a typed 2 gives 120. The text is read unclamped, so a number still
    // outside the box's range gets through as typed, and an empty box counts as its minimum.
    m_janela.FTempoAntes = edTempoAntes->valorDigitado() * 60;
}

void TPaginaAuditoria::edTempoDepoisChange()
{
    // Same conversion as for the time before; configAuditoria later hands both on as seconds.
    m_janela.FTempoDepois = edTempoDepois->valorDigitado() * 60;
}
