/*
 * Generates the audio the spot tests work on and keeps finished results in a fixture cache.
 * Samples live in memory as mono floats at Taxa and pass to sox and lame through headerless files
 * in temporary folders. Spots are made or transformed first, then written as material files or
 * mixed into a long stretch of air that is processed as a whole and cut into recordings. Random
 * parts use fixed seeds, and cache keys are built from the inputs, so a changed recipe needs a
 * changed key as well.
 */
#include "support/ArProcessado.h"

#include "archive/NomeGravacao.h"
#include "support/CacheFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

// The tool's path; throws when it is not installed. Asked also before a kept
// fixture is used, so that a machine without the tools fails the same way
// with a warm cache as with a cold one.
QString localiza(const QString &programa)
{
    const QString caminho = QStandardPaths::findExecutable(programa);
    if (caminho.isEmpty())
        throw std::runtime_error(("ArProcessado: " + programa + " not found").toStdString());
    return caminho;
}

// Runs a program to its end and throws, with its error output in the message, if it does not
// start, crashes, returns non-zero or takes over five minutes. Arguments go in as a list without a
// shell, so spaces in texts and paths need no quoting.
void executa(const QString &programa, const QStringList &args, const QByteArray &entrada = {})
{
    const QString caminho = localiza(programa);
    QProcess p;
    p.start(caminho, args);
    if (!entrada.isEmpty()) {
        p.write(entrada);
        // Closing the channel gives the program its end of input; one that reads to the end would
        // otherwise wait.
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("ArProcessado: " + programa + " " + args.join(' ') + ": " +
                                  QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
}

// sox options for one headerless float file. They apply only to the file name that comes next, so
// callers repeat them before each input and output.
QStringList raw(int canais = 1)
{
    return {"-t", "f32", "-r", QString::number(ArProcessado::Taxa), "-c", QString::number(canais)};
}

std::vector<float> leF32(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("ArProcessado: cannot read " + caminho).toStdString());
    const QByteArray b = f.readAll();
    // The division drops a trailing fragment shorter than one float.
    std::vector<float> v(size_t(b.size()) / sizeof(float));
    std::memcpy(v.data(), b.constData(), v.size() * sizeof(float));
    return v;
}

void gravaF32(const QString &caminho, const float *dados, size_t n)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char *>(dados), qint64(n * sizeof(float))) !=
            qint64(n * sizeof(float)))
        throw std::runtime_error(("ArProcessado: cannot write " + caminho).toStdString());
}

// A spot's samples as bytes, to name what a fixture is made from.
QByteArrayView amostras(const ArProcessado::Spot &spot)
{
    // The view does not own these bytes, so the spot must outlive it.
    return {reinterpret_cast<const char *>(spot.amostras.data()),
            qsizetype(spot.amostras.size() * sizeof(float))};
}

QString preparaDestino(const QString &pasta, const QString &relativo)
{
    const QString caminho = QDir(pasta).filePath(relativo);
    QDir().mkpath(QFileInfo(caminho).path());
    return caminho;
}

} // namespace

ArProcessado::ArProcessado(QString pasta) : m_pasta(std::move(pasta)) {}

QString ArProcessado::pastaGravacoes() const
{
    return QDir(m_pasta).filePath("Gravacoes");
}

ArProcessado::Spot ArProcessado::spot(const QString &texto, double tomHz) const
{
    // espeak-ng and sox take a while and every test process wants its spots.
    localiza("espeak-ng");
    localiza("sox");
    // 17 significant digits give each double its own text, so two close frequencies never share a
    // fixture.
    const QString noCache =
        cachefixtures::Caminho("spot|" + texto.toUtf8() + '|' + QByteArray::number(tomHz, 'g', 17));
    QTemporaryDir tmp;
    const QString saida = tmp.filePath("spot.f32");
    cachefixtures::Obter(noCache, saida, [&] {
        const QString fala = tmp.filePath("fala.wav");
        executa("espeak-ng", {"-v", "pt-br", "-s", "160", "-w", fala, texto});
        const QString tom = QString::number(tomHz);
        // A ratio of 1.5 is a fifth: 880 Hz gives 1320 Hz.
        const QString quinta = QString::number(tomHz * 1.5);
        // tone, speech, tone: sox joins its inputs one after the other.
        executa("sox", QStringList{"-n"} + raw() +
                           QStringList{tmp.filePath("a.f32"), "synth", "0.6", "sine", tom, "fade",
                                       "0.02", "0.6", "0.05"});
        executa("sox", QStringList{"-n"} + raw() +
                           QStringList{tmp.filePath("b.f32"), "synth", "0.8", "sine", quinta,
                                       "sine", tom, "fade", "0.02", "0.8", "0.1"});
        // Brings the speech to the tones' rate and channel count, which joining headerless files
        // requires, and sets its peak to -3 dB.
        executa("sox",
                QStringList{fala} + raw() + QStringList{tmp.filePath("fala.f32"), "norm", "-3"});
        executa("sox", raw() + QStringList{tmp.filePath("a.f32")} + raw() +
                           QStringList{tmp.filePath("fala.f32")} + raw() +
                           QStringList{tmp.filePath("b.f32")} + raw() + QStringList{saida});
    });
    return Spot{leF32(saida)};
}

ArProcessado::Spot ArProcessado::transforma(const Spot &spot, const QStringList &efeitos) const
{
    localiza("sox");
    // A spot carries no name, so the hash of its samples stands for it in the key, next to the
    // effects.
    const QString noCache = cachefixtures::Caminho(
        "transforma|" + efeitos.join(' ').toUtf8() + '|' +
        QCryptographicHash::hash(amostras(spot), QCryptographicHash::Sha256).toHex());
    QTemporaryDir tmp;
    const QString saida = tmp.filePath("s.f32");
    cachefixtures::Obter(noCache, saida, [&] {
        gravaF32(tmp.filePath("e.f32"), spot.amostras.data(), spot.amostras.size());
        executa("sox",
                raw() + QStringList{tmp.filePath("e.f32")} + raw() + QStringList{saida} + efeitos);
    });
    return Spot{leF32(saida)};
}

ArProcessado::Spot ArProcessado::leito(double segundos) const
{
    // The fixed seed gives the same bed on each call with the same length.
    std::mt19937 gerador(20261215);
    std::uniform_int_distribution<int> nota(0, 24);
    Spot s;
    s.amostras.resize(size_t(segundos * Taxa));
    std::array<double, 3> freq{};
    for (size_t i = 0; i < s.amostras.size(); ++i) {
        // True at i = 0 too, so the frequencies are set before their first use; after that, every
        // 22,050 samples.
        if (i % (Taxa / 2) == 0)
            for (double &f : freq)
                f = 110.0 * std::pow(2.0, nota(gerador) / 12.0);
        const double t = double(i) / Taxa;
        const double fase = double(i % (Taxa / 2)) / (Taxa / 2);
        double v = 0;
        for (const double f : freq)
            v += std::sin(2 * std::numbers::pi * f * t) +
                 0.3 * std::sin(4 * std::numbers::pi * f * t);
        // Each chord fades from full level to 0.4 over its half second. Three notes of at most 1.3
        // each, times 0.2, stay below 0.78, inside the -1..1 range.
        s.amostras[i] = float(0.2 * v * (1.0 - 0.6 * fase));
    }
    return s;
}

double ArProcessado::rms(const Spot &spot)
{
    double soma = 0;
    for (const float v : spot.amostras)
        soma += double(v) * v;
    // An empty spot gives 0 instead of dividing by zero.
    return spot.amostras.empty() ? 0.0 : std::sqrt(soma / double(spot.amostras.size()));
}

ArProcessado::Spot ArProcessado::comAndamento(const Spot &spot, double fator, bool tomMantido) const
{
    // Four decimals reach sox, so 1.03 goes in as 1.0300 and a finer difference is lost. A factor
    // of 1.25 turns 10 seconds into 8.
    const QString f = QString::number(fator, 'f', 4);
    return transforma(spot, tomMantido ? QStringList{"tempo", "-s", f}
                                       : QStringList{"speed", f, "rate", QString::number(Taxa)});
}

QString ArProcessado::gravaMaterialWav(const Spot &spot, const QString &relativo) const
{
    QTemporaryDir tmp;
    const QString f32 = tmp.filePath("m.f32");
    gravaF32(f32, spot.amostras.data(), spot.amostras.size());
    const QString caminho = preparaDestino(m_pasta, relativo);
    executa("sox",
            raw() + QStringList{f32, "-t", "wav", "-b", "16", "-e", "signed-integer", caminho});
    return caminho;
}

QString ArProcessado::gravaMaterialMp3(const Spot &spot, const QString &relativo) const
{
    const QString caminho = preparaDestino(m_pasta, relativo);
    localiza("sox");
    localiza("lame");
    // The key leaves out the file name, so the same spot saved under two names shares one
    // encoding.
    const QString noCache = cachefixtures::Caminho(
        "material-mp3|" +
        QCryptographicHash::hash(amostras(spot), QCryptographicHash::Sha256).toHex());
    cachefixtures::Obter(noCache, caminho, [&] {
        QTemporaryDir tmp;
        // A second ArProcessado on the temporary folder keeps the intermediate WAV out of the
        // materials.
        const QString wav = ArProcessado(tmp.path()).gravaMaterialWav(spot, "m.wav");
        executa("lame", {"--quiet", "-b", "192", wav, caminho});
    });
    return caminho;
}

// Names the recordings, tries the cache, and only if one is missing builds the whole air,
// processes it and cuts it up. The names come back in time order, relative to pastaGravacoes().
QStringList ArProcessado::gravaAr(const QDateTime &inicio, int minutos, int minutosGravacao,
                                  const QList<Insercao> &insercoes, const CadeiaAr &cadeia) const
{
    // The recordings are a function of these inputs alone.
    QCryptographicHash entradas(QCryptographicHash::Sha256);
    entradas.addData(QStringLiteral("ar|%1|%2|%3")
                         .arg(inicio.toString(Qt::ISODateWithMs))
                         .arg(minutos)
                         .arg(minutosGravacao)
                         .toUtf8());
    for (const Insercao &ins : insercoes) {
        entradas.addData(QByteArray::number(ins.segundo, 'g', 17) + '|' +
                         QByteArray::number(ins.ganho, 'g', 17) + '|');
        entradas.addData(amostras(ins.spot));
    }
    // The default chain adds nothing: the fixtures kept before it stay valid.
    const CadeiaAr padrao;
    // A new field in CadeiaAr has to be added both to this comparison and to the hashed text, or
    // two different chains would share recordings.
    if (cadeia.ruido != padrao.ruido || cadeia.efeitos != padrao.efeitos ||
        cadeia.kbps != padrao.kbps || cadeia.taxa != padrao.taxa || cadeia.canais != padrao.canais)
        entradas.addData(QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(cadeia.ruido, 0, 'g', 17)
                             .arg(cadeia.efeitos.join(' '))
                             .arg(cadeia.kbps)
                             .arg(cadeia.taxa)
                             .arg(cadeia.canais)
                             .toUtf8());
    const QByteArray chave = entradas.result().toHex();
    const int porGravacao = minutosGravacao * 60;
    QStringList nomes;
    // 20 minutes in recordings of 10 gives s = 0 and 600, so two names. minutosGravacao must be
    // above zero, since the loop advances by it.
    for (int s = 0; s < minutos * 60; s += porGravacao) {
        const QDateTime de = inicio.addSecs(s);
        nomes << NomeGravacao(de, de.addSecs(porGravacao), TLayoutNome::Segundos29);
    }
    localiza("sox");
    localiza("lame");
    QDir().mkpath(pastaGravacoes());
    const auto noCache = [&](const QString &nome) {
        return cachefixtures::Caminho(chave + '|' + nome.toUtf8());
    };
    const auto copiadas = [&] {
        // Stops at the first recording not in the cache. Those copied before it are simply made
        // again below, because the set is used only when complete.
        return std::all_of(nomes.begin(), nomes.end(), [&](const QString &nome) {
            return cachefixtures::Copiar(noCache(nome), QDir(pastaGravacoes()).filePath(nome));
        });
    };
    if (copiadas())
        return nomes;
    // One key for the whole set, held until the function returns, so processes wanting the same
    // air take turns instead of all building it.
    const cachefixtures::TVez vez(noCache(QString()));
    if (copiadas()) // made by another process while this one waited
        return nomes;

    // Widened before multiplying. 20 minutes are 52,920,000 samples, about 212 MB as floats.
    const size_t total = size_t(minutos) * 60 * Taxa;
    std::vector<float> ar(total);
    // The bed: soft pink-ish noise under a slowly swelling chord.
    std::mt19937 gerador(20260301);
    std::normal_distribution<float> ruido(0.0f, 1.0f);
    float filtrado = 0;
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / Taxa;
        // A one-pole low-pass: each sample keeps 97% of the previous value, which takes the hiss
        // out of the white noise.
        filtrado = 0.97f * filtrado + 0.03f * ruido(gerador);
        const double onda = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / 7.0);
        double acorde = 0;
        for (const double f : {196.0, 246.9, 293.7})
            acorde += std::sin(2 * std::numbers::pi * f * t);
        ar[i] = float(0.08 * filtrado + 0.04 * onda * acorde);
    }
    for (const Insercao &ins : insercoes) {
        // Rounded to the nearest sample: second 125.25 starts at sample 5,523,525.
        const auto desde = size_t(std::llround(ins.segundo * Taxa));
        // The air under a spot is halved before the spot is added, so where two insertions overlap
        // the later one also halves the earlier. A spot running past the end of the air is cut
        // there.
        for (size_t k = 0; k < ins.spot.amostras.size() && desde + k < total; ++k)
            ar[desde + k] = 0.5f * ar[desde + k] + float(ins.ganho) * ins.spot.amostras[k];
    }
    std::normal_distribution<float> branco(0.0f, float(cadeia.ruido));
    // Drawn after the bed from the same generator, so air with and without noise differs by the
    // noise alone. With a mean of 0, the standard deviation is the RMS asked for.
    if (cadeia.ruido > 0)
        for (float &v : ar)
            v += branco(gerador);

    // The air chain: compressor, equaliser, limiter to -1 dB. No look-ahead,
    // so the chain moves nothing in time.
    QTemporaryDir tmp;
    const QString cru = tmp.filePath("ar.f32");
    const QString processado = tmp.filePath("proc.f32");
    gravaF32(cru, ar.data(), ar.size());
    // The compressor's points are pairs of input and output level: -30 dB comes out at -12 and 0
    // at -3, before the gain of -2. Processing the air in one piece lets the compressor run on
    // across the cuts and gives all recordings the same final gain. The caller's effects come
    // after that gain, so they can push the level past -1 dB.
    executa("sox",
            raw() + QStringList{cru} + raw() +
                QStringList{processado, "compand", "0.005,0.15", "6:-60,-50,-30,-12,-10,-6,0,-3",
                            "-2", "-90", "equalizer", "120", "1q", "+5", "equalizer", "3500",
                            "1.2q", "-4", "highpass", "50", "gain", "-n", "-1"} +
                cadeia.efeitos);

    for (int i = 0; i < nomes.size(); ++i) {
        const int s = i * porGravacao;
        const QString &nome = nomes[i];
        const QString wav = tmp.filePath("g.wav");
        // Positions are in samples, so neighbouring recordings meet without gap or overlap: the
        // second of 10 minutes starts at 26,460,000. They count at Taxa, which is why the rate
        // change must come after trim.
        executa("sox",
                raw() +
                    QStringList{processado, "-b", "16", "-e", "signed-integer", wav, "channels",
                                QString::number(cadeia.canais), "trim",
                                QString::number(qint64(s) * Taxa) + "s",
                                QString::number(qint64(porGravacao) * Taxa) + "s"} +
                    (cadeia.taxa == Taxa ? QStringList()
                                         : QStringList{"rate", QString::number(cadeia.taxa)}));
        const QString gravacao = QDir(pastaGravacoes()).filePath(nome);
        executa("lame", {"--quiet", "--cbr", "-b", QString::number(cadeia.kbps), wav, gravacao});
        // Reached only when lame succeeded, since executa throws otherwise; a failed encoding is
        // never kept.
        cachefixtures::Guardar(gravacao, noCache(nome));
    }
    return nomes;
}
