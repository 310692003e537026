#include "archive/QuadrosMpeg.h"

#include <QFile>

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
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// Enough for the first frames after an ID3v2 tag.
constexpr qint64 kCabeca = 8 * 1024;

std::uint32_t be32(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Size of an ID3v2 tag at p (header and footer included), 0 when none.
qint64 tamanhoId3v2(const unsigned char *p, qint64 n)
{
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0 || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
        return 0;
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
    const int lado = q.versao == 10 ? (q.mono ? 17 : 32) : (q.mono ? 9 : 17);
    const qint64 at = 4 + lado;
    if (disponivel < at + 16)
        return std::nullopt;
    const unsigned char *p = quadro + at;
    if (std::memcmp(p, "Xing", 4) != 0 && std::memcmp(p, "Info", 4) != 0)
        return std::nullopt;
    TQuadroInfo info;
    const std::uint32_t flags = be32(p + 4);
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
        q.tamanho = q.amostras / 8 * q.bitRate * 1000 / q.sampleRate + padding;
    }
    return q;
}

std::optional<TInicio> LerInicio(const QByteArray &cabeca)
{
    const auto *d = reinterpret_cast<const unsigned char *>(cabeca.constData());
    const qint64 n = cabeca.size();
    const qint64 inicio = tamanhoId3v2(d, n);
    const qint64 limite = std::min(n, inicio + kCabeca);
    for (qint64 i = inicio; i + 4 <= limite; ++i) {
        const auto q = LerCabecalho(d + i);
        if (!q)
            continue;
        // A lone header-like pattern inside other data is not a stream.
        const qint64 seguinte = i + q->tamanho;
        if (seguinte + 4 > n)
            continue;
        const auto q2 = LerCabecalho(d + seguinte);
        if (!q2 || !q2->mesmaFamilia(*q))
            continue;
        return TInicio{i, *q, leQuadroInfo(d + i, n - i, *q)};
    }
    return std::nullopt;
}

QByteArray CabecaDoArquivo(const QString &caminho)
{
    // One read for the common case; a large ID3v2 tag takes a second one.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray cabeca = f.read(10 + kCabeca);
    const qint64 id3 =
        tamanhoId3v2(reinterpret_cast<const unsigned char *>(cabeca.constData()), cabeca.size());
    if (id3 > 0 && cabeca.size() == 10 + kCabeca)
        cabeca += f.read(id3);
    return cabeca;
}

TPercurso PercorrerQuadros(const QString &caminho)
{
    TPercurso r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 8)
        return r;
    const qint64 n = f.size();
    const uchar *d = f.map(0, n);
    QByteArray lido;
    if (!d) {
        lido = f.readAll();
        d = reinterpret_cast<const uchar *>(lido.constData());
    }
    const auto inicio = LerInicio(QByteArray::fromRawData(reinterpret_cast<const char *>(d),
                                                          int(std::min<qint64>(n, 1 << 30))));
    if (!inicio)
        return r;
    r.legivel = true;
    qint64 pos = inicio->posicao;
    // The Info frame holds no audio.
    if (inicio->info)
        pos += inicio->quadro.tamanho;
    // Where no header follows a frame, that frame ran into the damage (or
    // its own header lied about its size): it is the first bad one.
    qint64 anterior = pos;
    double segundosAnterior = 0;
    while (pos + 4 <= n) {
        const auto q = LerCabecalho(d + pos);
        if (!q || !q->mesmaFamilia(inicio->quadro)) {
            if (!ehEtiquetaFinal(d + pos, n - pos)) {
                r.byteDanificado = anterior;
                r.segundoDanificado = segundosAnterior;
            }
            break;
        }
        if (pos + q->tamanho > n)
            break; // the last frame cut short
        anterior = pos;
        segundosAnterior = r.segundos;
        ++r.quadros;
        r.segundos += double(q->amostras) / q->sampleRate;
        pos += q->tamanho;
    }
    return r;
}

} // namespace mpeg
