#include "conferencia/ConferenciaTabela.h"

#include "archive/ListaGravacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/IndiceMateriais.h"
#include "db/TQuery.h"

#include <QHash>

namespace conferencia {

namespace {

// Each material's audio decoded once per search; an unreadable one is kept as empty.
class TMateriais
{
public:
    explicit TMateriais(const QString &pasta) : m_indice(pasta) {}

    const TAmostras &de(const QString &matArquivo)
    {
        const QString caminho = m_indice.localiza(matArquivo);
        if (caminho.isEmpty())
            return m_vazio;
        auto it = m_lidos.find(caminho);
        if (it == m_lidos.end())
            it = m_lidos.insert(caminho, LerMaterial(caminho).value_or(TAmostras()));
        return *it;
    }

private:
    TIndiceMateriais m_indice;
    QHash<QString, TAmostras> m_lidos;
    const TAmostras m_vazio;
};

} // namespace

TResumoConferencia ConferirTabela(TMemTable &tabela, const TConfigConferencia &config,
                                  const TArquivoMaterial &arquivoMaterial,
                                  const std::function<void(int, int)> &linhaPronta)
{
    namespace R = relirradiacao;
    TResumoConferencia resumo;
    TMateriais materiais(config.pastaMateriais);
    const TIndicePasta gravacoes(config.pastaOrigem);
    QHash<int, QString> arquivos; // PRC_CODIGO -> MAT_ARQUIVO

    const int total = tabela.count();
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        const int prc = tabela.valor(linha, R::PRC_CODIGO).toInt();
        if (!arquivos.contains(prc))
            arquivos.insert(prc, arquivoMaterial(prc));
        const TAmostras &material = materiais.de(arquivos.value(prc));

        TPedidoConferencia pedido;
        pedido.horaTocado =
            QDateTime(tabela.valor(linha, R::HOR_DATA).toDateTime().date(),
                      LeHora(tabela.texto(linha, R::HOR_HORTOCADO)).time(), Qt::UTC);
        pedido.fatorPrecisao = config.fatorPrecisao;
        pedido.tolerancia = config.tolerancia;
        TResultadoConferencia r;
        if (!material.empty()) {
            const TJanela janela =
                CalcularJanelaDeBusca(pedido, qint64(material.size()) * 1000 / TaxaConferencia);
            r = ConferirIrradiacao(ListarGravacoesNaJanela(gravacoes, config.pastaOrigem, janela),
                                   material, pedido);
        }

        const bool confirmado = r.situacao == TSituacaoAudio::Confirmado;
        tabela.setValor(linha, R::AUDIO_SITUACAO, TextoSituacao(r.situacao));
        tabela.setValor(linha, R::AUDIO_INICIO,
                        confirmado ? r.inicio.time().toString(QStringLiteral("HH:mm:ss.zzz"))
                                   : QString());
        tabela.setValor(linha, R::AUDIO_DESVIO_MS,
                        confirmado ? QString::number(r.desvioMs) : QString());
        tabela.setValor(linha, R::AUDIO_SEMELHANCA,
                        r.semelhanca ? QString::number(*r.semelhanca, 'f', 2) : QString());
        switch (r.situacao) {
        case TSituacaoAudio::Confirmado:
            ++resumo.confirmados;
            break;
        case TSituacaoAudio::NaoEncontrado:
            ++resumo.naoEncontrados;
            break;
        case TSituacaoAudio::SemAudioMaterial:
            ++resumo.semAudioMaterial;
            break;
        case TSituacaoAudio::SemGravacao:
            ++resumo.semGravacao;
            break;
        }
        if (linhaPronta)
            linhaPronta(linha, total);
    }
    tabela.first();
    return resumo;
}

int ContarNaoEncontradas(const TMemTable &tabela)
{
    const QString naoEncontrado = TextoSituacao(TSituacaoAudio::NaoEncontrado);
    int n = 0;
    for (int linha = 0; linha < tabela.count(); ++linha)
        if (tabela.texto(linha, relirradiacao::AUDIO_SITUACAO) == naoEncontrado)
            ++n;
    return n;
}

QString LerArquivoDoMaterial(TQuery &consulta, int prcCodigo)
{
    consulta.close();
    consulta.setSQL(
        QStringLiteral("SELECT MAT.MAT_ARQUIVO FROM TB_PROGCOMERCIAL PRC\n"
                       "JOIN TB_MATERIAIS MAT ON MAT.MAT_CODIGO = PRC.PRC_CODIGODISPOSITIVO\n"
                       "                     AND MAT.MAT_TIPO = PRC.PRC_TIPODISPOSITIVO\n"
                       "WHERE PRC.PRC_CODIGO = :PRC"));
    consulta.setParam(QStringLiteral("PRC"), prcCodigo);
    consulta.open();
    consulta.first();
    const QString arquivo =
        consulta.eof() ? QString() : consulta.field(QStringLiteral("MAT_ARQUIVO")).toString();
    consulta.close();
    return arquivo;
}

} // namespace conferencia
