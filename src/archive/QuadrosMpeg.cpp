/*
 * Finds MPEG audio frames by header arithmetic and maps a whole file without decoding it.
 * LerCabecalho turns four bytes into a frame size, and the walk hops from header to header by that
 * size. LerInicio fixes the first frame, whose version, layer, sample rate and mono flag later
 * frames must share. MapearQuadros goes on from there and records the damaged stretches; once the
 * walk is over, contarFaltantes works out how many frames each one replaced.
 */
#include "archive/QuadrosMpeg.h"

#include "common/LeitorBufferizado.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpeg {

namespace {

// kbit/s by [MPEG-1?][layer-1][index].
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
};
// The MPEG-1 rates in header index order; LerCabecalho halves them for MPEG-2 and quarters them
// for MPEG-2.5, so 44100 also serves 22050 and 11025.
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// Enough for the first frames after an ID3v2 tag.
constexpr qint64 kCabeca = 8 * 1024;
// A larger ID3v2 tag is not a recording's.
constexpr qint64 kMaiorId3 = 16 * 1024 * 1024;

std::uint32_t be32(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Size of an ID3v2 tag at p (header and footer included), 0 when none.
qint64 tamanhoId3v2(const unsigned char *p, qint64 n)
{
    // The four size bytes carry seven bits each, so a set top bit in one of them means this is not
    // a tag.
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0 || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
        return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, and with the 10-byte header the tag takes 267
    // bytes.
    const qint64 corpo = qint64(p[6]) << 21 | qint64(p[7]) << 14 | qint64(p[8]) << 7 | p[9];
    return 10 + corpo + ((p[5] & 0x10) ? 10 : 0);
}

// Tags that may close a file after its last frame.
bool ehEtiquetaFinal(const unsigned char *p, qint64 restante)
{
    const auto comeca = [&](const char *t) {
        const auto n = qint64(std::strlen(t));
        return restante >= n && std::memcmp(p, t, std::size_t(n)) == 0;
    };
    return comeca("TAG") || comeca("APETAGEX") || comeca("LYRICSBEGIN") || comeca("ID3");
}

std::optional<TQuadroInfo> leQuadroInfo(const unsigned char *quadro, qint64 disponivel,
                                        const TQuadro &q)
{
    if (q.layer != 3)
        return std::nullopt;
    // Length of the layer III side information, which the tag follows: it starts at byte 36 of an
    // MPEG-1 stereo frame and at byte 21 of a mono one.
    const int lado = q.versao == 10 ? (q.mono ? 17 : 32) : (q.mono ? 9 : 17);
    const qint64 at = 4 + lado;
    // Sixteen bytes cover the mark, the flags and both counts, so the reads below stay within the
    // data.
    if (disponivel < at + 16)
        return std::nullopt;
    const unsigned char *p = quadro + at;
    if (std::memcmp(p, "Xing", 4) != 0 && std::memcmp(p, "Info", 4) != 0)
        return std::nullopt;
    // As libmpg123 tells it: the side information before the tag is zeros
    // (a checksum apart); otherwise it decodes this frame as audio.
    if (std::any_of(quadro + 6, p, [](unsigned char b) { return b != 0; }))
        return std::nullopt;
    TQuadroInfo info;
    const std::uint32_t flags = be32(p + 4);
    // The fields are packed: the byte count stands at 12 when a frame count precedes it and at 8
    // when none does.
    qint64 campo = 8;
    if (flags & 1) {
        info.quadros = be32(p + campo);
        campo += 4;
    }
    if ((flags & 2) && disponivel >= at + campo + 4)
        info.bytes = be32(p + campo);
    return info;
}

} // namespace

std::optional<TQuadro> LerCabecalho(const unsigned char *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int idVersao = (p[1] >> 3) & 3, idLayer = (p[1] >> 1) & 3;
    const int idBitRate = p[2] >> 4, idRate = (p[2] >> 2) & 3;
    // Refuses the reserved values, and bit rate index 0, the free format, whose frame size cannot
    // be computed from the header. Past this point the table indexes are in range and neither rate
    // is zero.
    if (idVersao == 1 || idLayer == 0 || idBitRate == 0 || idBitRate == 15 || idRate == 3 ||
        (p[3] & 3) == 2)
        return std::nullopt;
    TQuadro q;
    q.versao = idVersao == 3 ? 10 : idVersao == 2 ? 20 : 25;
    q.layer = 4 - idLayer;
    const bool mpeg1 = q.versao == 10;
    q.bitRate = kBitRates[mpeg1 ? 1 : 0][q.layer - 1][idBitRate];
    q.sampleRate = kSampleRates[idRate] / (q.versao == 10 ? 1 : q.versao == 20 ? 2 : 4);
    q.mono = (p[3] >> 6) == 3;
    const int padding = (p[2] >> 1) & 1;
    if (q.layer == 1) {
        q.amostras = 384;
        q.tamanho = (12 * q.bitRate * 1000 / q.sampleRate + padding) * 4;
    } else {
        q.amostras = q.layer == 3 && !mpeg1 ? 576 : 1152;
        // MPEG-1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 truncates to 417
        // bytes, or 418 with padding.
        q.tamanho = q.amostras / 8 * q.bitRate * 1000 / q.sampleRate + padding;
    }
    return q;
}

std::int64_t QuadrosQueCabem(const TQuadro &q, qint64 bytes)
{
    if (q.sampleRate <= 0 || q.layer < 1 || q.layer > 3 || bytes < 0)
        return 0;
    // Index 1 is the lowest stated rate. For MPEG-1 layer III at 44100 Hz it gives 104-byte
    // frames, so 1040 bytes yield a limit of 1040 / 104 + 1 = 11. Ignoring padding and adding one
    // both err towards more frames.
    const int menorBitRate = kBitRates[q.versao == 10 ? 1 : 0][q.layer - 1][1];
    const int menor = q.layer == 1 ? 12 * menorBitRate * 1000 / q.sampleRate * 4
                                   : q.amostras / 8 * menorBitRate * 1000 / q.sampleRate;
    return bytes / std::max(1, menor) + 1;
}

std::optional<TInicio> LerInicio(const QByteArray &cabeca)
{
    const auto *d = reinterpret_cast<const unsigned char *>(cabeca.constData());
    const qint64 n = cabeca.size();
    const qint64 inicio = tamanhoId3v2(d, n);
    // When the tag is longer than the bytes given, the start lies past the limit and the loop
    // never runs.
    const qint64 limite = std::min(n, inicio + kCabeca);
    for (qint64 i = inicio; i + 4 <= limite; ++i) {
        const auto q = LerCabecalho(d + i);
        if (!q)
            continue;
        // A lone header-like pattern inside other data is not a stream.
        const qint64 seguinte = i + q->tamanho;
        // The next header lies outside the bytes given, so this candidate cannot be confirmed and
        // the search moves on.
        if (seguinte + 4 > n)
            continue;
        const auto q2 = LerCabecalho(d + seguinte);
        if (!q2 || !q2->mesmaFamilia(*q))
            continue;
        return TInicio{i, *q, leQuadroInfo(d + i, n - i, *q)};
    }
    return std::nullopt;
}

namespace {

QByteArray lerCabeca(TLeitorBufferizado &f)
{
    QByteArray cabeca(int(10 + kCabeca), '\0');
    f.posicionar(0, SEEK_SET);
    const ssize_t n = f.ler(cabeca.data(), std::size_t(cabeca.size()));
    cabeca.resize(n > 0 ? int(n) : 0);
    const qint64 id3 =
        tamanhoId3v2(reinterpret_cast<const unsigned char *>(cabeca.constData()), cabeca.size());
    // Reads as many more bytes as the tag is long, which leaves at least kCabeca bytes after it. A
    // tag declared larger than kMaiorId3 is not followed, so its size cannot force a huge
    // allocation; LerInicio then finds no start.
    if (id3 > 0 && id3 <= kMaiorId3 && cabeca.size() == 10 + kCabeca) {
        const int antes = int(cabeca.size());
        cabeca.resize(antes + int(id3));
        const ssize_t mais = f.ler(cabeca.data() + antes, std::size_t(id3));
        // Cuts the buffer to what was really read, so that the zero filling is not taken for file
        // content.
        cabeca.resize(antes + (mais > 0 ? int(mais) : 0));
    }
    return cabeca;
}

// The file's bytes through the reader's buffer.
class TBytes
{
public:
    TBytes(TLeitorBufferizado &f, qint64 n) : m_f(f), n(n) {}
    // Null when fewer than `quantos` bytes are there.
    const unsigned char *em(qint64 pos, std::size_t quantos)
    {
        std::size_t b = quantos;
        const unsigned char *p = m_f.bytesEm(pos, &b);
        return p && b == quantos ? p : nullptr;
    }
    std::optional<TQuadro> quadro(qint64 pos)
    {
        const unsigned char *p = em(pos, 4);
        return p ? LerCabecalho(p) : std::nullopt;
    }
    bool etiquetaFinal(qint64 pos)
    {
        // Eleven is the length of the longest mark, LYRICSBEGIN. Nearer the end just the remaining
        // bytes are asked for, because em gives null for a short read.
        const std::size_t quantos = std::size_t(std::min<qint64>(11, n - pos));
        const unsigned char *p = em(pos, quantos);
        return p && ehEtiquetaFinal(p, qint64(quantos));
    }
    // Whether frames like `familia` follow each other from pos: three, or
    // two that end the stream.
    bool seguem(qint64 pos, const TQuadro &familia)
    {
        for (int k = 0; k < 3; ++k) {
            // The end of the file or a tag is accepted only once two whole frames have matched.
            // Each step uses the frame's own size, so the bit rate may vary within the run.
            if (k >= 2 && (pos + 4 > n || etiquetaFinal(pos)))
                return true;
            const auto q = quadro(pos);
            if (!q || !q->mesmaFamilia(familia) || pos + q->tamanho > n)
                return false;
            pos += q->tamanho;
        }
        return true;
    }

private:
    TLeitorBufferizado &m_f;

public:
    const qint64 n;
};

// How many frames each stretch stood for (see TMapa).
void contarFaltantes(TMapa &m, qint64 tamanhoArquivo)
{
    if (m.danos.isEmpty())
        return;
    const TQuadro &q = m.inicio.quadro;
    const auto primeiro = LerCabecalho(m.cabecalhoAudio.data());
    // Mean bytes per frame, fraction kept; 125 is the bytes per second in 1 kbit/s. At 128 kbit/s
    // and 44100 Hz this is 1152 * 128 * 125 / 44100 = 417.96.
    const double porQuadro =
        primeiro ? double(primeiro->amostras) * primeiro->bitRate * 125.0 / primeiro->sampleRate
                 : 0;
    QList<std::optional<std::int64_t>> faltando;
    for (const TDano &d : m.danos) {
        std::optional<std::int64_t> k;
        if (!m.vbr && porQuadro > 0) {
            const double bytes = double(d.byteFim - d.byteInicio);
            const auto inteiros = std::llround(bytes / porQuadro);
            // Padding keeps a run of frames within about a byte of the mean. A stretch of 4180
            // bytes is 0.4 from ten frames and counts as 10; one of 4300 also rounds to 10 but is
            // 120 bytes off, so it stays unknown.
            if (inteiros >= 1 && std::abs(bytes - double(inteiros) * porQuadro) <= 1.0)
                k = inteiros;
        }
        faltando.append(k);
    }
    // The Info frame's count, when the file still holds what it declares.
    const auto &info = m.inicio.info;
    const qint64 folga = 2LL * q.tamanho + 128;
    // The declared count is used only if the last frame is whole, the file is not clearly shorter
    // than the declared bytes and that many frames could fit in it.
    const bool infoCrivel = info && info->quadros && !m.cortado &&
                            (!info->bytes || tamanhoArquivo + folga >= qint64(*info->bytes)) &&
                            std::int64_t(*info->quadros) <= QuadrosQueCabem(q, tamanhoArquivo);
    if (infoCrivel) {
        const std::int64_t faltam = std::int64_t(*info->quadros) - m.quadros;
        std::int64_t conhecidos = 0;
        int desconhecidos = 0;
        for (const auto &k : faltando)
            k ? conhecidos += *k : ++desconhecidos;
        // With 1000 frames declared, 980 read and 12 explained by other stretches, the single
        // unknown one gets 8. With two or more unknown there is no telling how to share the rest.
        if (desconhecidos == 1 && faltam - conhecidos >= 0) {
            for (auto &k : faltando)
                if (!k)
                    k = faltam - conhecidos;
        } else if (desconhecidos == 0 && conhecidos != faltam) {
            // The count and the bytes disagree: none can be trusted.
            for (auto &k : faltando)
                k.reset();
        }
        // A lone stretch takes the count even when its bytes looked whole:
        // garbage put in may be a whole number of frames long.
        if (m.danos.size() == 1 && faltam >= 0)
            faltando[0] = faltam;
    }
    std::int64_t postos = 0;
    for (int i = 0; i < m.danos.size(); ++i) {
        TDano &d = m.danos[i];
        // The walk stored only the frames read so far. If stretches began after 100 and 150 read
        // frames and the first lost 10, the second starts at 160 once silence is put in.
        d.quadrosAntes += postos;
        d.exato = faltando[i].has_value();
        d.quadrosFaltando = faltando[i].value_or(0);
        postos += d.quadrosFaltando;
    }
}

} // namespace

QByteArray CabecaDoArquivo(const QString &caminho)
{
    TLeitorBufferizado f;
    if (!f.abrir(caminho))
        return {};
    return lerCabeca(f);
}

std::int64_t TMapa::quadrosTotais() const
{
    std::int64_t total = quadros;
    // A stretch of unknown length adds 0, so the total then covers only what is known.
    for (const TDano &d : danos)
        total += d.quadrosFaltando;
    return total;
}

double TMapa::segundosDe(std::int64_t nQuadros) const
{
    return inicio.quadro.sampleRate > 0
               ? double(nQuadros) * inicio.quadro.amostras / inicio.quadro.sampleRate
               : 0;
}

// At each position the walk accepts a frame, stops at a cut frame, a tag or a change of stream, or
// searches past damage for the point where frames follow again.
TMapa MapearQuadros(const QString &caminho)
{
    TMapa m;
    TLeitorBufferizado f;
    if (!f.abrir(caminho))
        return m;
    const qint64 n = f.tamanho();
    const auto inicio = LerInicio(lerCabeca(f));
    if (!inicio)
        return m;
    m.legivel = true;
    m.inicio = *inicio;
    TBytes b(f, n);
    const TQuadro &familia = inicio->quadro;
    qint64 pos = inicio->posicao;
    // The Info frame holds no audio.
    if (inicio->info)
        pos += inicio->quadro.tamanho;
    const qint64 inicioAudio = pos;
    // The array stays zeroed if the file ends here. LerCabecalho refuses such a header, so neither
    // a mean frame size nor a silent frame is made from it.
    if (const unsigned char *p = b.em(pos, 4))
        std::copy(p, p + 4, m.cabecalhoAudio.begin());
    int bitRate = 0;
    std::optional<TQuadro> jaLido; // the header at pos, when the last step read it
    while (pos + 4 <= n) {
        const auto q = jaLido ? jaLido : b.quadro(pos);
        jaLido.reset();
        if (q && q->mesmaFamilia(familia)) {
            // The partial frame is not counted in quadros, but its bytes still belong to the
            // stream because pos moves to the end.
            if (pos + q->tamanho > n) {
                m.cortado = true;
                pos = n;
                break;
            }
            const qint64 proximo = pos + q->tamanho;
            const auto seguinte = proximo + 4 <= n ? b.quadro(proximo) : std::nullopt;
            // Where no header follows a frame, that frame ran into the damage
            // (or its own header lied about its size): it is the first bad one.
            if (proximo + 4 > n || (seguinte && seguinte->mesmaFamilia(familia)) ||
                b.etiquetaFinal(proximo)) {
                ++m.quadros;
                // Zero means no frame has been read yet. The rate is kept across damage, so a
                // difference between both sides also marks the file as variable.
                if (bitRate != 0 && q->bitRate != bitRate)
                    m.vbr = true;
                bitRate = q->bitRate;
                pos = proximo;
                jaLido = seguinte;
                continue;
            }
        } else if (b.etiquetaFinal(pos)) {
            break;
        }
        // Tested before the damage search, so that a proper run of other frames is reported as a
        // change of stream instead of a damaged stretch.
        if (q && !q->mesmaFamilia(familia) && b.seguem(pos, *q)) {
            m.byteMudanca = pos;
            break;
        }
        // The damage runs to where the stream follows again.
        TDano dano{pos, n, m.quadros, 0, false};
        bool mudou = false;
        for (qint64 r = pos + 1; r + 4 <= n; ++r) {
            const std::size_t janela = std::size_t(std::min<qint64>(64 * 1024, n - r));
            const unsigned char *p = b.em(r, janela);
            if (!p)
                break;
            const auto *ff = static_cast<const unsigned char *>(std::memchr(p, 0xFF, janela));
            if (!ff) {
                // Stops on the window's last byte; the loop's increment then moves to the first
                // byte after it, so none is skipped.
                r += qint64(janela) - 1;
                continue;
            }
            r += ff - p;
            const auto candidato = b.quadro(r);
            // The candidate is compared with its own kind, not with familia, so the search also
            // ends where a different stream begins.
            if (!candidato || !b.seguem(r, *candidato))
                continue;
            dano.byteFim = r;
            mudou = !candidato->mesmaFamilia(familia);
            break;
        }
        // Applies only when no frames followed again. Requiring more than 128 bytes keeps the
        // stretch from becoming empty.
        if (dano.byteFim == n && n - pos > 128 && b.etiquetaFinal(n - 128))
            dano.byteFim = n - 128; // an ID3v1 tag closes even a damaged file
        m.danos.append(dano);
        m.bytesDanificados += dano.byteFim - dano.byteInicio;
        pos = dano.byteFim;
        if (mudou) {
            m.byteMudanca = pos;
            break;
        }
        if (pos >= n || b.etiquetaFinal(pos))
            break;
    }
    m.quadrosAntesDaMudanca = m.quadros;
    m.byteFim = std::min(pos, n);
    m.bytesAudio = std::max<qint64>(0, m.byteFim - inicioAudio);
    // Runs last because it needs the final frame count and the vbr and cortado flags of the whole
    // walk.
    contarFaltantes(m, n);
    return m;
}

QByteArray QuadroDeSilencio(const std::array<unsigned char, 4> &cabecalho)
{
    std::array<unsigned char, 4> h = cabecalho;
    h[1] |= 0x01; // no checksum
    h[2] &= 0xFC; // no padding, no private bit
    h[3] &= 0xCF; // no mode extension
    // Parsed again after the bits change, since the size depends on padding: a 418-byte layer III
    // frame becomes 417.
    const auto q = LerCabecalho(h.data());
    if (!q)
        return {};
    QByteArray quadro(q->tamanho, '\0');
    std::copy(h.begin(), h.end(), quadro.begin());
    return quadro;
}

} // namespace mpeg
