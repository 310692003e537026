// Costs of the recording archive: listing one day and locating one airing in
// a folder of 100,000 recordings, and reading 150 real headers.
#include "archive/BuscaGravacao.h"
#include "archive/ListaGravacoes.h"
#include "archive/NomeGravacao.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "common/Mpg123.h"
#include "support/Mp3Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median of `repeticoes` runs, in microseconds.
double mediana(int repeticoes, const std::function<void()> &f)
{
    std::vector<double> tempos;
    for (int i = 0; i < repeticoes; ++i) {
        const auto t0 = Clock::now();
        f();
        tempos.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(tempos.begin(), tempos.end());
    // With an even count this takes the upper of the two middle values: 200 runs read index 100,
    // the 101st smallest, while 5 runs read index 2, the true middle. `repeticoes` must be at
    // least 1, since an empty vector has no element to return.
    return tempos[tempos.size() / 2];
}

// 10-minute recordings back to back, both layouts mixed, from 1 Jan 2015.
QDate criaPasta(const QString &pasta, int quantos)
{
    // UTC keeps every step at exactly 600 s on the clock, with no daylight saving jump to repeat
    // or skip names.
    QDateTime t(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < quantos; ++i) {
        const QDateTime fim = t.addSecs(600);
        // The temporary QFile leaves an empty file and closes it at the end of the statement, so
        // handles do not pile up. Only the names matter for listing and locating.
        QFile(pasta + '/' +
              NomeGravacao(t, fim, i % 2 ? TLayoutNome::Minutos25 : TLayoutNome::Segundos29))
            .open(QIODevice::WriteOnly);
        t = fim;
    }
    // Here `t` is the end of the last recording. 100,000 files of 600 s span 694.4 days and end on
    // 25 Nov 2016, so the result is 17 Aug 2016, a day with all its 144 recordings. Under 14,400
    // files the date would fall before the first one.
    return t.date().addDays(-100);
}

void listagemELocalizacao()
{
    constexpr int kArquivos = 100000;
    QTemporaryDir dir;
    const auto t0 = Clock::now();
    const QDate dia = criaPasta(dir.path(), kArquivos);
    std::printf("folder of %d names created in %.1f s\n", kArquivos,
                std::chrono::duration<double>(Clock::now() - t0).count());

    const QString mascara = MascaraDia(dia);
    const TPastaGravacoes pasta(dir.path());
    std::unique_ptr<TIndicePasta> indice;
    // Each run replaces the index, so from the second run on the time includes destroying the
    // previous one. The last index stays alive for the measurements below.
    const double tIndice = mediana(5, [&] { indice = std::make_unique<TIndicePasta>(dir.path()); });
    const double tFresca = mediana(5, [&] { pasta.lista(mascara); });
    const double tDiaIndice = mediana(200, [&] { indice->lista(mascara); });
    // The mask is built inside the timed call, so its string work counts in the figure. For 17 Aug
    // 2016 it is "*17081614*.mp3".
    const double tHora =
        mediana(20, [&] { indice->lista("*" + dia.toString("ddMMyy") + "14*.mp3"); });
    std::printf("day listing (%lld names), fresh enumeration:   %10.1f us\n",
                static_cast<long long>(pasta.lista(mascara).size()), tFresca);
    std::printf("folder index, taken once per search:          %10.1f us\n", tIndice);
    std::printf("day listing from the index:                   %10.1f us\n", tDiaIndice);
    std::printf("hour mask \"*ddmmyyhh*.mp3\" from the index:    %10.1f us\n", tHora);

    // Recordings start on every tenth minute, so 14:05:00 falls in the middle of the one from
    // 14:00 to 14:10.
    const TAiring airing{mascara, "14:05:00", 30, "S", 1, 2, {}};
    auto localiza = [&](const TFonteGravacoes &fonte) {
        // A new state for each call keeps one run from finding the answer left by the run before.
        TLocalizacao estado;
        BuscaArquivosGravadosNaVedirud(estado, fonte, airing, {});
        if (estado.ArquivoCerto.isEmpty())
            std::printf("  (airing not located!)\n");
    };
    std::printf("locating one airing, index:                   %10.1f us\n",
                mediana(200, [&] { localiza(*indice); }));
    std::printf("locating one airing, fresh enumerations:      %10.1f us\n",
                mediana(5, [&] { localiza(pasta); }));
}

// Length the library guesses from the size and the first frame, against
// the frames counted.
void estimativaPrimeiroQuadro(const QString &semTag)
{
    TMpg123 mh;
    long rate = 0;
    int canais = 0, cod = 0;
    // Asking for the format makes libmpg123 read up to the first frame, which supplies the rate
    // used as divisor below and the basis for the guessed length.
    if (!mh.abre(semTag) || mpg123_getformat(mh.get(), &rate, &canais, &cod) != MPG123_OK)
        return;
    const double estimada = double(mpg123_length(mh.get())) / rate;
    // The scan walks the whole file, after which the same length call gives the counted samples.
    // The estimate must therefore be taken before it.
    mpg123_scan(mh.get());
    const double contada = double(mpg123_length(mh.get())) / rate;
    std::printf("no Info frame, 10 min: first-frame estimate %.3f s, frames counted %.3f s (off by "
                "%.3f s)\n",
                estimada, contada, estimada - contada);
}

void cabecalhos()
{
    constexpr int kCabecalhos = 150;
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    const QDateTime inicio(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);
    const auto t0 = Clock::now();
    const QString comTag = fx.write({.start = inicio, .seconds = 600, .name = "com-tag.mp3"});
    const QString semTag =
        fx.write({.start = inicio, .seconds = 600, .name = "sem-tag.mp3", .infoTag = false});
    std::printf("two 10-minute recordings encoded in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - t0).count());

    QStringList nomes;
    for (int i = 0; i < kCabecalhos; ++i) {
        // Names run back to back from 14:00, so the 150 of them cover 25 hours and end at 15:00
        // the next day.
        const QString nome = NomeGravacao(inicio.addSecs(600 * i), inicio.addSecs(600 * (i + 1)),
                                          TLayoutNome::Segundos29);
        nomes << nome;
    }

    TMPEGaudio leitor;
    for (const bool tag : {true, false}) {
        const QString modelo = tag ? comTag : semTag;
        for (const QString &nome : nomes) {
            // QFile::copy does not overwrite. Without the removal, the second pass would measure
            // the copies with the Info frame again.
            QFile::remove(dir.filePath(nome));
            QFile::copy(modelo, dir.filePath(nome));
        }
        const double total = mediana(5, [&] {
            for (const QString &nome : nomes)
                LerInformacoesDoArquivo(leitor, dir.path(), nome);
        });
        // `total` is in microseconds for all the headers, hence the division by 1000 for
        // milliseconds. The duration comes from one more read, outside the timing.
        std::printf("%d headers %s: %8.1f ms, %6.3f ms per header (duration %.0f s)\n", kCabecalhos,
                    tag ? "with Info frame   " : "without (scanned)", total / 1000,
                    total / 1000 / kCabecalhos,
                    LerInformacoesDoArquivo(leitor, dir.path(), nomes[0]).Duracao);
    }
    // The model itself is still in the folder, because the loop removes only the generated names.
    estimativaPrimeiroQuadro(semTag);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they come, also in a pipe
    listagemELocalizacao();
    cabecalhos();
    return 0;
}
