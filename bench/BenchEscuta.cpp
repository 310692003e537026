// Listening to the archive: a 10-minute recording fingerprinted (decoding
// and the fingerprint timed apart), a day of recordings (144 hard links to
// three generated 10-minute MP3s) indexed by worker processes, then searched
// for 20 materials from the index, with the peak memory of the search over a
// third of the day and over the whole day; then soundings found measured as
// the scan measures them (the envelope read from the index) and as without
// it (the air decoded). Wall and CPU time (the machine may be shared); a
// month is 30 days of the search, 7,200 soundings measured and 4,320
// recordings opened.
//
//   bench_escuta [--work DIR] [--jobs N]

#include "conferencia/AudioConferencia.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/DecodificacaoMono.h"
#include "escuta/Comparacao.h"
#include "escuta/ImpressaoGravacao.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/IndiceImpressoes.h"

#include "OpcoesBench.h"
#include "archive/NomeGravacao.h"
#include "support/ArProcessado.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// In UTC, so that adding 600 s at a time never meets a daylight saving change. The names of the
// day's recordings and the start of each sounding are counted from here.
const QDateTime kInicio(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
constexpr int kMateriais = 20;
// 144 recordings of 600 s make 86,400 s, one whole day. It divides by 3, so each of the three
// generated recordings stands for 48 of them.
constexpr int kGravacoesDia = 144;

using bench::Mede;
using bench::PicoMemoriaKb;

// Soundings of the search measured as the scan measures them.
constexpr int kMedidos = 100;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const bench::TOpcoesBench opcoes = bench::LerOpcoes(app.arguments(), tmp.path());
    const QString pasta = opcoes.pasta;
    const int processos = opcoes.processos;

    std::printf("Generating %d spots and 30 minutes of air...\n", kMateriais);
    std::fflush(stdout);
    ArProcessado ar(pasta);
    const QStringList textos{"Padaria Pão Dourado, o pão quentinho da sua manhã.",
                             "Loja Azul Modas, vista-se bem pagando pouco.",
                             "Auto Peças Veloz, tudo para o seu carro, entrega rápida.",
                             "Farmácia Saúde Já, remédios com desconto todos os dias.",
                             "Supermercado Bom Preço, ofertas de hortifruti na quarta.",
                             "Academia Corpo em Forma, matrícula grátis este mês.",
                             "Pizzaria Forno a Lenha, peça já pelo telefone.",
                             "Ótica Visão Clara, exame de vista com hora marcada.",
                             "Colégio Saber, matrículas abertas para o ano que vem.",
                             "Pet Shop Amigo Fiel, banho e tosa com carinho.",
                             "Imobiliária Casa Certa, seu apartamento novo está aqui.",
                             "Material de Construção Tijolo, tudo para a sua obra.",
                             "Sorveteria Gelato, sabores novos todo fim de semana.",
                             "Clínica Sorriso, clareamento em até dez vezes.",
                             "Livraria Página Um, lançamentos com vinte por cento.",
                             "Churrascaria Fogo Bravo, rodízio completo no almoço.",
                             "Eletro Casa, geladeiras e fogões com entrega grátis.",
                             "Posto Estrela, abasteça e ganhe uma lavagem.",
                             "Floricultura Jardim, flores para todas as ocasiões.",
                             "Banco Popular, crédito fácil para o seu negócio."};
    QList<ArProcessado::Spot> spots;
    for (int i = 0; i < kMateriais; ++i) {
        spots.append(ar.spot(textos[i], 440 + 37 * i));
        ar.gravaMaterialMp3(spots.last(), QStringLiteral("Materiais/M%1.MP3").arg(i));
    }
    QList<ArProcessado::Insercao> insercoes;
    for (int i = 0; i < 60; ++i)
        insercoes.append({spots[i % kMateriais], 20.0 + 29.0 * i + 0.31 * (i % 7), 0.5});
    const QStringList reais = ar.gravaAr(kInicio, 30, 10, insercoes);

    // 1. One recording fingerprinted, and its two stages apart.
    const QString primeira = QDir(ar.pastaGravacoes()).filePath(reais[0]);
    double c = 0;
    QString motivo;
    std::optional<escuta::TImpressaoGravacao> g;
    double parede = Mede([&] { g = escuta::ImpressaoDaGravacao(primeira, &motivo); }, &c);
    std::printf("Fingerprint of a 10-minute recording: %.3f s wall, %.3f s CPU (%.0fx real time "
                "per core); %zu marks (%.0f a second, %.0f KB in the index)\n",
                parede, c, 600.0 / c, g->marcas.size(), g->marcas.size() / g->segundos,
                g->marcas.size() * 8 / 1024.0);
    std::optional<conferencia::TAmostras> pcm;
    parede = Mede([&] { pcm = conferencia::DecodificarTrecho(primeira, 0, 600); }, &c);
    std::printf("  for comparison, full decoding with the change to 11,025 Hz: %.3f s CPU\n", c);
    parede = Mede([&] { (void)escuta::Impressao(*pcm); }, &c);
    std::printf("  the fingerprint alone (spectra, peaks, triplets, envelope): %.3f s CPU\n", c);

    // 2. A day of recordings indexed by workers.
    const QString dia = QDir(pasta).filePath("Dia");
    QDir().mkpath(dia);
    for (int k = 0; k < kGravacoesDia; ++k) {
        const QDateTime de = kInicio.addSecs(600 * k);
        const QString nome = NomeGravacao(de, de.addSecs(600), TLayoutNome::Segundos29);
        ::link(QFile::encodeName(QDir(ar.pastaGravacoes()).filePath(reais[k % 3])).constData(),
               QFile::encodeName(QDir(dia).filePath(nome)).constData());
    }
    const QString indice = QDir(pasta).filePath("Indice");
    const QList<escuta::TGravacaoPeriodo> gravacoes =
        escuta::GravacoesDoPeriodo(dia, kInicio.date(), kInicio.date());
    escuta::TConfigIndexacao config;
    config.pastaIndice = indice;
    config.processos = processos;
    config.programa = QStringLiteral(ZELTA_CLI);
    escuta::TResultadoIndexacao ri;
    parede = Mede([&] { ri = escuta::Indexar(gravacoes, config); }, &c);
    std::printf("Index of a day (%d recordings, %d workers): %.1f s wall, %.1f s CPU "
                "(%.3f s CPU a recording, %.0fx real time on the wall)\n",
                ri.gravacoes, processos, parede, c, c / ri.gravacoes,
                ri.gravacoes * 600.0 / parede);
    parede = Mede([&] { ri = escuta::Indexar(gravacoes, config); }, &c);
    std::printf("  again, all in the index already: %.2f s wall (%d already indexed)\n", parede,
                ri.jaIndexadas);

    // 3. The search of 20 materials over the day, from the index.
    QList<escuta::TMaterialImpressao> materiais;
    for (int i = 0; i < kMateriais; ++i) {
        const conferencia::TMaterial m = conferencia::LerMaterial(
            QDir(pasta).filePath(QStringLiteral("Materiais/M%1.MP3").arg(i)));
        materiais.append({escuta::Impressao(m.amostras),
                          double(m.amostras.size()) / conferencia::TaxaConferencia});
    }
    const escuta::TIndiceImpressoes ix(indice);
    const auto procura = [&](int quantas) {
        int achados = 0;
        for (int k = 0; k < quantas; ++k) {
            const auto marcas = ix.carregar(gravacoes[k].caminho);
            for (const escuta::TMaterialImpressao &m : materiais)
                achados += int(escuta::Procurar(m, marcas->marcas).size());
        }
        return achados;
    };
    int achados = 0;
    parede = Mede([&] { achados = procura(kGravacoesDia / 3); }, &c);
    const long picoTerco = PicoMemoriaKb();
    std::printf("Search of a third of a day for %d materials: %.2f s wall; peak memory %ld MB\n",
                kMateriais, parede, picoTerco / 1024);
    parede = Mede([&] { achados = procura(kGravacoesDia); }, &c);
    std::printf("Search of a day for %d materials: %.2f s wall, %.2f s CPU, %d soundings found "
                "(%d aired); peak memory %ld MB\n",
                kMateriais, parede, c, achados, 60 * kGravacoesDia / 3, PicoMemoriaKb() / 1024);
    const double buscaMes = c * 30;
    std::printf("  a month (4,320 recordings) at this pace: %.0f s wall, %.0f s CPU\n", parede * 30,
                buscaMes);
    {
        std::size_t marcas = 0;
        Mede(
            [&] {
                for (int k = 0; k < kGravacoesDia; ++k)
                    marcas += ix.carregar(gravacoes[k].caminho)->marcas.size();
            },
            &c);
        std::printf(
            "  of which reading the index: %.2f s CPU a day (%.1f ms a recording, %.0f KB)\n", c,
            c * 1000 / kGravacoesDia, marcas * 8.0 / kGravacoesDia / 1024);
    }

    // 4. Each sounding found measured as the audio check measures it (the
    // scan's verdict): the first kMedidos of the day.
    QList<std::pair<int, QDateTime>> soandos; // material, start
    for (int k = 0; k < kGravacoesDia && soandos.size() < kMedidos; ++k) {
        const auto marcas = ix.carregar(gravacoes[k].caminho);
        for (int m = 0; m < kMateriais; ++m)
            for (const escuta::TSoando &s : escuta::Procurar(materiais[m], marcas->marcas))
                soandos.append(
                    {m, gravacoes[k].inicio.addMSecs(qint64(std::llround(s.inicio * 1000)))});
    }
    soandos.resize(std::min<qsizetype>(soandos.size(), kMedidos));
    QList<std::shared_ptr<const conferencia::TPerfilMaterial>> perfis;
    for (int i = 0; i < kMateriais; ++i)
        perfis.append(std::make_shared<const conferencia::TPerfilMaterial>(
            conferencia::LerMaterial(
                QDir(pasta).filePath(QStringLiteral("Materiais/M%1.MP3").arg(i)))
                .amostras));
    QList<conferencia::TGravacaoJanela> janelas;
    for (const escuta::TGravacaoPeriodo &g : gravacoes)
        janelas.append({g.caminho, g.inicio, g.fim});
    // In time order through one cache of decoded air, as the scan measures them.
    std::stable_sort(soandos.begin(), soandos.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    // The scan reads each sounding's envelope from the index; without it the
    // air is decoded.
    const auto medir = [&](bool comEnvelopes, int &inteiros) {
        return Mede(
            [&] {
                conferencia::TCacheAr ar;
                if (comEnvelopes)
                    ar.usarIndice(escuta::IndiceAr(ix));
                for (const auto &[m, inicio] : soandos) {
                    conferencia::TPedidoConferencia p;
                    p.horaTocado = inicio;
                    p.candidato = inicio;
                    const auto r = conferencia::ConferirIrradiacao(janelas, *perfis[m], p, &ar);
                    inteiros += r.situacao == TSituacaoAudio::Confirmado;
                }
            },
            &c);
    };
    int inteiros = 0;
    parede = medir(false, inteiros);
    std::printf("The measure of %lld soundings found, the air decoded (%d heard whole): %.2f s "
                "wall, %.2f s CPU, %.4f s CPU a sounding\n",
                qlonglong(soandos.size()), inteiros, parede, c,
                c / std::max<qsizetype>(1, soandos.size()));
    inteiros = 0;
    const qint64 lidosAntes = bench::BytesLidos();
    parede = medir(true, inteiros);
    const double porSoando = c / std::max<qsizetype>(1, soandos.size());
    std::printf("The same with the envelopes the index keeps, as the scan measures (%d heard "
                "whole): %.2f s wall, %.2f s CPU, %.4f s CPU and %.0f KB read a sounding\n",
                inteiros, parede, c, porSoando,
                double(bench::BytesLidos() - lidosAntes) / 1024 /
                    double(std::max<qsizetype>(1, soandos.size())));
    // The day's soundings lie about 20 to a recording, a month's fewer than
    // two: each recording's opening, and the seek to a piece of its air, is
    // counted apart, once per recording of the month. The scan opens a
    // recording from what the index kept; without it the frames are walked
    // (the whole file read).
    const auto abrir = [&](bool doIndice, double &bytes) {
        const qint64 antes = bench::BytesLidos();
        Mede(
            [&] {
                for (int k = 0; k < kGravacoesDia; ++k) {
                    QString motivo;
                    const auto guardada = doIndice ? ix.abertura(gravacoes[k].caminho)
                                                   : std::optional<conferencia::TAbertura>();
                    auto mono = guardada ? conferencia::TDecodificacaoMono::Abrir(
                                               gravacoes[k].caminho, true, *guardada, &motivo)
                                         : conferencia::TDecodificacaoMono::Abrir(
                                               gravacoes[k].caminho, true, &motivo);
                    std::vector<float> peca(2756);
                    if (mono && mono->posicionar(mono->amostras() * 2 / 3))
                        (void)mono->ler(peca.data(), peca.size());
                }
            },
            &c);
        bytes = double(bench::BytesLidos() - antes) / kGravacoesDia;
        return c / kGravacoesDia;
    };
    double bytesAndando = 0, bytesGuardada = 0;
    const double andando = abrir(false, bytesAndando);
    const double abertura = abrir(true, bytesGuardada);
    std::printf("  opening a recording and a piece two thirds in: %.2f ms CPU, %.0f KB read from "
                "what the index kept (%.2f ms, %.0f KB walking its frames)\n",
                abertura * 1000, bytesGuardada / 1024, andando * 1000, bytesAndando / 1024);
    // A month of 20 materials each aired 12 times a day.
    const int soandosMes = kMateriais * 12 * 30;
    const int gravacoesMes = kGravacoesDia * 30;
    std::printf("Scan of a month for %d materials (%d soundings, %d recordings): %.0f s CPU "
                "(search %.0f s, measure %.0f s, opening the recordings %.0f s)\n",
                kMateriais, soandosMes, gravacoesMes,
                buscaMes + porSoando * soandosMes + abertura * gravacoesMes, buscaMes,
                porSoando * soandosMes, abertura * gravacoesMes);
    return 0;
}
