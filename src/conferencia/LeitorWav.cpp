#include "conferencia/LeitorWav.h"

#include <QtEndian>

#include <cstring>

namespace conferencia {

namespace {

constexpr quint16 FormatoPcm = 1;
constexpr quint16 FormatoFloat = 3;
constexpr quint16 FormatoExtensivel = 0xFFFE;

struct TFormato
{
    quint16 codigo = 0;
    quint16 canais = 0;
    quint32 taxa = 0;
    quint16 bits = 0;
};

// One sample of `bytes` bytes, little-endian, as -1..1.
float amostra(const uchar *p, const TFormato &f)
{
    if (f.codigo == FormatoFloat) {
        if (f.bits == 64) {
            double d;
            std::memcpy(&d, p, 8);
            return static_cast<float>(d);
        }
        float v;
        std::memcpy(&v, p, 4);
        return v;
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

bool formatoAceito(const TFormato &f)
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

std::optional<TPcmMono> LerWav(const QByteArray &arquivo)
{
    if (!EhWav(arquivo))
        return std::nullopt;
    const auto *base = reinterpret_cast<const uchar *>(arquivo.constData());
    const qsizetype total = arquivo.size();
    std::optional<TFormato> formato;
    qsizetype pos = 12;
    while (pos + 8 <= total) {
        const QByteArray id = arquivo.mid(pos, 4);
        const qsizetype tamanho = qFromLittleEndian<quint32>(base + pos + 4);
        const qsizetype dados = pos + 8;
        if (id == "fmt " && tamanho >= 16 && dados + tamanho <= total) {
            TFormato f;
            f.codigo = qFromLittleEndian<quint16>(base + dados);
            f.canais = qFromLittleEndian<quint16>(base + dados + 2);
            f.taxa = qFromLittleEndian<quint32>(base + dados + 4);
            f.bits = qFromLittleEndian<quint16>(base + dados + 14);
            // The extensible layout names the real coding in its sub-format's first two bytes.
            if (f.codigo == FormatoExtensivel && tamanho >= 26)
                f.codigo = qFromLittleEndian<quint16>(base + dados + 24);
            if (!formatoAceito(f))
                return std::nullopt;
            formato = f;
        } else if (id == "data" && formato) {
            // A recorder that was stopped may leave the size unwritten: take what is there.
            const qsizetype fim = std::min(total, dados + tamanho);
            const int bytes = formato->bits / 8;
            const int quadro = bytes * formato->canais;
            TPcmMono pcm;
            pcm.taxa = static_cast<int>(formato->taxa);
            pcm.amostras.reserve(static_cast<size_t>((fim - dados) / quadro));
            for (qsizetype p = dados; p + quadro <= fim; p += quadro) {
                float soma = 0;
                for (int c = 0; c < formato->canais; ++c)
                    soma += amostra(base + p + c * bytes, *formato);
                pcm.amostras.push_back(soma / formato->canais);
            }
            return pcm;
        }
        pos = dados + tamanho + (tamanho & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

} // namespace conferencia
