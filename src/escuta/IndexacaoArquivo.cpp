/*
 * Picks a period's recordings by their names and fills the index with the fingerprints it lacks.
 * Indexar first loads every entry to find what is missing, then may hand the missing paths to
 * child processes that run RodarTrabalhador, and finally goes through the missing paths itself. A
 * worker gets its paths on standard input and reports neither success nor reason: the parent
 * follows its work by the entries that appear in the index folder.
 */
#include "escuta/IndexacaoArquivo.h"

#include "archive/ListaGravacoes.h"
#include "archive/NomeGravacao.h"
#include "common/TProcessoFilho.h"
#include "escuta/IndiceImpressoes.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>

namespace escuta {

QList<TGravacaoPeriodo> GravacoesDoPeriodo(const QString &pasta, const QDate &de, const QDate &ate,
                                           int folgaSegundos)
{
    const QDateTime inicio = QDateTime(de, QTime(0, 0), Qt::UTC).addSecs(-folgaSegundos);
    const QDateTime fim = QDateTime(ate.addDays(1), QTime(0, 0), Qt::UTC).addSecs(folgaSegundos);
    QList<TGravacaoPeriodo> r;
    const TIndicePasta indice(pasta);
    for (const QString &nome : indice.lista(QStringLiteral("*.mp3"))) {
        const TPeriodoNome p = PeriodoDoNome(nome);
        // The two spans must overlap, not merely touch: with no slack, a recording that ends at
        // 00:00 of the first day is left out.
        if (p.valido && p.fim > inicio && p.inicio < fim)
            r.append({QDir(pasta).filePath(nome), nome, p.inicio, p.fim});
    }
    // Recordings with the same start keep the order the listing gave them.
    std::stable_sort(r.begin(), r.end(), [](const TGravacaoPeriodo &a, const TGravacaoPeriodo &b) {
        return a.inicio < b.inicio;
    });
    return r;
}

TResultadoIndexacao Indexar(const QList<TGravacaoPeriodo> &gravacoes,
                            const TConfigIndexacao &config)
{
    TResultadoIndexacao r;
    r.gravacoes = int(gravacoes.size());
    const TIndiceImpressoes indice(config.pastaIndice);
    const auto cancelado = [&] { return config.cancelado && config.cancelado(); };
    const auto progresso = [&](int feitas) {
        if (config.progresso)
            config.progresso(feitas, r.gravacoes);
    };

    QStringList faltando;
    // Loading checks the entry in full, so one that is stale or damaged counts as missing.
    for (const TGravacaoPeriodo &g : gravacoes)
        if (indice.carregar(g.caminho))
            ++r.jaIndexadas;
        else
            faltando << g.caminho;
    progresso(r.jaIndexadas);

    // Workers first, each given its share; what they leave (an unreadable
    // recording, a worker that could not run) is done here, with its reason.
    const int processos = config.programa.isEmpty()
                              ? 1
                              : std::clamp(config.processos, 1, std::max(1, int(faltando.size())));
    // With 8 processes asked for and 3 recordings missing, 3 workers run; with one missing or
    // none, the loop at the end does the work alone.
    if (processos > 1) {
        std::vector<std::unique_ptr<TProcessoFilho>> filhos;
        // Each worker takes its share in order and renames an entry into
        // place when it is whole: the next entry of each share that appears
        // is one recording more indexed.
        std::vector<int> proxima;
        int prontas = 0;
        // Each share is followed from where the last count stopped, kept in `proxima`: of 3
        // workers, the second has recordings 1, 4, 7. An unreadable recording leaves no entry, so
        // the count of its share halts there; the final totals do not depend on it.
        const auto contarProntas = [&] {
            const int antes = prontas;
            for (std::size_t i = 0; i < proxima.size(); ++i)
                for (int &k = proxima[i];
                     k < faltando.size() && QFileInfo::exists(indice.arquivoDe(faltando[k]));
                     k += processos)
                    ++prontas;
            if (prontas != antes)
                progresso(r.jaIndexadas + prontas);
        };
        for (int i = 0; i < processos; ++i) {
            QByteArray lista;
            for (int k = i; k < faltando.size(); k += processos)
                lista += faltando[k].toUtf8() + '\n';
            auto filho = std::make_unique<TProcessoFilho>();
            QString erro;
            // A worker that did not start gets no place in `proxima`, and its share falls to the
            // final loop.
            if (!filho->iniciar(
                    {config.programa, QLatin1String(ArgumentoTrabalhador), config.pastaIndice}, {},
                    &erro))
                continue;
            // The worker reads to the end of its input before it starts indexing, so closing the
            // pipe is what sets it going.
            filho->escrever(lista.constData(), std::size_t(lista.size()));
            filho->fecharEscrita();
            filhos.push_back(std::move(filho));
            proxima.push_back(i);
        }
        int terminados = 0;
        while (terminados < int(filhos.size())) {
            if (cancelado()) {
                for (auto &f : filhos)
                    f->matar();
                r.cancelado = true;
                return r;
            }
            terminados = 0;
            for (auto &f : filhos)
                if (!f->rodando() || f->terminou())
                    ++terminados;
            contarProntas();
            if (config.pump)
                config.pump();
            QThread::msleep(20);
        }
    }
    // Every missing path again: `obter` just loads what a worker has built, so `indexadasAgora`
    // counts the workers' recordings as well as those done here.
    for (const QString &caminho : faltando) {
        if (cancelado()) {
            r.cancelado = true;
            return r;
        }
        const TIndiceImpressoes::TObtida o = indice.obter(caminho);
        if (o.impressao)
            ++r.indexadasAgora;
        else
            r.ilegiveis << QStringLiteral("%1: %2").arg(QDir(caminho).dirName(), o.motivo);
        progresso(r.jaIndexadas + r.indexadasAgora + int(r.ilegiveis.size()));
        if (config.pump)
            config.pump();
    }
    return r;
}

QString TextoResumoIndexacao(const TResultadoIndexacao &r)
{
    return QStringLiteral("Gravações no período: %1; já no índice: %2; indexadas agora: %3; "
                          "ilegíveis: %4")
        .arg(r.gravacoes)
        .arg(r.jaIndexadas)
        .arg(r.indexadasAgora)
        .arg(r.ilegiveis.size());
}

QString ProgramaTrabalhador(const QString &pastaExecutavel)
{
    const QString programa = pastaExecutavel + QStringLiteral("zelta-verudurar-cli");
    return QFileInfo(programa).isExecutable() ? programa : QString();
}

// Reasons for failure are dropped and the status is 0 even so, because the parent tries again each
// recording left without an entry and records why.
int RodarTrabalhador(const QString &pastaIndice, QTextStream &entrada)
{
    // The whole list first: the parent writes every worker's list before
    // any finishes, and must not wait on one that is busy.
    const QStringList caminhos = entrada.readAll().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const TIndiceImpressoes indice(pastaIndice);
    for (const QString &caminho : caminhos)
        indice.obter(caminho);
    return 0;
}

} // namespace escuta
