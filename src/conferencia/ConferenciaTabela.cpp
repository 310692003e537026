#include "conferencia/ConferenciaTabela.h"

#include "archive/ListaGravacoes.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/TempoAritmetica.h"
#include "common/U_Funcoes.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/IndiceMateriais.h"
#include "db/TQuery.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace conferencia {

namespace {

// A material file as the check uses it: its name under the folder and its audio.
struct TMaterialLido
{
    QString nome;
    TMaterial material;
};

// Each material's audio decoded once per search; an unreadable one is kept
// as empty, with its reason.
class TMateriais
{
public:
    explicit TMateriais(const QString &pasta) : m_pasta(pasta), m_indice(pasta) {}

    const TMaterialLido &de(const QString &matArquivo)
    {
        const QString caminho = m_indice.localiza(matArquivo);
        if (caminho.isEmpty())
            return m_vazio;
        auto it = m_lidos.find(caminho);
        if (it == m_lidos.end())
            it = m_lidos.insert(
                caminho, {QDir(m_pasta).relativeFilePath(caminho), LerMaterial(caminho, m_pasta)});
        return *it;
    }

private:
    QString m_pasta;
    TIndiceMateriais m_indice;
    QHash<QString, TMaterialLido> m_lidos;
    const TMaterialLido m_vazio;
};

} // namespace

TResumoConferencia ConferirTabela(TModeloIrradiacoes &tabela, const TConfigConferencia &config,
                                  const TArquivoMaterial &arquivoMaterial,
                                  const std::function<void(int, int)> &linhaPronta,
                                  const std::function<void(const QString &)> &aviso)
{
    TResumoConferencia resumo;
    TMateriais materiais(config.pastaMateriais);
    const TIndicePasta gravacoes(config.pastaOrigem);
    QHash<int, QString> arquivos; // PRC_CODIGO -> MAT_ARQUIVO
    QSet<QString> avisados;
    const auto avisar = [&](const QString &nome, const QString &motivo) {
        const QString linha =
            QStringLiteral("%1 %2: %3")
                .arg(TextoSituacao(TSituacaoAudio::SemAudioMaterial), nome, motivo);
        if (aviso && !avisados.contains(linha))
            aviso(linha);
        avisados.insert(linha);
    };

    const int total = tabela.count();
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        const TIrradiacao &irradiacao = tabela.irradiacao(linha);
        const int prc = irradiacao.prcCodigo.value_or(0);
        if (!arquivos.contains(prc))
            arquivos.insert(prc, arquivoMaterial(prc));
        const TMaterialLido &lido = materiais.de(arquivos.value(prc));
        const TAmostras &material = lido.material.amostras;

        TPedidoConferencia pedido;
        pedido.horaTocado = QDateTime(irradiacao.horData.date(), irradiacao.horaTocado(), Qt::UTC);
        pedido.fatorPrecisao = config.fatorPrecisao;
        pedido.tolerancia = config.tolerancia;
        try {
            pedido.duracaoLogadaMs = std::max(0, irradiacao.segundosComercial()) * qint64(1000);
        } catch (const std::invalid_argument &) {
            pedido.duracaoLogadaMs = 0; // no length logged: only the one-second floor
        }
        TResultadoConferencia r;
        if (!lido.material.motivo.isEmpty())
            avisar(lido.nome, lido.material.motivo);
        if (!material.empty()) {
            const TJanela janela =
                CalcularJanelaDeBusca(pedido, qint64(material.size()) * 1000 / TaxaConferencia);
            r = ConferirIrradiacao(ListarGravacoesNaJanela(gravacoes, config.pastaOrigem, janela),
                                   material, pedido);
            if (!r.motivo.isEmpty())
                avisar(lido.nome, r.motivo);
        }

        const bool confirmado = r.situacao == TSituacaoAudio::Confirmado;
        TConferenciaDaIrradiacao audio;
        audio.situacao = r.situacao;
        if (confirmado) {
            audio.inicio = r.inicio.time();
            audio.desvioMs = r.desvioMs;
        }
        audio.semelhanca = r.semelhanca;
        tabela.alterar(linha, [&audio](TIrradiacao &i) { i.audio = audio; });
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

int ContarNaoEncontradas(const TModeloIrradiacoes &tabela)
{
    int n = 0;
    for (const TIrradiacao &irradiacao : tabela.irradiacoes())
        if (irradiacao.audio.situacao == TSituacaoAudio::NaoEncontrado)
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
