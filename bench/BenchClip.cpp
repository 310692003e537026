// One 20-minute audit clip cut from three 10-minute recordings, three ways in
// one run: our pipeline (decode, exact cut, pipe into lame) as the audit runs
// it, with its proof (PDF, page, CSV, signed SHA-256 list) and without it
// (--no-report); lame alone
// encoding the same PCM from a file; ffmpeg cutting and encoding the same
// window (when given its path). Also: exact seeks deep into a recording
// through our buffered reader and through libmpg123's default one.
// --parallel: four such clips with one encoder at a time against two at once.
// --memory N: the peak memory of an audit of N two-minute clips, two at once
// (run it for a few N: the figure must not grow with N).
//
//   bench_clip [--ffmpeg /usr/bin/ffmpeg] [--work DIR] [--repeat N] [--seeks-only]
//              [--parallel] [--memory N]

#include "audio/LinhaComando.h"
#include "audio/TCanal.h"
#include "audio/TEncoder.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "auditoria/TAuditoria.h"
#include "common/TProcessoFilho.h"

#include "support/Mp3Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTaxa = 44100;
constexpr int kDuracao = 600; // each recording
constexpr int kPosicao = 300; // the airing, inside the covering recording
constexpr int kAntes = 600, kDepois = 600;
constexpr std::int64_t kJanela = std::int64_t(kAntes + kDepois) * kTaxa; // sample frames

struct Medida
{
    double parede = 1e9;  // seconds, best of the runs
    double cpuFilhos = 0; // seconds of the child processes in that run
    double cpuNosso = 0;  // seconds of this process in that run
};

double cpu(int quem)
{
    rusage r{};
    getrusage(quem, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Runs the contenders in turns (one of each per round, so that a change in
// the machine's load falls on all of them) and keeps each one's best round.
std::vector<Medida> medir(int rodadas, const std::vector<std::function<void()>> &concorrentes)
{
    std::vector<Medida> melhores(concorrentes.size());
    for (int i = 0; i < rodadas; ++i) {
        for (std::size_t c = 0; c < concorrentes.size(); ++c) {
            const double filhos0 = cpu(RUSAGE_CHILDREN), nosso0 = cpu(RUSAGE_SELF);
            QElapsedTimer t;
            t.start();
            concorrentes[c]();
            const double s = double(t.nsecsElapsed()) / 1e9;
            if (s < melhores[c].parede)
                melhores[c] = {s, cpu(RUSAGE_CHILDREN) - filhos0, cpu(RUSAGE_SELF) - nosso0};
        }
    }
    return melhores;
}

// Length error (samples) of a clip against the window, and how far off the
// time heard 1 s into it and 1 s before its end is.
void janelaDe(const char *quem, const QString &clipe, double inicioEsperado)
{
    if (!QFile::exists(clipe)) {
        std::printf("  %-12s no clip written\n", quem);
        return;
    }
    const std::int64_t n = Mp3Fixture::decodedLength(clipe);
    const auto desvio = [&](std::int64_t offset) {
        const auto t = Mp3Fixture::timeCodeAt(clipe, offset);
        return t ? QStringLiteral("%1 ms").arg(
                       1000.0 * (*t - inicioEsperado - double(offset) / kTaxa), 0, 'f', 2)
                 : QStringLiteral("unreadable");
    };
    std::printf("  %-12s length %lld samples (window %lld, error %+lld = %+.1f ms); "
                "time off by %s at 1 s, %s at the end\n",
                quem, (long long)n, (long long)kJanela, (long long)(n - kJanela),
                1000.0 * double(n - kJanela) / kTaxa, qPrintable(desvio(kTaxa)),
                qPrintable(desvio(kJanela - kTaxa)));
}

void imprimir(const char *quem, const Medida &m)
{
    std::printf(
        "  %-12s %7.2f s wall  %6.1fx real time  (CPU: encoder %.2f s, this process %.2f s)\n",
        quem, m.parede, (kAntes + kDepois) / m.parede, m.cpuFilhos, m.cpuNosso);
}

// The window as raw PCM, decoded through our channel, for lame alone.
void escreverPcm(const QStringList &partes, const QString &destino)
{
    QFile saida(destino);
    saida.open(QIODevice::WriteOnly);
    std::vector<char> bloco(80004);
    const struct
    {
        int inicio, fim;
    } trechos[] = {{kDuracao - (kAntes - kPosicao), kDuracao},
                   {0, kDuracao},
                   {0, kPosicao + kDepois - kDuracao}};
    for (int i = 0; i < 3; ++i) {
        auto canal = audio::TCanal::StreamCreateFile(partes[i]);
        canal->SetPosition(canal->Seconds2Bytes(trechos[i].inicio));
        canal->SetSync(canal->Seconds2Bytes(trechos[i].fim), audio::PararCanal);
        std::int64_t n;
        while (canal->IsActive() && (n = canal->GetData(bloco.data(), 80004)) >= 0)
            saida.write(bloco.data(), n);
    }
}

// Runs a program as the clip generation runs lame: same priority, same log.
void rodarComoEncoder(const QStringList &argumentos)
{
    TProcessoFilho p;
    TProcessoFilho::Opcoes o;
    o.arquivoLog = audio::TEncoder::LogPath();
    o.reducaoPrioridade = audio::TEncoder::kReducaoPrioridade;
    if (!p.iniciar(argumentos, o, nullptr) || p.terminar() != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(argumentos.first()));
}

// Milliseconds to open a recording and seek exactly to `segundos` in it.
double buscaProfunda(const QString &arquivo, audio::TCanal::Leitor leitor, double segundos,
                     int vezes)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < vezes; ++i) {
        auto canal = audio::TCanal::StreamCreateFile(arquivo, leitor);
        canal->SetPosition(canal->Seconds2Bytes(segundos));
    }
    return double(t.nsecsElapsed()) / 1e6 / vezes;
}

// Three recordings in `origem` and a table of `quantos` airings in the
// covering one, with the generation's settings for a window of antes/depois.
struct TAuditoria
{
    QStringList gravacoes;
    std::unique_ptr<TModeloIrradiacoes> tabela;
    clipes::TConfig config;
    clipes::TEventos eventos;
};

TAuditoria auditoria(const QString &pastaTemp, int quantos, int antes, int depois)
{
    TAuditoria a;
    const QString origem = QDir(pastaTemp).filePath("origem");
    std::printf("Writing three %d-second recordings (%d Hz stereo, 128 kbit/s)...\n", kDuracao,
                kTaxa);
    Mp3Fixture::Recording r;
    r.start = QDateTime(QDate(2016, 3, 1), QTime(10, 0, 0));
    r.seconds = kDuracao;
    a.gravacoes = Mp3Fixture(origem).writeSeries(r, 3);
    namespace R = relirradiacao;
    a.tabela.reset(R::novaTabela());
    for (int i = 0; i < quantos; ++i) {
        const int l = a.tabela->append();
        a.tabela->setValor(l, R::HOR_DATA, QDateTime(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC));
        a.tabela->setValor(l, R::HOR_HORTOCADO, QStringLiteral("10:15:00"));
        a.tabela->setValor(l, R::COM_TEMPO, QStringLiteral("00:30"));
        a.tabela->setValor(l, R::ARQUIVO_ANTERIOR, QFileInfo(a.gravacoes[0]).fileName());
        a.tabela->setValor(l, R::ARQUIVO_CERTO, QFileInfo(a.gravacoes[1]).fileName());
        a.tabela->setValor(l, R::ARQUIVO_PROXIMO, QFileInfo(a.gravacoes[2]).fileName());
        a.tabela->setValor(l, R::POSICAO_TOCADO, QString::number(kPosicao));
        a.tabela->setValor(l, R::DURACAO, QString::number(kDuracao));
        a.tabela->setValor(l, R::SAMPLERATE, QString::number(kTaxa));
        a.tabela->setValor(l, R::BITRARE, QStringLiteral("128"));
    }
    a.config.pastaOrigem = origem;
    a.config.pastaDestino = QDir(pastaTemp).filePath("destino");
    a.config.lamePath = QStringLiteral(ZELTA_ENCODER_LINK);
    a.config.macro = QStringLiteral("nosso.mp3");
    a.config.tempoAntes = antes;
    a.config.tempoDepois = depois;
    a.eventos.log = [](const QString &) {};
    a.eventos.pump = [] { QCoreApplication::processEvents(); };
    return a;
}

// Four 20-minute clips, one encoder at a time against two at once.
void compararParalelo(const QString &pastaTemp, int vezes)
{
    TAuditoria a = auditoria(pastaTemp, 4, kAntes, kDepois);
    std::vector<std::function<void()>> concorrentes;
    for (const int processos : {1, 2})
        concorrentes.push_back([&a, processos] {
            a.config.processos = processos;
            clipes::GerarClipes(*a.tabela, a.config, a.eventos);
        });
    const std::vector<Medida> m = medir(vezes, concorrentes);
    std::printf("\nFour 20-minute clips (best of %d rounds, taken in turns):\n", vezes);
    imprimir("1 encoder", m[0]);
    imprimir("2 encoders", m[1]);
    std::printf("  2 encoders / 1 encoder = %.3f\n", m[1].parede / m[0].parede);
}

// A line of /proc/self/status ("VmHWM", "VmRSS"), in KiB.
long statusKiB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(linha.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak resident memory of an audit of `quantos` two-minute clips, two at
// once: the high-water mark is reset after the recordings were made (their
// synthesis holds whole recordings in memory), so the figure is the audit's.
void medirMemoria(const QString &pastaTemp, int quantos)
{
    TAuditoria a = auditoria(pastaTemp, quantos, 60, 60);
    a.config.processos = 2;
    QFile limpar(QStringLiteral("/proc/self/clear_refs"));
    const bool zerado = limpar.open(QIODevice::WriteOnly) && limpar.write("5") == 1;
    limpar.close();
    const long antes = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const clipes::TResumo resumo = clipes::GerarClipes(*a.tabela, a.config, a.eventos);
    std::printf("\nAudit of %d two-minute clips, 2 encoders: %d written in %.2f s; resident "
                "memory %ld KiB before it, peak %ld KiB during it%s\n",
                quantos, resumo.gerados, double(t.nsecsElapsed()) / 1e9, antes, statusKiB("VmHWM"),
                zerado ? "" : " (peak of the whole run: no clear_refs)");
}

// Ours, lame alone and ffmpeg on the same 20-minute window of three recordings.
void compararClipes(const QString &pastaTemp, const QString &ffmpeg, int vezes)
{
    const QString destino = QDir(pastaTemp).filePath("destino");
    const QString lame = QStringLiteral(ZELTA_ENCODER_LINK);
    TAuditoria a = auditoria(pastaTemp, 1, kAntes, kDepois);
    const QStringList &gravacoes = a.gravacoes;
    const double inicioEsperado =
        Mp3Fixture::secondsOfDay(QDateTime(QDate(2016, 3, 1), QTime(10, 0, 0))) + kDuracao +
        kPosicao - kAntes;

    // Our pipeline as the audit command runs it once the airings are found:
    // the clips, then the proof beside them (or not, --no-report).
    auditoria::TConfigAuditoria config;
    config.clipes = a.config;
    config.chaveAssinatura = QDir(pastaTemp).filePath("chave.pem");
    auditoria::TEventos eventos;
    eventos.log = a.eventos.log;
    eventos.pump = a.eventos.pump;
    const auto auditar = [&](bool comprovante) {
        config.escolhas.comprovante = comprovante;
        auditoria::TAuditoria(*a.tabela, config, eventos).gerar();
        // The next round's proof takes the same names.
        for (const QString &nome : QDir(destino).entryList({"*Comprovante*"}))
            QFile::remove(QDir(destino).filePath(nome));
    };
    std::vector<std::function<void()>> concorrentes;
    concorrentes.push_back([&] { auditar(true); });
    concorrentes.push_back([&] { auditar(false); });

    // lame alone, on the same PCM read from a file, at the same priority.
    const QString pcm = QDir(pastaTemp).filePath("janela.pcm");
    escreverPcm(gravacoes, pcm);
    const QString soLame = QDir(destino).filePath("lame.mp3");
    QStringList argsLame = DividirLinhaComando(
        MontaLinhaComandoEncoder(lame, soLame, QString(), QString::number(kTaxa), "128"));
    QStringList argsPipe = argsLame;
    argsLame.replace(argsLame.indexOf("-"), pcm);
    concorrentes.push_back([&] { rodarComoEncoder(argsLame); });
    // lame on the same PCM through its standard input, as ours feeds it (from
    // a file, lame reads through libsndfile, which is slower than a pipe):
    // the difference to ours is what decoding and cutting cost.
    argsPipe.replace(argsPipe.indexOf(soLame), QDir(destino).filePath("lame-pipe.mp3"));
    concorrentes.push_back([&] {
        TProcessoFilho p;
        TProcessoFilho::Opcoes o;
        o.arquivoLog = audio::TEncoder::LogPath();
        o.reducaoPrioridade = audio::TEncoder::kReducaoPrioridade;
        QFile f(pcm);
        if (!f.open(QIODevice::ReadOnly) || !p.iniciar(argsPipe, o, nullptr))
            return;
        for (QByteArray bloco; !(bloco = f.read(1 << 20)).isEmpty();)
            if (!p.escrever(bloco.constData(), std::size_t(bloco.size())))
                break;
        p.terminar();
    });

    const QString clipeFf = QDir(destino).filePath("ffmpeg.mp3");
    if (!ffmpeg.isEmpty()) {
        QFile lista(QDir(pastaTemp).filePath("lista.txt"));
        lista.open(QIODevice::WriteOnly);
        lista.write(QStringLiteral("file '%1'\ninpoint %2\nfile '%3'\nfile '%4'\noutpoint %5\n")
                        .arg(gravacoes[0])
                        .arg(kDuracao - (kAntes - kPosicao))
                        .arg(gravacoes[1])
                        .arg(gravacoes[2])
                        .arg(kPosicao + kDepois - kDuracao)
                        .toUtf8());
        lista.close();
        concorrentes.push_back([&, lista = lista.fileName()] {
            rodarComoEncoder({ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-f", "concat",
                              "-safe", "0", "-i", lista, "-c:a", "libmp3lame", "-b:a", "128k",
                              clipeFf});
        });
    }
    const std::vector<Medida> medidas = medir(vezes, concorrentes);
    const Medida &nosso = medidas[0], &semProva = medidas[1], &soLameMedida = medidas[2],
                 &lamePipe = medidas[3];

    std::printf("\nSeconds per 20-minute clip (best of %d rounds, taken in turns):\n", vezes);
    imprimir("ours+proof", nosso);
    imprimir("ours", semProva);
    imprimir("lame alone", soLameMedida);
    imprimir("lame stdin", lamePipe);
    if (!ffmpeg.isEmpty())
        imprimir("ffmpeg", medidas[4]);
    std::printf("  ours with the proof / lame alone = %.3f\n", nosso.parede / soLameMedida.parede);
    std::printf("  ours, --no-report / lame alone = %.3f\n", semProva.parede / soLameMedida.parede);
    std::printf("  ours with the proof / lame reading its standard input = %.3f\n",
                nosso.parede / lamePipe.parede);

    std::printf("\nWindow (%d s from 10:05:00):\n", kAntes + kDepois);
    janelaDe("ours", QDir(destino).filePath("nosso.mp3"), inicioEsperado);
    janelaDe("lame alone", soLame, inicioEsperado);
    if (!ffmpeg.isEmpty())
        janelaDe("ffmpeg", clipeFf, inicioEsperado);
}

// Open and exact seek near the end, the middle and the start of a one-hour recording.
void compararBuscas(const QString &pastaTemp)
{
    Mp3Fixture::Recording r;
    r.start = QDateTime(QDate(2016, 3, 1), QTime(10, 0, 0));
    r.seconds = 3600;
    r.name = QStringLiteral("hora.mp3");
    std::printf("\nWriting a one-hour recording...\n");
    const QString hora = Mp3Fixture(pastaTemp).write(r);
    const int buscas = 20;
    std::printf("Open and exact seek in it (mean of %d):\n", buscas);
    for (const double s : {3590.0, 1800.0, 5.0}) {
        const double bufferizado =
            buscaProfunda(hora, audio::TCanal::Leitor::Bufferizado, s, buscas);
        const double padrao = buscaProfunda(hora, audio::TCanal::Leitor::Padrao, s, buscas);
        std::printf("  to %6.0f s: buffered reader %6.2f ms, default reader %6.2f ms (%.1fx)\n", s,
                    bufferizado, padrao, padrao / bufferizado);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The proof's PDF needs fonts, hence a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString ffmpeg, trabalho;
    int vezes = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--ffmpeg")
            ffmpeg = args[++i];
        else if (args[i] == "--work")
            trabalho = args[++i];
        else if (args[i] == "--repeat")
            vezes = std::max(1, args[++i].toInt());
    }
    QTemporaryDir temp((trabalho.isEmpty() ? QDir::tempPath() : trabalho) + "/bench_clip-XXXXXX");
    QDir(temp.path()).mkpath("origem");
    QDir(temp.path()).mkpath("destino");
    if (const qsizetype i = args.indexOf("--memory"); i >= 0 && i + 1 < args.size()) {
        medirMemoria(temp.path(), std::max(1, args[i + 1].toInt()));
        return 0;
    }
    if (args.contains("--parallel")) {
        compararParalelo(temp.path(), vezes);
        return 0;
    }
    if (!args.contains("--seeks-only"))
        compararClipes(temp.path(), ffmpeg, vezes);
    compararBuscas(temp.path());
    return 0;
}
