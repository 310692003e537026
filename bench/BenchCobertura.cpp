// The archive's coverage check on a year of 10-minute recordings (52,560
// files, hard links to two real 10-minute MP3s under the year's names: only
// names and headers are read), and on a week of recordings without an Info
// frame, read to their end once and then taken from the length cache.
//
//   bench_cobertura [FOLDER]   (default: a temporary folder)
#include "archive/CacheDuracoes.h"
#include "archive/CoberturaArquivo.h"
#include "archive/NomeGravacao.h"
#include "support/Mp3Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Medida
{
    double parede = 0; // s
    double cpu = 0;    // s
};

template <typename F> Medida mede(F &&f)
{
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    f();
    return {std::chrono::duration<double>(Clock::now() - t0).count(),
            double(std::clock() - c0) / CLOCKS_PER_SEC};
}

// `quantos` back-to-back 10-minute names from `inicio`, each a hard link to
// one of the models in turn.
void criaLinks(const QString &pasta, const QStringList &modelos, QDateTime inicio, int quantos)
{
    for (int i = 0; i < quantos; ++i) {
        const QDateTime fim = inicio.addSecs(600);
        const QString nome =
            QDir(pasta).filePath(NomeGravacao(inicio, fim, TLayoutNome::Minutos25));
        if (::link(QFile::encodeName(modelos[i % modelos.size()]).constData(),
                   QFile::encodeName(nome).constData()) != 0)
            std::perror(qPrintable(nome));
        inicio = fim;
    }
}

void imprime(const char *rotulo, const Medida &m, const cobertura::TResultado &r)
{
    std::printf("%-52s %7.2f s parede  %7.2f s CPU  %6d gravações  %d achados\n", rotulo, m.parede,
                m.cpu, r.resumo.gravacoes, int(r.achados.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporaria;
    const QString raiz = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    QDir(raiz).mkpath("modelos");
    QDir(raiz).mkpath("ano");
    QDir(raiz).mkpath("semana");
    const QString modelos = QDir(raiz).filePath("modelos");

    std::printf("Gravando os modelos de 10 minutos...\n");
    const Mp3Fixture fx(modelos);
    const QDateTime t0(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    QStringList comInfo, semInfo;
    // A folder given again keeps its models and links.
    const auto modelo = [&](const Mp3Fixture::Recording &r) {
        const QString caminho = QDir(modelos).filePath(r.name);
        return QFile::exists(caminho) ? caminho : fx.write(r);
    };
    for (int i = 0; i < 2; ++i) {
        comInfo << modelo({.start = t0.addSecs(600 * i),
                           .seconds = 600,
                           .name = QStringLiteral("info%1.mp3").arg(i)});
        semInfo << modelo({.start = t0.addSecs(600 * i),
                           .seconds = 600,
                           .name = QStringLiteral("sem%1.mp3").arg(i),
                           .infoTag = false});
    }

    const QString ano = QDir(raiz).filePath("ano");
    const Medida criacao = mede([&] {
        if (QDir(ano).isEmpty())
            criaLinks(ano, comInfo, t0, 52560);
    });
    std::printf("Pasta de um ano (52.560 links) pronta em %.2f s\n", criacao.parede);

    cobertura::TOpcoes opcoes;
    opcoes.cache = nullptr;
    cobertura::TResultado r;
    const QDateTime fimAno = t0.addDays(365);
    // The first run finds the folder's metadata cold in a fresh folder only
    // when the machine has just booted; both runs are printed.
    for (const char *rotulo :
         {"Ano, nomes e cabeçalhos (1ª vez)", "Ano, nomes e cabeçalhos (2ª vez)"}) {
        const Medida m = mede([&] { r = cobertura::VerificarCobertura(ano, t0, fimAno, opcoes); });
        imprime(rotulo, m, r);
    }

    const QString semana = QDir(raiz).filePath("semana");
    if (QDir(semana).isEmpty())
        criaLinks(semana, semInfo, t0, 7 * 144);
    const QString arquivoCache = QDir(raiz).filePath("duracoes");
    QFile::remove(arquivoCache);
    const QDateTime fimSemana = t0.addDays(7);
    {
        TCacheDuracoes cache(arquivoCache);
        opcoes.cache = &cache;
        const Medida m =
            mede([&] { r = cobertura::VerificarCobertura(semana, t0, fimSemana, opcoes); });
        imprime("Semana sem quadro Info, cache vazio (lê até o fim)", m, r);
        const Medida s = mede([&] { cache.salvar(); });
        std::printf("Cache salvo: %d entradas, %lld bytes, em %.3f s\n", cache.tamanho(),
                    static_cast<long long>(QFile(arquivoCache).size()), s.parede);
    }
    std::unique_ptr<TCacheDuracoes> cache;
    const Medida carga = mede([&] { cache = std::make_unique<TCacheDuracoes>(arquivoCache); });
    opcoes.cache = cache.get();
    const Medida m =
        mede([&] { r = cobertura::VerificarCobertura(semana, t0, fimSemana, opcoes); });
    imprime("Semana sem quadro Info, cache de outra execução", m, r);
    std::printf("Cache lido em %.3f s\n", carga.parede);
    return 0;
}
