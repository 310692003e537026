// Grouping six 10-minute recordings into one hour: our generation (decode each
// recording and pipe it into one lame) against lame alone encoding the same
// PCM from a file, at the same priority.
//
//   bench_grouping [--work DIR] [--repeat N]

#include "audio/LinhaComando.h"
#include "audio/TCanal.h"
#include "common/TMemTable.h"
#include "common/TProcessoFilho.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/TabelaAgrupar.h"

#include "support/Mp3Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTaxa = 44100;
constexpr int kDuracao = 600;
constexpr int kGravacoes = 6;

// User plus system seconds. With RUSAGE_CHILDREN the system counts only children that have ended
// and been waited for, so a child still running adds nothing yet.
double cpu(int quem)
{
    rusage r{};
    getrusage(quem, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU seconds (this process and its children) of the best run: the
// CPU figure holds when other work shares the machine.
struct Medida
{
    // Larger than any real run, so that the first one always replaces it.
    double parede = 1e9;
    double cpu = 0;
};

// Keeps the run with the shortest wall time, together with the CPU time of that same run, which
// need not be the lowest: after runs of 5.0 s and 4.2 s, `m` describes the second. `f` must wait
// for its child processes before returning, or their CPU time would fall outside the difference.
void medir(Medida &m, const std::function<void()> &f)
{
    const double antes = cpu(RUSAGE_SELF) + cpu(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    f();
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (s < m.parede)
        m = {s, cpu(RUSAGE_SELF) + cpu(RUSAGE_CHILDREN) - antes};
}

// The recordings decoded back to back, as the encoder receives them.
void escreverPcm(const QStringList &gravacoes, const QString &destino)
{
    QFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + destino.toStdString());
    std::vector<char> bloco(80004);
    for (const QString &g : gravacoes) {
        // A new channel for each recording, all appended to the one file with nothing between
        // them. The loop ends when the channel is no longer active or GetData returns a negative
        // number; a count of zero writes nothing and goes on.
        auto canal = audio::TCanal::StreamCreateFile(g);
        std::int64_t n;
        while (canal->IsActive() && (n = canal->GetData(bloco.data(), 80004)) >= 0)
            saida.write(bloco.data(), n);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString trabalho = QDir::tempPath();
    int vezes = 3;
    const QStringList args = app.arguments();
    // An option is read only when a value follows it. A `--repeat` that is not a number converts
    // to 0 and is raised to 1, so each side runs at least once.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--work")
            trabalho = args[++i];
        else if (args[i] == "--repeat")
            vezes = std::max(1, args[++i].toInt());
    }
    const QString lame = QStringLiteral(ZELTA_ENCODER_LINK);
    // The folder is deleted at the end with all that was generated: the recordings, the PCM and
    // both encoded results.
    QTemporaryDir temp(trabalho + "/bench_grouping-XXXXXX");
    const QString origem = temp.filePath("origem"), destino = temp.filePath("destino");
    QDir().mkpath(origem);
    QDir().mkpath(destino);

    // Line buffering shows the progress at once even when the output goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("Writing %d recordings of %d s (%d Hz stereo, 128 kbit/s)...\n", kGravacoes,
                kDuracao, kTaxa);
    Mp3Fixture::Recording r;
    r.start = QDateTime(QDate(2023, 5, 12), QTime(8, 0), Qt::UTC);
    r.seconds = kDuracao;
    r.layout = Mp3Fixture::Layout::Minutes25;
    const QStringList gravacoes = Mp3Fixture(origem).writeSeries(r, kGravacoes);

    // The table that the grouping works from, one row for each recording in order of time. The
    // rows carry the bare file name, since the folder is passed to GerarAgrupamento separately.
    TMemTable tabela(agrupar::CamposAgrupar());
    for (const QString &g : gravacoes) {
        const int l = tabela.append();
        tabela.setValor(l, agrupar::ARQUIVO_CERTO, QFileInfo(g).fileName());
        tabela.setValor(l, agrupar::SAMPLERATE, QString::number(kTaxa));
        tabela.setValor(l, agrupar::BITRARE, QStringLiteral("128"));
        tabela.setValor(l, agrupar::DURACAO, QString::number(kDuracao));
    }
    // Decoded once, before the timing, so that lame alone pays only for reading the file and
    // encoding.
    const QString pcm = temp.filePath("hora.pcm");
    escreverPcm(gravacoes, pcm);
    QStringList argsLame = DividirLinhaComando(MontaLinhaComandoEncoder(
        lame, QDir(destino).filePath("lame.mp3"), QString(), QString::number(kTaxa), "128"));
    // The command built for the program has "-" where lame reads its standard input. Putting the
    // PCM file there keeps the other arguments the same for both sides.
    argsLame.replace(argsLame.indexOf("-"), pcm);
    // Taken in turns, so that both see the same load of the machine.
    agrupar::TResultadoAgrupamento resultado;
    // The result is overwritten at each turn, so the length check at the end looks at the last
    // grouping.
    Medida nosso, soLame;
    for (int i = 0; i < vezes; ++i) {
        medir(nosso, [&] {
            resultado = agrupar::GerarAgrupamento(
                tabela, {origem, destino, lame, 1}, [](const QString &) {},
                [] { QCoreApplication::processEvents(); });
        });
        medir(soLame, [&] {
            TProcessoFilho p;
            TProcessoFilho::Opcoes o;
            o.reducaoPrioridade = 10; // as the program's encoder runs
            p.iniciar(argsLame, o, nullptr);
            p.terminar();
        });
    }

    // Six recordings of 600 s, 3,600 s of audio: a run of 36 s prints as 100x real time.
    const double hora = kGravacoes * kDuracao;
    std::printf("\nSeconds to group one hour (best of %d):\n", vezes);
    const auto linha = [&](const char *quem, const Medida &m) {
        std::printf("  %-10s %7.2f s wall  %6.1fx real time  %7.2f s CPU\n", quem, m.parede,
                    hora / m.parede, m.cpu);
    };
    linha("ours", nosso);
    linha("lame alone", soLame);
    // Above 1, our generation takes longer than lame alone; 1.050 means 5% more.
    std::printf("  ours / lame alone = %.3f wall, %.3f CPU\n", nosso.parede / soLame.parede,
                nosso.cpu / soLame.cpu);

    // Compares the decoded length of the hour with the sum of its recordings. A positive
    // difference means that the output is longer, a negative one that samples are missing.
    std::int64_t soma = 0;
    for (const QString &g : gravacoes)
        soma += Mp3Fixture::decodedLength(g);
    if (resultado.arquivos.size() == 1) {
        const std::int64_t n = Mp3Fixture::decodedLength(resultado.arquivos[0]);
        std::printf("\nOutput: %lld samples, recordings %lld (difference %lld)\n", (long long)n,
                    (long long)soma, (long long)(n - soma));
    } else {
        std::printf("\nOutput: %lld files, expected one\n", (long long)resultado.arquivos.size());
    }
    return 0;
}
