// The WAV reader on any bytes: its header, its blocks and a whole file.
#include "ApoioFuzz.h"

#include "conferencia/LeitorWav.h"

#include <QBuffer>

#include <cmath>
#include <vector>

using namespace conferencia;

// Reads the header and blocks through a buffer, then gives the same bytes to LerWav; both ways
// must agree on whether they form a WAV. `bytes` is copied before the measure starts, so that copy
// is not counted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const qint64 total = bytes.size();
    fuzz::TMedidaMemoria memoria;

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QString motivo;
    const auto formato = LerFormatoWav(buffer, &motivo);
    if (!formato) {
        EXIGIR(!motivo.isEmpty(), QStringLiteral("no reason"));
    } else {
        const QString d = QStringLiteral("%1 bytes, data %2+%3, %4 ch, %5 bits")
                              .arg(total)
                              .arg(formato->inicioDados)
                              .arg(formato->bytesDados)
                              .arg(formato->canais)
                              .arg(formato->bits);
        // Whatever LerFormatoWav accepts, EhWav has to recognise too.
        EXIGIR(EhWav(bytes), d);
        EXIGIR(formato->canais > 0 && formato->bytesPorQuadro() > 0, d);
        // The RIFF tag, the size and the WAVE tag take the first 12 bytes, so no data can start
        // before them.
        EXIGIR(formato->inicioDados >= 12 && formato->bytesDados >= 0, d);
        EXIGIR(formato->inicioDados + formato->bytesDados <= total, d);
        // The block loop below reads on from here without seeking, so the header reader must leave
        // the buffer at the first data byte.
        EXIGIR(buffer.pos() == formato->inicioDados, d);
        EXIGIR(std::isfinite(formato->segundos()) && formato->segundos() >= 0, d);

        std::vector<float> mono(QuadrosPorBloco);
        qint64 lidos = 0;
        for (;;) {
            const qint64 n = LerQuadrosWav(buffer, *formato, mono.data(), QuadrosPorBloco);
            EXIGIR(n >= 0 && n <= QuadrosPorBloco, d);
            // Zero is the only way out of the loop; a negative count has already stopped the run
            // above.
            if (n == 0)
                break;
            for (qint64 i = 0; i < n; ++i)
                EXIGIR(!std::isnan(mono[size_t(i)]), d);
            // Counts sample frames, not bytes: with 444 bytes in total, data from byte 44 and 4
            // bytes a frame, at most 100 can be read.
            lidos += n;
        }
        // Past the data chunk only the file's own bytes are read.
        EXIGIR(lidos <= (total - formato->inicioDados) / formato->bytesPorQuadro(), d);
    }

    const auto pcm = LerWav(bytes);
    EXIGIR(pcm.has_value() == formato.has_value(), QStringLiteral("LerWav and LerFormatoWav"));
    if (pcm) {
        // LerWav may give fewer samples than the header's frame count, but never more.
        EXIGIR(qint64(pcm->amostras.size()) <= formato->quadros(),
               QString::number(pcm->amostras.size()));
        EXIGIR(pcm->taxa == int(formato->taxa), QString::number(pcm->taxa));
    }

    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 16, 1 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
