// The MPEG frame reader and the one rule for a recording's length, on any
// bytes: the header reader, the frame map, the verdict of ExameGravacao and
// TMPEGaudio's reading of it.
#include "ApoioFuzz.h"

#include "archive/CacheDuracoes.h"
#include "archive/ExameGravacao.h"
#include "archive/QuadrosMpeg.h"
#include "archive/TMPEGaudio.h"
#include "common/Mpg123.h"

#include <cmath>

namespace {

// The most sample frames a byte can stand for: an MPEG-2 Layer II frame of
// 8 kbit/s at 24 kHz is 48 bytes for 1,152 frames.
constexpr std::int64_t AmostrasPorByte = 24;

// The count a file of this size may claim at most. For 48 bytes it is (48 + 4) * 24 + 1152 = 2400,
// against the 1152 of the one real frame that fits; the slack of four bytes and one frame also
// gives tiny and empty files a bound above zero.
std::int64_t AmostrasMaximas(qint64 tamanho)
{
    return (tamanho + 4) * AmostrasPorByte + 1152;
}

// Holds a frame map to the file's size. An unreadable map is let through, since its other fields
// are checked only when it claims to be legible.
void ConferirMapa(const mpeg::TMapa &m, qint64 tamanho)
{
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    if (!m.legivel)
        return;
    EXIGIR(m.inicio.posicao >= 0 && m.inicio.posicao < tamanho, d);
    // Takes 24 bytes as the least a frame occupies (576 samples at 8 kbit/s and 24 kHz), plus one
    // for a remainder: 48 bytes allow up to 3.
    EXIGIR(m.quadros >= 0 && m.quadros <= tamanho / 24 + 1, d);
    EXIGIR(m.bytesAudio >= 0 && m.bytesAudio <= tamanho, d);
    EXIGIR(m.bytesDanificados >= 0 && m.bytesDanificados <= m.bytesAudio, d);
    EXIGIR(m.quadrosTotais() >= m.quadros, d);
    // Total frames include the ones counted as missing, so a damaged stretch cannot inflate the
    // length past what its bytes could hold.
    EXIGIR(m.quadrosTotais() * m.inicio.quadro.amostras <= AmostrasMaximas(tamanho), d);
    for (const mpeg::TDano &dano : m.danos) {
        EXIGIR(dano.byteInicio >= 0 && dano.byteInicio <= dano.byteFim && dano.byteFim <= tamanho,
               d);
        EXIGIR(dano.quadrosAntes >= 0 && dano.quadrosFaltando >= 0, d);
    }
    if (m.byteMudanca)
        EXIGIR(*m.byteMudanca >= 0 && *m.byteMudanca <= tamanho, d);
}

// The same bounds for an exam's verdict; one that refuses the file must also say why.
void ConferirExame(const gravacao::TExame &e, qint64 tamanho)
{
    const QString d = QStringLiteral("%1 bytes: %2").arg(tamanho).arg(e.motivo);
    EXIGIR(e.legivel || !e.motivo.isEmpty(), d);
    if (!e.legivel)
        return;
    EXIGIR(e.aberto, d);
    EXIGIR(e.taxa >= 8000 && e.taxa <= 48000, d);
    EXIGIR(e.layer >= 1 && e.layer <= 3, d);
    EXIGIR(e.amostras >= 0 && e.amostras <= AmostrasMaximas(tamanho), d);
    EXIGIR(e.amostrasExatas() >= 0 && e.amostrasExatas() <= e.amostras, d);
    for (const TPuloDecodificacao &p : e.danos) {
        EXIGIR(p.byte >= 0 && p.bytes >= 0 && p.byte + p.bytes <= tamanho, d);
        EXIGIR(p.amostra >= 0 && p.amostras >= 0 && p.amostra <= e.amostras, d);
        EXIGIR(std::isfinite(p.segundos) && p.segundos >= 0, d);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    fuzz::TMedidaMemoria memoria;

    // Tries a header at each offset, not just at likely frame starts. The bound keeps the
    // four-byte read inside the input, and shorter inputs skip the loop.
    for (qsizetype i = 0; i + 4 <= bytes.size(); ++i) {
        const auto q =
            mpeg::LerCabecalho(reinterpret_cast<const unsigned char *>(bytes.data() + i));
        if (!q)
            continue;
        // 2881 is the longest frame: 1152 samples at 160 kbit/s and 8 kHz take 144 * 160000 / 8000
        // = 2880 bytes, and padding adds one.
        EXIGIR(q->tamanho >= 4 && q->tamanho <= 2881, QString::number(q->tamanho));
        EXIGIR(q->amostras == 384 || q->amostras == 576 || q->amostras == 1152,
               QString::number(q->amostras));
    }
    if (const auto inicio = mpeg::LerInicio(bytes))
        EXIGIR(inicio->posicao >= 0 && inicio->posicao < bytes.size(),
               QString::number(inicio->posicao));

    const QString caminho = fuzz::GravarArquivo(QStringLiteral("gravacao.mp3"), dados, tamanho);
    ConferirMapa(mpeg::MapearQuadros(caminho), qint64(tamanho));

    TCacheDuracoes cache; // in memory: the file changes at every input
    for (const auto profundidade :
         {gravacao::TProfundidade::Cabecalho, gravacao::TProfundidade::Quadros}) {
        // A new decoder for each depth, while the cache is shared with the next depth and with the
        // TMPEGaudio below.
        TMpg123 mpg;
        ConferirExame(gravacao::Examinar(mpg, caminho, profundidade, &cache), qint64(tamanho));
    }

    TMPEGaudio leitor(&cache);
    const bool valido = leitor.ReadFromFile(caminho);
    // The returned result and the object's own state must agree, and a refusal must leave a reason
    // behind.
    EXIGIR(valido == leitor.Valid(), caminho);
    if (valido) {
        EXIGIR(std::isfinite(leitor.Duration()) && leitor.Duration() >= 0,
               QString::number(leitor.Duration()));
        EXIGIR(leitor.FileLength() == qint64(tamanho), QString::number(leitor.FileLength()));
    } else {
        EXIGIR(!leitor.Motivo().isEmpty(), caminho);
    }

    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 64, 24 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
