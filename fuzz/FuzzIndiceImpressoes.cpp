// An index entry of any bytes after its key, its digests made right (or
// not, as the first byte says): what the search and the measure read of it.
#include "ApoioFuzz.h"

#include "common/ResumoSha256.h"
#include "escuta/IndiceImpressoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// The entry's layout, as the index writes it: in the head the counts, a
// digest of every 16 KB block of envelope and what opening the recording
// found; then the head's digest, the marks and theirs.
constexpr qint64 QuadrosPorBloco = 1024;
// Bytes of one SHA-256 digest.
constexpr qint64 Resumo = 32;

// Copies with memcpy because `pos` need not be aligned for T. A value that would pass the end
// reads as zero, so a short input gives zero counts instead of a read outside the buffer.
template <typename T> T valorEm(const QByteArray &b, qsizetype pos)
{
    T v{};
    if (pos >= 0 && pos + qsizetype(sizeof v) <= b.size())
        std::memcpy(&v, b.constData() + pos, sizeof v);
    return v;
}

// Puts the digest of the bytes from `de` up to `ate` at `onde`. Nothing is written when the range
// runs backwards, when the digest would land on the bytes it covers, or when it does not fit in
// `b`.
void poeResumo(QByteArray &b, qint64 de, qint64 ate, qint64 onde)
{
    if (de < 0 || de > ate || onde < ate || onde + Resumo > b.size())
        return;
    const QByteArray r = TResumoSha256::De(QByteArrayView(b).sliced(de, ate - de));
    std::memcpy(b.data() + onde, r.constData(), Resumo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    // Made once, so its size and time stay the same for the inputs that follow.
    static const QString gravacao = [] {
        const QByteArray audio(64 * 1024, '\0'); // its size bounds the counts
        return fuzz::GravarArquivo(QStringLiteral("gravacao.mp3"),
                                   reinterpret_cast<const std::uint8_t *>(audio.constData()),
                                   std::size_t(audio.size()));
    }();
    static const escuta::TIndiceImpressoes indice(
        QDir(fuzz::PastaTemporaria()).filePath(QStringLiteral("indice")));
    if (tamanho < 1)
        return 0;
    const bool acertar = dados[0] & 1;
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);

    // Declares the variable `st`, zeroed; the word struct tells the type from the function of the
    // same name.
    struct stat st
    {
    };
    ::stat(QFile::encodeName(gravacao).constData(), &st);
    const QByteArray caminho = QFileInfo(gravacao).absoluteFilePath().toUtf8();
    // The key: 8 bytes of mark, the recording's size and its time in nanoseconds (8 each), the
    // path's length (4) and the path. It is taken from the real file, so the fuzzer's bytes start
    // only after it.
    QByteArray b("ZVIMP003", 8);
    const qint64 tam = st.st_size,
                 modificado = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    b.append(reinterpret_cast<const char *>(&tam), 8);
    b.append(reinterpret_cast<const char *>(&modificado), 8);
    const auto n = quint32(caminho.size());
    b.append(reinterpret_cast<const char *>(&n), 4);
    b.append(caminho);
    const qint64 contas = b.size();
    b.append(reinterpret_cast<const char *>(dados + 1), qsizetype(tamanho - 1));
    if (acertar) {
        const auto marcas = valorEm<quint64>(b, contas + 8);
        // Held to the buffer's size so that the products below cannot overflow. 2100 frames make
        // (2100 + 1023) / 1024 = 3 blocks.
        const auto quadros = std::min<quint64>(valorEm<quint64>(b, contas + 16), quint64(b.size()));
        const auto blocos = qint64((quadros + 1023) / 1024);
        const auto abertura = qint64(valorEm<quint32>(b, contas + 24));
        const qint64 fimCabeca = contas + 28 + blocos * Resumo + abertura;
        const qint64 inicioMarcas = fimCabeca + Resumo;
        const qint64 fimMarcas =
            inicioMarcas + qint64(std::min<quint64>(marcas, quint64(b.size())) * 8);
        const qint64 envelope = fimMarcas + Resumo;
        // A frame takes 16 bytes, so a full block has 16384. With 2100 frames the third block runs
        // from 32768 to 33600, only 832 bytes. Blocks that pass the end of the buffer are left
        // alone.
        for (qint64 k = 0; k < blocos; ++k) {
            const qint64 de = envelope + k * QuadrosPorBloco * 16;
            const qint64 ate =
                std::min<qint64>(de + QuadrosPorBloco * 16, envelope + qint64(quadros) * 16);
            if (ate <= b.size() && contas + 28 + (k + 1) * Resumo <= b.size()) {
                const QByteArray r = TResumoSha256::De(QByteArrayView(b).sliced(de, ate - de));
                std::memcpy(b.data() + contas + 28 + k * Resumo, r.constData(), Resumo);
            }
        }
        // Must come after the loop: the block digests lie inside the head, and changing them later
        // would spoil its digest.
        poeResumo(b, 0, fimCabeca, fimCabeca);
        poeResumo(b, inicioMarcas, fimMarcas, fimMarcas);
    }
    {
        // The scope ends `f`, which flushes and closes the entry before the index reads it.
        QFile f(indice.arquivoDe(gravacao));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
            return 0;
    }
    fuzz::TMedidaMemoria memoria;

    if (const auto g = indice.carregar(gravacao)) {
        EXIGIR(std::is_sorted(g->marcas.begin(), g->marcas.end()), d);
        EXIGIR(qint64(g->marcas.size()) <= tam && g->segundos >= 0, d);
        EXIGIR(g->envelope.empty() && !g->abertura, d);
    }
    // What opening the recording found: places inside what the decoder reads.
    if (const auto a = indice.abertura(gravacao)) {
        EXIGIR(a->exame.legivel && a->exame.taxa > 0 && a->quadros.passo > 0, d);
        for (const TRemendo &r : a->exame.remendos)
            EXIGIR(r.inicio >= 0 && r.inicio <= r.fim && r.fim <= tam && r.vezes >= 1, d);
    }
    // The whole envelope, a stretch across the border at 1024, one starting before frame 0 and one
    // across the border at 2048.
    const std::int64_t pedidos[][2] = {{0, 1 << 30}, {1000, 1030}, {-5, 3}, {2047, 2049}};
    for (const auto &[de, ate] : pedidos) {
        const auto e = indice.envelope(gravacao, de, ate);
        if (!e)
            continue;
        EXIGIR(e->quadros >= 0 && e->quadros * 8 <= tam + 1024 * 8, d);
        // The same clamping is expected of the index: with 500 frames, 1000 to 1030 becomes 500 to
        // 500 and no values, while -5 to 3 becomes 0 to 3 and 48 values.
        const std::int64_t inicio = std::clamp<std::int64_t>(de, 0, e->quadros);
        const std::int64_t fim = std::clamp<std::int64_t>(ate, inicio, e->quadros);
        EXIGIR(std::int64_t(e->valores.size()) == (fim - inicio) * 16,
               QStringLiteral("%1: %2 values for frames %3 to %4")
                   .arg(d)
                   .arg(e->valores.size())
                   .arg(inicio)
                   .arg(fim));
    }
    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 8, 1 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
