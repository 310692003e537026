/*
 * Reads a spot's file into mono samples at TaxaConferencia and judges whether they are long enough
 * to compare. LerMaterial opens the file under a folder and looks at its first bytes. A WAV goes
 * block by block into the resampler, and anything else goes to the MP3 decoder through
 * DecodificarTrecho. A failure comes back as empty samples with its reason in `motivo`, so partial
 * audio must be cleared before returning.
 */
#include "conferencia/AudioConferencia.h"

#include "common/ArquivoConfinado.h"
#include "conferencia/CacheAr.h"
#include "conferencia/LeitorWav.h"
#include "conferencia/ReamostradorConferencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace conferencia {

TAmostras ReamostrarParaConferencia(const TPcmMono &pcm)
{
    TAmostras saida;
    // The 1 covers the fraction lost in the division, and the max keeps a rate of 0 from dividing
    // by zero.
    saida.reserve(pcm.amostras.size() * TaxaConferencia / std::max(1, pcm.taxa) + 1);
    TReamostradorConferencia r(pcm.taxa, saida);
    // The empty call must come last: it ends the stream and brings out the samples the resampler
    // still holds.
    if (!r.acrescenta(pcm.amostras.data(), pcm.amostras.size()) || !r.acrescenta(nullptr, 0))
        return {};
    return saida;
}

std::optional<TAmostras> DecodificarTrecho(const QString &caminho, double de, double ate)
{
    // This cache lives for one call, so nothing decoded is reused; many windows of one recording
    // are cheaper through a shared TCacheAr.
    TCacheAr ar;
    return ar.trecho(caminho, de, ate);
}

namespace {

QString segundos(double s)
{
    return QString::number(s, 'f', 2).replace(u'.', u',') + QStringLiteral(" s");
}

} // namespace

QString MotivoMaterialCurto(qint64 materialMs, qint64 logadoMs)
{
    // Doubling the material avoids a division: for a spot logged at 30,000 ms, 15,000 passes and
    // 14,000 (28,000 doubled) does not. A logged length of 0 meets the second test by itself.
    if (materialMs >= DuracaoMinimaMaterialMs && materialMs * 2 >= logadoMs)
        return {};
    QString motivo = QStringLiteral("arquivo curto demais (%1").arg(segundos(materialMs / 1000.0));
    if (logadoMs > 0)
        motivo += QStringLiteral(" para um spot de %1").arg(segundos(logadoMs / 1000.0));
    return motivo + u')';
}

namespace {

QString longoDemais(double s)
{
    return QStringLiteral("longo demais para um spot (%1; no máximo %2 s)")
        .arg(segundos(s))
        .arg(SegundosMaximosMaterial);
}

// A WAV streamed block by block to TaxaConferencia: not even the file's own
// rate is held whole.
TMaterial lerWav(QFile &arquivo)
{
    TMaterial m;
    const auto formato = LerFormatoWav(arquivo, &m.motivo);
    if (!formato)
        return m;
    if (formato->taxa < quint32(TaxaMinimaMaterial) ||
        formato->taxa > quint32(TaxaMaximaMaterial)) {
        m.motivo = QStringLiteral("taxa de amostragem de %1 Hz fora de %2 a %3 kHz")
                       .arg(formato->taxa)
                       .arg(TaxaMinimaMaterial / 1000)
                       .arg(TaxaMaximaMaterial / 1000);
        return m;
    }
    if (formato->canais > CanaisMaximosMaterial) {
        m.motivo = QStringLiteral("%1 canais (no máximo %2)")
                       .arg(formato->canais)
                       .arg(CanaisMaximosMaterial);
        return m;
    }
    // The header's length must be checked before the reserve below, which it sizes: at most 180 ×
    // 11025 + 4096 samples.
    if (formato->segundos() > SegundosMaximosMaterial) {
        m.motivo = longoDemais(formato->segundos());
        return m;
    }
    m.amostras.reserve(static_cast<size_t>(formato->segundos() * TaxaConferencia) + 4096);
    TReamostradorConferencia reamostrador(static_cast<int>(formato->taxa), m.amostras);
    std::vector<float> mono(static_cast<size_t>(QuadrosPorBloco));
    for (qint64 faltam = formato->quadros(); faltam > 0;) {
        const qint64 n =
            LerQuadrosWav(arquivo, *formato, mono.data(), std::min(faltam, QuadrosPorBloco));
        // A file that ends before its header says is no error: what was read so far is kept.
        if (n == 0)
            break;
        faltam -= n;
        if (!reamostrador.acrescenta(mono.data(), static_cast<size_t>(n))) {
            // Samples already converted would pass for a whole material, so they go.
            m.amostras.clear();
            m.motivo = QStringLiteral("não foi possível converter a taxa de amostragem");
            return m;
        }
    }
    if (!reamostrador.acrescenta(nullptr, 0))
        m.amostras.clear();
    // A WAV without frames ends here, with "arquivo curto demais (0,00 s)".
    if (m.amostras.empty() && m.motivo.isEmpty())
        m.motivo = MotivoMaterialCurto(0, 0);
    return m;
}

TMaterial lerMp3(const confinado::TAbertura &aberto)
{
    TMaterial m;
    if (aberto.tamanho > BytesMaximosMp3) {
        m.motivo = QStringLiteral("grande demais para um spot (%1 MB; no máximo %2 MB)")
                       .arg(aberto.tamanho / (1024 * 1024))
                       .arg(BytesMaximosMp3 / (1024 * 1024));
        return m;
    }
    // The decoder opens files by name: this name is the very file checked
    // above, whatever the folder's names point to now.
    const QString proprio = QStringLiteral("/proc/self/fd/%1").arg(aberto.descritor.get());
    // One second past the bound tells a file that breaks it.
    auto amostras = DecodificarTrecho(proprio, 0, SegundosMaximosMaterial + 1.0);
    if (!amostras || amostras->empty()) {
        m.motivo = QStringLiteral("não é áudio MP3 nem WAV legível");
        return m;
    }
    // At most 181 s were asked for, so a spot of 200 s measures about 181 here and is refused,
    // with that length in the message.
    const double lidos = double(amostras->size()) / TaxaConferencia;
    if (lidos > SegundosMaximosMaterial) {
        m.motivo = longoDemais(lidos);
        return m;
    }
    m.amostras = std::move(*amostras);
    return m;
}

} // namespace

TMaterial LerMaterial(const QString &caminho, const QString &pasta)
{
    const QFileInfo info(caminho);
    const QString raiz = pasta.isEmpty() ? info.path() : pasta;
    confinado::TAbertura aberto =
        confinado::AbrirParaLer(raiz, QDir(raiz).relativeFilePath(caminho));
    if (!aberto.ok())
        return {{}, aberto.motivo};
    try {
        // The descriptor stays with `aberto`: DontCloseHandle leaves it open after close(), and
        // lerMp3 needs it open to reach the file through /proc/self/fd.
        QFile arquivo;
        if (!arquivo.open(aberto.descritor.get(), QIODevice::ReadOnly,
                          QFileDevice::DontCloseHandle))
            return {{}, arquivo.errorString()};
        // peek leaves the position at the start, where lerWav begins to read the header.
        if (EhWav(arquivo.peek(12)))
            return lerWav(arquivo);
        arquivo.close();
        return lerMp3(aberto);
    } catch (const std::bad_alloc &) {
        return {{}, QStringLiteral("memória insuficiente para lê-lo")};
    }
}

} // namespace conferencia
