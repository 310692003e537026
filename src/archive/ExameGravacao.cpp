#include "archive/ExameGravacao.h"

#include "archive/CacheDuracoes.h"
#include "archive/QuadrosMpeg.h"
#include "common/LeitorBufferizado.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace gravacao {

namespace {

// libmpg123 drops this many samples of its own synthesis delay besides the
// encoder's, at both ends, when an Info frame declares the encoder's.
constexpr std::int64_t kAtrasoDecodificador = 529;
// What LAME puts before the sound when no frame says so.
constexpr std::int64_t kAtrasoLame = 576;
// More damage than this and the "frames" found are likely noise.
constexpr double kMaiorParteDanificada = 0.05;

// libmpg123 trims the delays and the padding all or nothing: only with the
// stream's frame count from an Info frame, whatever delay it declares.
bool DeclaraQuadros(const std::optional<mpeg::TInicio> &inicio)
{
    return inicio && inicio->info && inicio->info->quadros.value_or(0) > 0;
}

QString motivoAbertura(int erro)
{
    switch (erro) {
    case ENOENT:
        return QStringLiteral("arquivo inexistente");
    case EISDIR:
        return QStringLiteral("é uma pasta, não um arquivo");
    case EINVAL:
        return QStringLiteral("não é um arquivo comum");
    default:
        return QStringLiteral("o arquivo não pode ser lido (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(erro)));
    }
}

// How many bytes the file holds beyond (> 0) or short of (< 0) what its
// Info frame declares: its byte count, or, at a constant rate, its frame
// count (an excess) and bit rate x declared length (a shortfall); 0 within
// the slack of a frame or two of padding and rounding, and an ID3v1 tag.
std::int64_t diferencaDoDeclarado(const std::optional<mpeg::TInicio> &inicio,
                                  const mpg123_frameinfo2 &info, double segundosDeclarados,
                                  std::int64_t tamanho)
{
    if (!inicio || !inicio->info)
        return 0;
    // More frames than the file could hold: it holds less than it declares.
    const auto quadros = std::llround(segundosDeclarados * info.rate / inicio->quadro.amostras);
    if (quadros > mpeg::QuadrosQueCabem(inicio->quadro, tamanho))
        return -1;
    const std::int64_t folga = 2LL * std::max(inicio->quadro.tamanho, info.framesize) + 128;
    // Encoders differ on whether the byte count takes in an ID3v2 tag they
    // wrote: the whole file is compared, the benefit of the doubt.
    if (inicio->info->bytes) {
        const std::int64_t d = tamanho - std::int64_t(*inicio->info->bytes);
        if (d < -folga || d > folga + inicio->posicao)
            return d;
    }
    if (info.vbr != MPG123_CBR || info.bitrate <= 0)
        return 0;
    // Frames past the count (another recording joined on) are bytes past the
    // counted frames and the Info frame itself, whatever the byte count says.
    if (inicio->info->quadros) {
        const double porQuadro =
            double(info.bitrate) * 125.0 * inicio->quadro.amostras / double(info.rate);
        const std::int64_t d = tamanho - inicio->posicao -
                               std::llround((double(*inicio->info->quadros) + 1) * porQuadro);
        if (d > folga)
            return d;
    }
    // The declared length leaves out the encoder's delay and padding, so
    // only a shortfall tells here.
    const std::int64_t d =
        tamanho - inicio->posicao - std::llround(segundosDeclarados * info.bitrate * 1000 / 8);
    return d < -folga ? d : 0;
}

// The walk's verdict and what the decoder will give.
void aplicarMapa(TExame &e, const mpeg::TMapa &m, const TMpg123 &mpg, std::int64_t tamanho)
{
    e.percorrido = true;
    if (m.byteMudanca) {
        e.legivel = false;
        e.motivo = QStringLiteral("os quadros mudam de formato a %1 do início (byte %2)")
                       .arg(TextoPosicao(m.segundosDe(m.quadrosAntesDaMudanca)))
                       .arg(*m.byteMudanca);
        return;
    }
    if (double(m.bytesDanificados) >
        kMaiorParteDanificada * double(std::max<qint64>(1, m.bytesAudio))) {
        e.legivel = false;
        e.motivo = QStringLiteral("%1% dos bytes de áudio estão danificados")
                       .arg(std::llround(100.0 * double(m.bytesDanificados) /
                                         double(std::max<qint64>(1, m.bytesAudio))));
        return;
    }
    e.vbr = e.vbr || m.vbr;
    const std::int64_t porQuadro = m.inicio.quadro.amostras;
    const std::int64_t total = m.quadrosTotais() * porQuadro;
    std::int64_t inicio = 0;
    // A stream that goes on past the frames its Info frame counts (another
    // recording joined to it) is decoded whole, without the trims: libmpg123
    // would stop trimming its end, and nothing would tell by how much.
    e.aparado = DeclaraQuadros(m.inicio) && *m.inicio.info->quadros >= m.quadrosTotais();
    if (e.aparado) {
        inicio = std::max(0L, mpg.atrasoDoEncoder()) + kAtrasoDecodificador;
        // An end at or before the stream's start is no end: nothing is trimmed there.
        const std::int64_t declarado = std::int64_t(*m.inicio.info->quadros) * porQuadro -
                                       std::max(0L, mpg.enchimentoDoEncoder()) +
                                       kAtrasoDecodificador;
        const std::int64_t fim = declarado > 0 ? std::min(total, declarado) : total;
        e.amostras = std::max<std::int64_t>(0, fim - inicio);
    } else {
        e.amostras = total;
    }
    const QByteArray silencio = mpeg::QuadroDeSilencio(m.cabecalhoAudio);
    for (const mpeg::TDano &d : m.danos) {
        TPuloDecodificacao p;
        // Damage past the end told (in frames the trim drops) is at that end.
        p.amostra = std::clamp<std::int64_t>(d.quadrosAntes * porQuadro - inicio, 0, e.amostras);
        p.amostras = d.quadrosFaltando * porQuadro;
        p.byte = d.byteInicio;
        p.bytes = d.byteFim - d.byteInicio;
        p.segundos = e.taxa > 0 ? double(p.amostras) / e.taxa : 0;
        p.exato = d.exato && !silencio.isEmpty();
        e.danos.append(p);
        e.remendos.append(
            {off_t(d.byteInicio), off_t(d.byteFim), silencio, p.exato ? d.quadrosFaltando : 0});
    }
    // Nor what follows the stream's end (its tags, anything after them).
    if (m.byteFim < tamanho)
        e.remendos.append({off_t(m.byteFim), off_t(tamanho), {}, 0});
}

} // namespace

QString TextoPosicao(double segundos)
{
    const auto s = std::llround(std::floor(segundos));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

std::int64_t TExame::atrasoDoSom() const
{
    const std::int64_t lame = atrasoDoEncoder >= 0 ? atrasoDoEncoder : kAtrasoLame;
    const std::int64_t descartado =
        aparado ? std::max<std::int64_t>(0, atrasoDoEncoder) + kAtrasoDecodificador : 0;
    return lame + kAtrasoDecodificador - descartado;
}

std::int64_t TExame::amostrasExatas() const
{
    for (const TPuloDecodificacao &p : danos)
        if (!p.exato)
            return std::min(p.amostra, amostras);
    return amostras;
}

TExame Examinar(TMpg123 &mpg, const QString &caminho, TProfundidade profundidade,
                TCacheDuracoes *cache)
{
    TExame e;
    std::int64_t tamanho = 0;
    {
        TLeitorBufferizado arquivo;
        if (!arquivo.abrir(caminho)) {
            e.motivo = motivoAbertura(errno);
            return e;
        }
        tamanho = arquivo.tamanho();
    }
    e.aberto = true;
    if (tamanho == 0) {
        e.motivo = QStringLiteral("arquivo vazio (0 bytes)");
        return e;
    }
    e.motivo = QStringLiteral("não é áudio MPEG");
    const auto inicio = mpeg::LerInicio(mpeg::CabecaDoArquivo(caminho));
    mpg123_handle *mh = mpg.get();
    long taxa = 0;
    int canais = 0, codificacao = 0;
    mpg123_frameinfo2 info{};
    // The decoder is given the stream alone, from its first frame: bytes
    // before it (a tag, or garbage with frames of their own) would otherwise
    // be decoded as audio that the length never counted.
    if (inicio && inicio->posicao > 0)
        e.remendos.append({0, off_t(inicio->posicao), {}, 0});
    if (!inicio || !mpg.abre(caminho, TMpg123::Leitor::Bufferizado, e.remendos) ||
        mpg123_getformat(mh, &taxa, &canais, &codificacao) != MPG123_OK ||
        mpg123_info2(mh, &info) != MPG123_OK || info.rate <= 0)
        return e;
    e.motivo.clear();
    e.legivel = true;
    e.taxa = int(info.rate);
    e.modo = info.mode;
    e.layer = info.layer;
    e.vbr = info.vbr != MPG123_CBR;

    // The Info frame's length stands only for a file of the size it declares.
    e.atrasoDoEncoder = mpg.atrasoDoEncoder();
    e.aparado = DeclaraQuadros(inicio);
    const bool comInfo = e.aparado;
    bool contar = !comInfo;
    if (comInfo) {
        e.amostras = mpg123_length(mh);
        const std::int64_t diferenca =
            diferencaDoDeclarado(inicio, info, double(e.amostras) / info.rate, tamanho);
        e.truncado = e.amostras < 0 || diferenca < 0;
        contar = e.truncado || diferenca > 0;
    }
    std::optional<std::int64_t> guardadas;
    if (profundidade == TProfundidade::Cabecalho && contar && cache)
        guardadas = cache->amostras(caminho);
    if (guardadas) {
        e.amostras = *guardadas;
    } else if (profundidade == TProfundidade::Quadros || contar) {
        aplicarMapa(e, mpeg::MapearQuadros(caminho), mpg, tamanho);
        if (e.legivel && cache && contar)
            cache->guardar(caminho, e.amostras);
    }
    if (!e.legivel)
        return e;
    if (info.vbr == MPG123_ABR)
        e.bitRate = int(info.abr_rate);
    else if (e.vbr)
        e.bitRate = e.amostras > 0
                        ? int(std::lround(double(tamanho) * 8 * e.taxa / double(e.amostras) / 1000))
                        : 0;
    else
        e.bitRate = info.bitrate;
    return e;
}

} // namespace gravacao
