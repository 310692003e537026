/*
 * Makes and reads back the recordings that the audio tests work on. gerarMp3 computes samples in
 * memory and pipes them to lame, decodificar reads a file to its end through TCanal, and
 * diferencaMaxima compares two runs of samples. The signal depends only on the arguments, so the
 * same call gives the encoder the same input each time.
 */
#include "SinalTeste.h"

#include "audio/TCanal.h"

#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace sinalteste {

QString caminhoLame()
{
    return QStringLiteral(ZELTA_ENCODER_LINK);
}

void gerarMp3(const QString &arquivo, double segundos, int taxa, int canais)
{
    const auto quadros = static_cast<std::size_t>(std::llround(segundos * taxa));
    std::vector<std::int16_t> pcm(quadros * canais);
    // A fixed seed, advanced by a linear congruential step whose unsigned overflow simply wraps
    // around.
    std::uint32_t ruido = 12345;
    for (std::size_t i = 0; i < quadros; ++i) {
        const double t = static_cast<double>(i) / taxa;
        const double freq = 300.0 + 40.0 * std::fmod(t, 60.0);
        for (int c = 0; c < canais; ++c) {
            ruido = ruido * 1664525u + 1013904223u;
            // The second channel sounds at 1.5 times the frequency, so swapped channels show. The
            // top 12 bits of the noise give -2048 to 2047, and with the amplitude of 9000 the sum
            // stays well within 16 bits.
            const double v = 9000.0 * std::sin(2 * M_PI * freq * t * (1 + 0.5 * c)) +
                             static_cast<double>(ruido >> 20) - 2048.0;
            pcm[i * canais + c] = static_cast<std::int16_t>(v);
        }
    }
    QProcess lame;
    lame.start(caminhoLame(),
               {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                QString::number(taxa), QStringLiteral("-m"),
                canais == 1 ? QStringLiteral("m") : QStringLiteral("j"), QStringLiteral("--cbr"),
                QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-"), arquivo});
    lame.write(reinterpret_cast<const char *>(pcm.data()),
               static_cast<qint64>(pcm.size() * sizeof(std::int16_t)));
    // Tells lame that its input ends once the pending samples are written; without it lame would
    // wait for more until the time limit below.
    lame.closeWriteChannel();
    if (!lame.waitForFinished(120000) || lame.exitCode() != 0)
        throw std::runtime_error("lame falhou: " + arquivo.toStdString());
}

std::vector<std::int16_t> decodificar(const QString &arquivo)
{
    auto canal = audio::TCanal::StreamCreateFile(arquivo);
    if (!canal)
        throw std::runtime_error("não abriu: " + arquivo.toStdString());
    std::vector<std::int16_t> tudo;
    std::vector<std::int16_t> bloco(20001 * 2);
    std::int64_t n;
    // GetData counts in bytes: 80004 fill the 40002 samples of the block, and n / 2 are the
    // samples received. A negative result ends the stream, while 0 would only ask again.
    while ((n = canal->GetData(bloco.data(), 80004)) >= 0)
        tudo.insert(tudo.end(), bloco.begin(), bloco.begin() + n / 2);
    return tudo;
}

int diferencaMaxima(const std::int16_t *a, const std::int16_t *b, std::size_t n)
{
    int maior = 0;
    for (std::size_t i = 0; i < n; ++i)
        maior = std::max(maior, std::abs(int(a[i]) - int(b[i])));
    return maior;
}

} // namespace sinalteste
