// The check in the recorded audio: 100 airings with a tolerance of 60 s over
// 30 minutes of generated processed air (three 10-minute recordings at
// 128 kbit/s), the whole check, then its three stages measured apart on the
// same windows: decoding with the change to 11,025 Hz, and the measure of the spot
// (MedirAudicao: its parts at every tempo, the start aligned). Wall and
// CPU time of this process (the machine may be shared); then the whole
// check again with the archive's index, which narrows where it measures.
//
//   bench_conferencia [--work DIR]

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/ConferenciaTabela.h"
#include "conferencia/IndiceMateriais.h"
#include "conferencia/MedidaAudicao.h"

#include "OpcoesBench.h"
#include "escuta/IndiceImpressoes.h"
#include "escuta/LocalizadorIndice.h"
#include "support/ArProcessado.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kAiradas = 100;
constexpr int kTolerancia = 60;
const QDate kDia(2026, 3, 1);
const QDateTime kInicio(kDia, QTime(12, 0), Qt::UTC);

void mede(const char *nome, const std::function<void()> &f)
{
    double cpu = 0;
    const double parede = bench::Mede(f, &cpu);
    std::printf("%-34s %7.2f s wall %7.2f s CPU  (%.3f s CPU an airing)\n", nome, parede, cpu,
                cpu / kAiradas);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString pasta = bench::LerOpcoes(app.arguments(), tmp.path()).pasta;

    ArProcessado ar(pasta);
    const auto a = ar.spot("Padaria Pão Dourado, o pão quentinho da sua manhã.", 660);
    const auto b = ar.spot("Loja Azul Modas, vista-se bem pagando pouco.", 880);
    ar.gravaMaterialMp3(a, "Materiais/PADARIA.MP3");
    ar.gravaMaterialWav(b, "Materiais/LOJA.WAV");
    // A spot every 16 s from 1 minute in: two airings in three recordings' worth of air each
    // minute.
    QList<ArProcessado::Insercao> insercoes;
    for (int i = 0; i < kAiradas; ++i)
        insercoes.append({i % 2 ? b : a, 60.0 + 16.0 * i + 0.37 * (i % 5), 0.5});
    std::printf("Generating 30 minutes of air with %d spots...\n", kAiradas);
    std::fflush(stdout);
    ar.gravaAr(kInicio, 30, 10, insercoes);

    std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    for (int i = 0; i < kAiradas; ++i) {
        const int linha = tabela->append();
        tabela->setValor(linha, relirradiacao::PRC_CODIGO, i % 2);
        tabela->setValor(linha, relirradiacao::HOR_DATA, QDateTime(kDia, QTime(0, 0), Qt::UTC));
        tabela->setValor(linha, relirradiacao::HOR_HORTOCADO,
                         kInicio.addSecs(60 + 16 * i).time().toString("HH:mm:ss"));
    }
    conferencia::TConfigConferencia config{ar.pastaGravacoes(), QDir(pasta).filePath("Materiais"),
                                           0, kTolerancia};
    const auto conferir = [&](const char *nome) {
        conferencia::TResumoConferencia resumo;
        mede(nome, [&] {
            resumo = conferencia::ConferirTabela(*tabela, config, [](int prc) {
                return prc ? QStringLiteral("C:\\Comerciais\\LOJA.WAV")
                           : QStringLiteral("C:\\Comerciais\\PADARIA.MP3");
            });
        });
        std::printf("  confirmed %d, partial %d, not found %d, no material %d, no recording %d\n",
                    resumo.confirmados, resumo.parciais, resumo.naoEncontrados,
                    resumo.semAudioMaterial, resumo.semGravacao);
    };
    conferir("Whole check (ConferirTabela)");
    // Airings far apart share no air: each row checked in a table of its own.
    {
        conferencia::TResumoConferencia resumo;
        mede("Whole check, one airing at a time", [&] {
            for (int i = 0; i < kAiradas; ++i) {
                std::unique_ptr<TModeloIrradiacoes> uma(relirradiacao::novaTabela());
                const int linha = uma->append();
                uma->alterar(linha, [&](TIrradiacao &x) { x = tabela->irradiacao(i); });
                const auto r = conferencia::ConferirTabela(*uma, config, [](int prc) {
                    return prc ? QStringLiteral("C:\\Comerciais\\LOJA.WAV")
                               : QStringLiteral("C:\\Comerciais\\PADARIA.MP3");
                });
                resumo.confirmados += r.confirmados;
            }
        });
        std::printf("  confirmed %d\n", resumo.confirmados);
    }
    // The same with the archive's index (built first, as `index` does).
    const QString pastaIndice = QDir(pasta).filePath("Indice");
    double cpuIndice = 0;
    bench::Mede(
        [&] {
            const escuta::TIndiceImpressoes indice(pastaIndice);
            for (const QString &nome : QDir(config.pastaOrigem).entryList(QDir::Files))
                (void)indice.obter(QDir(config.pastaOrigem).filePath(nome));
        },
        &cpuIndice);
    std::printf("(index of the three recordings: %.2f s CPU)\n", cpuIndice);
    escuta::TLocalizadorIndice localizador(pastaIndice);
    config.candidatos = localizador.funcao();
    config.indiceAr = localizador.indiceAr();
    conferir("Whole check with the index");
    config.candidatos = {};
    config.indiceAr = {};

    // The stages apart, on the same windows.
    const conferencia::TIndiceMateriais materiais(config.pastaMateriais);
    const conferencia::TMaterial lido = conferencia::LerMaterial(materiais.localiza("PADARIA.MP3"));
    const conferencia::TAmostras *material = &lido.amostras;
    const TIndicePasta indice(config.pastaOrigem);
    const qint64 duracaoMs = qint64(material->size()) * 1000 / conferencia::TaxaConferencia;
    conferencia::TAmostras ultima;
    mede("  decoding + to 11,025 Hz", [&] {
        for (int i = 0; i < kAiradas; ++i) {
            const conferencia::TPedidoConferencia p{kInicio.addSecs(60 + 16 * i), 0, kTolerancia};
            const auto j = conferencia::CalcularJanelaDeBusca(p, duracaoMs);
            for (const auto &g :
                 conferencia::ListarGravacoesNaJanela(indice, config.pastaOrigem, j)) {
                const QDateTime de = std::max(j.de, g.inicio), ate = std::min(j.ate, g.fim);
                if (de < ate)
                    ultima = *conferencia::DecodificarTrecho(
                        g.caminho, g.inicio.msecsTo(de) / 1000.0, g.inicio.msecsTo(ate) / 1000.0);
            }
        }
    });
    // One window's length of air per airing, as the check builds it.
    conferencia::TAmostras janela(size_t(2 * kTolerancia * conferencia::TaxaConferencia) +
                                  material->size());
    std::copy_n(ultima.begin(), std::min(janela.size(), ultima.size()), janela.begin());
    std::unique_ptr<conferencia::TPerfilMaterial> perfil;
    mede("  the material made ready (x100)", [&] {
        for (int i = 0; i < kAiradas; ++i)
            perfil = std::make_unique<conferencia::TPerfilMaterial>(*material);
    });
    double soma = 0, ouvidos = 0;
    mede("  the measure (MedirAudicao)", [&] {
        for (int i = 0; i < kAiradas; ++i) {
            const conferencia::TAudicao r = conferencia::MedirAudicao(*perfil, janela, kInicio);
            soma += r.semelhanca;
            ouvidos += r.segundosOuvidos;
        }
    });
    std::printf("(mean score of the measure runs %.2f, %.1f s heard of %.1f)\n", soma / kAiradas,
                ouvidos / kAiradas, perfil->segundos());
    return 0;
}
