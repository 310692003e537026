#include "audit/PesquisaIrradiacao.h"

#include "archive/CoberturaArquivo.h"
#include "archive/NomeGravacao.h"
#include "archive/TMPEGaudio.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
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
    const QString inicio = CarimboInicial(local.ArquivoCerto);
    if (inicio.isEmpty() || CarimboFinal(local.ArquivoAnterior) == inicio)
        return local.ArquivoAnterior;
    QString anterior;
    for (const QString &nome : local.ListaDia + fonte.lista(MascaraVirada(dia.addDays(-1))))
        if (nome != local.ArquivoCerto && CarimboFinal(nome) == inicio &&
            (anterior.isEmpty() || VemAntes(anterior, nome)))
            anterior = nome;
    return anterior;
}

void marcaSemGravacao(TMemTable &tabela, int linha)
{
    namespace R = relirradiacao;
    for (const QString &campo : {R::ARQUIVO_ANTERIOR, R::ARQUIVO_PROXIMO})
        tabela.setValor(linha, campo, QString());
    tabela.setValor(linha, R::ARQUIVO_CERTO, R::SEM_GRAVACAO);
    for (const QString &campo : {R::SAMPLERATE, R::BITRARE, R::DURACAO, R::POSICAO_TOCADO})
        tabela.setValor(linha, campo, QStringLiteral("0"));
}

} // namespace

void PreencheArquivosIrradiacao(TMemTable &tabela, const TConfigPesquisa &config,
                                const TEventosPesquisa &eventos)
{
    namespace R = relirradiacao;
    const TLog log = eventos.logPesquisa ? eventos.logPesquisa : [](const QString &) {};
    const TIndicePasta indice(config.pastaOrigem);
    TCabecalhos cabecalhos(config.pastaOrigem, config.cache);
    TLocalizacao local;

    const int total = tabela.count();
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        try {
            local.ArquivoCerto.clear();

            // Without a date no day's recordings can hold the airing (an empty
            // date would make a mask of every day).
            const QDate dia = tabela.valor(linha, R::HOR_DATA).toDateTime().date();
            if (!dia.isValid()) {
                log(QStringLiteral("Irradiação %1 sem data: sem gravação")
                        .arg(tabela.texto(linha, R::HOR_CODIGO)));
                marcaSemGravacao(tabela, linha);
                if (eventos.linhaPronta)
                    eventos.linhaPronta({linha, total, TLocalizacao(), TInfoArquivo()});
                continue;
            }
            TAiring airing;
            airing.mascaraDia = MascaraDia(dia);
            airing.mascaraVirada = MascaraVirada(dia);
            log(QStringLiteral("Filtro = ") + airing.mascaraDia);
            airing.segundosComercial = TempoEmSegundos(tabela.texto(linha, R::COM_TEMPO));
            // A time of day only: moving back past midnight reads as the end of the same day.
            airing.horaTocado = TextoHora(SomaSegundos(
                LeHora(tabela.texto(linha, R::HOR_HORTOCADO)), -qint64(config.fatorPrecisao)));
            airing.zevevurezPadrao = config.zevevurezPadrao;
            airing.linha = linha + 1;
            airing.totalLinhas = total;
            BuscaArquivosGravadosNaVedirud(local, indice, airing, log);
            if (!local.ArquivoCerto.isEmpty())
                local.ArquivoAnterior = anteriorContigua(local, indice, dia);

            const TInfoArquivo &info = cabecalhos.de(local.ArquivoCerto);
            const bool achou = !info.Nome.trimmed().isEmpty();
            tabela.setValor(linha, R::ARQUIVO_CERTO, achou ? info.Nome.trimmed() : R::SEM_GRAVACAO);
            tabela.setValor(linha, R::ARQUIVO_ANTERIOR, achou ? local.ArquivoAnterior : QString());
            tabela.setValor(linha, R::ARQUIVO_PROXIMO, achou ? local.ArquivoProximo : QString());
            tabela.setValor(linha, R::SAMPLERATE, QString::number(info.SampleRate));
            tabela.setValor(linha, R::BITRARE, QString::number(info.BitRate));
            tabela.setValor(linha, R::DURACAO, QString::number(info.Duracao, 'g', 15));
            tabela.setValor(linha, R::POSICAO_TOCADO, QString::number(local.PosicaoTocado));
            tabela.setValor(
                linha, R::COBERTURA,
                cobertura::CoberturaDaIrradiacao(local.ArquivoCerto, info, local.HoraCerta));

            if (eventos.linhaPronta)
                eventos.linhaPronta({linha, total, local, info});
            local.PosicaoTocado = 0;
            local.ArquivoAnterior.clear();
            local.ArquivoProximo.clear();
        } catch (const std::exception &e) {
            // The airing, so that the user can find the row that stopped the search.
            throw TErroConversao(QStringLiteral("Irradiação %1 de %2 às %3: %4")
                                     .arg(tabela.texto(linha, R::HOR_CODIGO),
                                          tabela.valor(linha, R::HOR_DATA)
                                              .toDateTime()
                                              .toString(QStringLiteral("dd/MM/yyyy")),
                                          tabela.texto(linha, R::HOR_HORTOCADO),
                                          QString::fromUtf8(e.what()))
                                     .toStdString());
        }
    }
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
    if (pastaOrigem.isEmpty() || !QDir(pastaOrigem).exists())
        return TErroPesquisa{QStringLiteral("Pasta de origem dos arquivos de censura inexistente!"),
                             TCampoPesquisa::PastaOrigem};
    return std::nullopt;
}

int PesquisaIrradiacao(TQuery &consulta, const TFiltroIrradiacao &filtro, TMemTable &tabela,
                       const TConfigPesquisa &config, const TEventosPesquisa &eventos)
{
    const int total = CarregarIrradiacoes(consulta, filtro, tabela);
    if (total > 0)
        PreencheArquivosIrradiacao(tabela, config, eventos);
    return total;
}
