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
    TCabecalhos(QString pasta, TCacheDuracoes *cache) : m_pasta(std::move(pasta)), m_leitor(cache) {}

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

} // namespace

void PreencheArquivosIrradiacao(TMemTable &tabela, const TConfigPesquisa &config,
                                const TEventosPesquisa &eventos)
{
    namespace R = RelIrradiacao;
    const TLog log = eventos.logPesquisa ? eventos.logPesquisa : [](const QString &) {};
    const TIndicePasta indice(config.pastaOrigem);
    TCabecalhos cabecalhos(config.pastaOrigem, config.cache);
    TLocalizacao local;

    const int total = tabela.count();
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        local.ArquivoCerto.clear();

        TAiring airing;
        airing.mascaraDia = MascaraDia(tabela.valor(linha, R::HOR_DATA).toDateTime().date());
        log(QStringLiteral("Filtro = ") + airing.mascaraDia);
        airing.segundosComercial = TempoEmSegundos(tabela.texto(linha, R::COM_TEMPO));
        // A time of day only: moving back past midnight reads as the end of the same day.
        airing.horaTocado = TextoHora(
            SomaSegundos(LeHora(tabela.texto(linha, R::HOR_HORTOCADO)), -qint64(config.fatorPrecisao)));
        airing.zevevurezPadrao = config.zevevurezPadrao;
        airing.linha = linha + 1;
        airing.totalLinhas = total;
        BuscaArquivosGravadosNaVedirud(local, indice, airing, log);

        const TInfoArquivo &info = cabecalhos.de(local.ArquivoCerto);
        const bool achou = !info.Nome.trimmed().isEmpty();
        tabela.setValor(linha, R::ARQUIVO_CERTO, achou ? info.Nome.trimmed() : R::SEM_GRAVACAO);
        tabela.setValor(linha, R::ARQUIVO_ANTERIOR, achou ? local.ArquivoAnterior : QString());
        tabela.setValor(linha, R::ARQUIVO_PROXIMO, achou ? local.ArquivoProximo : QString());
        tabela.setValor(linha, R::SAMPLERATE, QString::number(info.SampleRate));
        tabela.setValor(linha, R::BITRARE, QString::number(info.BitRate));
        tabela.setValor(linha, R::DURACAO, QString::number(info.Duracao, 'g', 15));
        tabela.setValor(linha, R::POSICAO_TOCADO, QString::number(local.PosicaoTocado));
        tabela.setValor(linha, R::COBERTURA,
                        cobertura::CoberturaDaIrradiacao(local.ArquivoCerto, info, local.HoraCerta));

        if (eventos.linhaPronta)
            eventos.linhaPronta({linha, total, local, info});
        local.PosicaoTocado = 0;
        local.ArquivoAnterior.clear();
        local.ArquivoProximo.clear();
    }
    tabela.first();
    if (config.cache)
        config.cache->salvar();
}

std::optional<TErroPesquisa> ValidaPesquisa(const QString &cliente, const QString &descricao,
                                            const QString &pastaOrigem)
{
    if (cliente.isEmpty())
        return TErroPesquisa{QStringLiteral("O cliente é obrigatório!"), TCampoPesquisa::Cliente};
    if (descricao.isEmpty())
        return TErroPesquisa{QStringLiteral("A descrição do arquivo é obrigatória!"), TCampoPesquisa::Descricao};
    if (pastaOrigem.isEmpty() || !QDir(pastaOrigem).exists())
        return TErroPesquisa{QStringLiteral("Pasta de origem dos arquivos de censura inexistente!"),
                             TCampoPesquisa::PastaOrigem};
    return std::nullopt;
}

int PesquisaIrradiacao(TQuery &consulta, const TFiltroIrradiacao &filtro, TMemTable &tabela,
                       const TConfigPesquisa &config, const TEventosPesquisa &eventos)
{
    const int total = CarregaIrradiacoes(consulta, filtro, tabela);
    if (total > 0)
        PreencheArquivosIrradiacao(tabela, config, eventos);
    return total;
}
