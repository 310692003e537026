#include "conferencia/LeitorWav.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace conferencia {

namespace {

constexpr quint16 FormatoPcm = 1;
constexpr quint16 FormatoFloat = 3;
constexpr quint16 FormatoExtensivel = 0xFFFE;
// Chunks passed over before the samples: a real file has a handful.
constexpr int kPartesMaximas = 1000;

// One sample of `bytes` bytes, little-endian, as -1..1. A float that is not
// a number (any bit pattern can be) is silence, never a NaN in the mix; one
// beyond full scale is clipped to it, as the air clips it (a 3e38 would
// overflow the filters' sums to infinity).
float amostra(const uchar *p, const TFormatoWav &f)
{
    if (f.codigo == FormatoFloat) {
        float v;
        if (f.bits == 64) {
            double d;
            std::memcpy(&d, p, 8);
            // Beyond a float's range (a NaN too) the cast itself is undefined.
            v = std::abs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : 0.0f;
        } else {
            std::memcpy(&v, p, 4);
        }
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (f.bits) {
    case 8:
        return (p[0] - 128) / 128.0f; // 8-bit WAV is unsigned
    case 16:
        return qFromLittleEndian<qint16>(p) / 32768.0f;
    case 24: {
        const qint32 v = qint32(quint32(p[0]) << 8 | quint32(p[1]) << 16 | quint32(p[2]) << 24);
        return static_cast<float>(v / 2147483648.0);
    }
    default:
        return static_cast<float>(qFromLittleEndian<qint32>(p) / 2147483648.0);
    }
}

bool formatoAceito(const TFormatoWav &f)
{
    if (f.canais == 0 || f.taxa == 0)
        return false;
    if (f.codigo == FormatoPcm)
        return f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    return f.codigo == FormatoFloat && (f.bits == 32 || f.bits == 64);
}

} // namespace

bool EhWav(const QByteArray &inicio)
{
    return inicio.size() >= 12 && inicio.startsWith("RIFF") && inicio.mid(8, 4) == "WAVE";
}

std::optional<TFormatoWav> LerFormatoWav(QIODevice &arquivo, QString *motivo)
{
    const auto recusa = [&](const QString &texto) {
        if (motivo)
            *motivo = texto;
        return std::nullopt;
    };
    if (!arquivo.seek(0) || !EhWav(arquivo.read(12)))
        return recusa(QStringLiteral("não é um arquivo WAV"));
    const qint64 total = arquivo.size();
    std::optional<TFormatoWav> formato;
    qint64 pos = 12;
    for (int parte = 0; parte < kPartesMaximas && pos + 8 <= total; ++parte) {
        if (!arquivo.seek(pos))
            break;
        const QByteArray cabeca = arquivo.read(8);
        if (cabeca.size() < 8)
            break;
        const QByteArray id = cabeca.left(4);
        const auto *base = reinterpret_cast<const uchar *>(cabeca.constData());
        const qint64 tamanho = qFromLittleEndian<quint32>(base + 4);
        const qint64 dados = pos + 8;
        if (id == "fmt " && tamanho >= 16 && dados + tamanho <= total) {
            const QByteArray fmt = arquivo.read(std::min<qint64>(tamanho, 26));
            if (fmt.size() < 16)
                break;
            const auto *f = reinterpret_cast<const uchar *>(fmt.constData());
            TFormatoWav lido;
            lido.codigo = qFromLittleEndian<quint16>(f);
            lido.canais = qFromLittleEndian<quint16>(f + 2);
            lido.taxa = qFromLittleEndian<quint32>(f + 4);
            lido.bits = qFromLittleEndian<quint16>(f + 14);
            // The extensible layout names the real coding in its sub-format's first two bytes.
            if (lido.codigo == FormatoExtensivel && fmt.size() >= 26)
                lido.codigo = qFromLittleEndian<quint16>(f + 24);
            if (!formatoAceito(lido))
                return recusa(QStringLiteral("WAV de codificação não aceita (formato %1, %2 bits)")
                                  .arg(lido.codigo)
                                  .arg(lido.bits));
            formato = lido;
        } else if (id == "data" && formato) {
            // A recorder that was stopped may leave the size unwritten: take what is there.
            formato->inicioDados = dados;
            formato->bytesDados = std::min(total, dados + tamanho) - dados;
            if (!arquivo.seek(dados))
                break;
            return formato;
        }
        pos = dados + tamanho + (tamanho & 1); // chunks are padded to even sizes
    }
    return recusa(QStringLiteral("WAV sem dados de áudio"));
}

qint64 LerQuadrosWav(QIODevice &arquivo, const TFormatoWav &formato, float *mono, qint64 quadros)
{
    const int quadro = formato.bytesPorQuadro();
    const int bytes = formato.bits / 8;
    // A header may claim thousands of channels: the block never outgrows
    // what the file has left.
    const qint64 restantes = arquivo.bytesAvailable() / quadro;
    const qint64 pedidos = std::min({quadros, QuadrosPorBloco, restantes});
    if (pedidos <= 0)
        return 0;
    std::vector<char> bloco(static_cast<size_t>(pedidos * quadro));
    const qint64 lidos = arquivo.read(bloco.data(), qint64(bloco.size()));
    if (lidos <= 0)
        return 0;
    const qint64 inteiros = lidos / quadro;
    const auto *p = reinterpret_cast<const uchar *>(bloco.data());
    for (qint64 i = 0; i < inteiros; ++i, p += quadro) {
        float soma = 0;
        for (int c = 0; c < formato.canais; ++c)
            soma += amostra(p + c * bytes, formato);
        mono[i] = soma / formato.canais;
    }
    return inteiros;
}

std::optional<TPcmMono> LerWav(const QByteArray &arquivo)
{
    QBuffer buffer;
    buffer.setData(arquivo);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto formato = LerFormatoWav(buffer);
    if (!formato)
        return std::nullopt;
    TPcmMono pcm;
    pcm.taxa = static_cast<int>(formato->taxa);
    pcm.amostras.resize(static_cast<size_t>(formato->quadros()));
    qint64 feitos = 0;
    while (feitos < formato->quadros()) {
        const qint64 n = LerQuadrosWav(buffer, *formato, pcm.amostras.data() + feitos,
                                       std::min(QuadrosPorBloco, formato->quadros() - feitos));
        if (n == 0)
            break;
        feitos += n;
    }
    pcm.amostras.resize(static_cast<size_t>(feitos));
    return pcm;
}

} // namespace conferencia
