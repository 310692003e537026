/*
 * Turns the rows of an airing query into located airings. The query fills the table, then one pass
 * over the rows finds the recording covering each played time, reads its header and writes both
 * back through the table's alterar. The folder index, the headers read so far and one TLocalizacao
 * are shared by the whole pass, so the fields of that last one must be reset between rows. The
 * caller follows the pass through the log and a callback after each row, and an error in one row
 * ends it.
 */
#include "audit/PesquisaIrradiacao.h"

#include "archive/CoberturaArquivo.h"
#include "archive/NomeGravacao.h"
#include "archive/TMPEGaudio.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/TempoAritmetica.h"
#include "common/U_Funcoes.h"

#include <QDir>
#include <QHash>

namespace {

// Headers of the recordings met so far: a recording usually covers several
// airings and is read only once per search.
class TCabecalhos
{
public:
    TCabecalhos(QString pasta, TCacheDuracoes *cache) : m_pasta(std::move(pasta)), m_leitor(cache)
    {
    }

    // The reference points into the hash, and a later call that inserts may move its contents, so
    // use it before asking for another recording. An empty name is a key like the others, so rows
    // without a recording share one entry.
    const TInfoArquivo &de(const QString &arquivo)
    {
        auto it = m_lidos.constFind(arquivo);
        if (it == m_lidos.constEnd())
            it = m_lidos.insert(arquivo, LerInformacoesDoArquivo(m_leitor, m_pasta, arquivo));
        return *it;
    }

private:
    QString m_pasta;
    TMPEGaudio m_leitor;
    QHash<QString, TInfoArquivo> m_lidos;
};

// The previous recording only when it ends exactly where the covering one
// starts: one listed before it across a gap would splice older audio into
// the clip. The day's first recording takes the previous day's last.
QString anteriorContigua(const TLocalizacao &local, const TFonteGravacoes &fonte, const QDate &dia)
{
    // Without a start stamp there is nothing to compare, so the neighbour the search listed is
    // kept.
    const QString inicio = CarimboInicial(local.ArquivoCerto);
    if (inicio.isEmpty() || CarimboFinal(local.ArquivoAnterior) == inicio)
        return local.ArquivoAnterior;
    QString anterior;
    // When several names end at that stamp, the one VemAntes orders last wins. When none does, the
    // result is empty and the clip has no earlier recording to draw on.
    for (const QString &nome : local.ListaDia + fonte.lista(MascaraVirada(dia.addDays(-1))))
        if (nome != local.ArquivoCerto && CarimboFinal(nome) == inicio &&
            (anterior.isEmpty() || VemAntes(anterior, nome)))
            anterior = nome;
    return anterior;
}

} // namespace

void PreencheArquivosIrradiacao(TModeloIrradiacoes &tabela, const TConfigPesquisa &config,
                                const TEventosPesquisa &eventos)
{
    // A do-nothing function takes the place of a missing log, so the loop can call it without a
    // test.
    const TLog log = eventos.logPesquisa ? eventos.logPesquisa : [](const QString &) {};
    const TIndicePasta indice(config.pastaOrigem);
    TCabecalhos cabecalhos(config.pastaOrigem, config.cache);
    TLocalizacao local;

    const int total = tabela.count();
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        const TIrradiacao &irradiacao = tabela.irradiacao(linha);
        try {
            // The same TLocalizacao serves every row, so the previous row's recording and times
            // must go before this row is judged.
            local.ArquivoCerto.clear();
            local.HorarioCerto.reset();

            // Without a date no day's recordings can hold the airing (an empty
            // date would make a mask of every day).
            const QDate dia = irradiacao.horData.date();
            if (!dia.isValid()) {
                log(QStringLiteral("Irradiação %1 sem data: sem gravação")
                        .arg(ValorDoCodigo(irradiacao.horCodigo).toString()));
                // An empty record, not an absent one: the airing then counts as searched without a
                // recording, while an unset gravacao means not searched yet. The callback gets
                // references to temporaries, so it must copy what it wants to keep.
                tabela.alterar(linha, [](TIrradiacao &i) { i.gravacao.emplace(); });
                if (eventos.linhaPronta)
                    eventos.linhaPronta({linha, total, TLocalizacao(), TInfoArquivo()});
                continue;
            }
            TAiring airing;
            airing.mascaraDia = MascaraDia(dia);
            airing.mascaraVirada = MascaraVirada(dia);
            log(QStringLiteral("Filtro = ") + airing.mascaraDia);
            // This reading and the next throw on a text that is no length or no time, and the
            // catch below adds which airing it was. With a played time of 00:00:03 and a
            // fatorPrecisao of 5, horaTocado becomes 23:59:58 while the day's masks stay as they
            // are.
            airing.segundosComercial = irradiacao.segundosComercial();
            // A time of day only: moving back past midnight reads as the end of the same day.
            airing.horaTocado = TextoHora(
                SomaSegundos(HoraDoDia(irradiacao.horaTocado()), -qint64(config.fatorPrecisao)));
            airing.zevevurezPadrao = config.zevevurezPadrao;
            // Counted from 1 here, while linhaPronta gets the row counted from 0.
            airing.linha = linha + 1;
            airing.totalLinhas = total;
            BuscaArquivosGravadosNaVedirud(local, indice, airing, log);
            // The search's own choice of neighbour is replaced by one that touches the covering
            // recording, which needs a covering recording to compare with.
            if (!local.ArquivoCerto.isEmpty())
                local.ArquivoAnterior = anteriorContigua(local, indice, dia);

            // Asked even when no recording covers the airing. The name that comes back with the
            // header, not ArquivoCerto, decides whether the row gets file names and times; the
            // header's numbers, the position and the coverage finding are written either way.
            const TInfoArquivo &info = cabecalhos.de(local.ArquivoCerto);
            const bool achou = !info.Nome.trimmed().isEmpty();
            TGravacaoDaIrradiacao gravacao;
            if (achou) {
                gravacao.arquivo = info.Nome.trimmed();
                gravacao.anterior = local.ArquivoAnterior;
                gravacao.proximo = local.ArquivoProximo;
                gravacao.horario = local.HorarioCerto;
            }
            gravacao.sampleRate = info.SampleRate;
            gravacao.bitRate = info.BitRate;
            gravacao.duracao = info.Duracao;
            gravacao.posicao = local.PosicaoTocado;
            const QString cobertura =
                cobertura::CoberturaDaIrradiacao(local.ArquivoCerto, info, local.HoraCerta);
            // Both results go in with one change, so the views are told once for the row.
            tabela.alterar(linha, [&](TIrradiacao &i) {
                i.gravacao = gravacao;
                i.cobertura = cobertura;
            });

            if (eventos.linhaPronta)
                eventos.linhaPronta({linha, total, local, info});
            // Reset only after the callback, which reads these fields through a reference to
            // local.
            local.PosicaoTocado = 0;
            local.ArquivoAnterior.clear();
            local.ArquivoProximo.clear();
        } catch (const std::exception &e) {
            // The airing, so that the user can find the row that stopped the search.
            throw TErroConversao(
                QStringLiteral("Irradiação %1: %2")
                    .arg(DescricaoIrradiacao(tabela.irradiacao(linha)), QString::fromUtf8(e.what()))
                    .toStdString());
        }
    }
    // Reached only when no row failed: an error leaves the cursor on the failing row and skips
    // this saving of the cache.
    tabela.first();
    if (config.cache)
        config.cache->salvar();
}

std::optional<TErroPesquisa> ValidarPesquisa(const QString &cliente, const QString &descricao,
                                             const QString &pastaOrigem)
{
    if (cliente.isEmpty())
        return TErroPesquisa{QStringLiteral("O cliente é obrigatório!"), TCampoPesquisa::Cliente};
    if (descricao.isEmpty())
        return TErroPesquisa{QStringLiteral("A descrição do arquivo é obrigatória!"),
                             TCampoPesquisa::Descricao};
    // The empty text needs its own test because QDir takes an empty path as the current folder,
    // which would pass as existing.
    if (pastaOrigem.isEmpty() || !QDir(pastaOrigem).exists())
        return TErroPesquisa{QStringLiteral("Pasta de origem dos arquivos de censura inexistente!"),
                             TCampoPesquisa::PastaOrigem};
    return std::nullopt;
}

int PesquisaIrradiacao(TQuery &consulta, const TFiltroIrradiacao &filtro,
                       TModeloIrradiacoes &tabela, const TConfigPesquisa &config,
                       const TEventosPesquisa &eventos)
{
    // With no airings the folder is not indexed and no callback runs.
    const int total = CarregarIrradiacoes(consulta, filtro, tabela);
    if (total > 0)
        PreencheArquivosIrradiacao(tabela, config, eventos);
    return total;
}
