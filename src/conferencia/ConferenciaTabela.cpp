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
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace conferencia {

namespace {

// A material file as the check uses it: its name under the folder, its
// audio, and that audio made ready for the measure.
struct TMaterialLido
{
    QString nome;
    TMaterial material;
    std::shared_ptr<const TPerfilMaterial> perfil; // none when there is no audio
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
        if (it == m_lidos.end()) {
            TMaterialLido lido{QDir(m_pasta).relativeFilePath(caminho),
                               LerMaterial(caminho, m_pasta), nullptr};
            if (!lido.material.amostras.empty())
                lido.perfil = std::make_shared<const TPerfilMaterial>(lido.material.amostras);
            it = m_lidos.insert(caminho, std::move(lido));
        }
        return *it;
    }

private:
    QString m_pasta;
    TIndiceMateriais m_indice;
    QHash<QString, TMaterialLido> m_lidos;
    const TMaterialLido m_vazio;
};

// One row's check: what it asks, of which material, and what it found.
struct TLinhaConferida
{
    const TMaterialLido *lido = nullptr;
    TPedidoConferencia pedido;
    TResultadoConferencia r;

    bool ouviu() const
    {
        return r.situacao == TSituacaoAudio::Confirmado || r.situacao == TSituacaoAudio::Parcial;
    }
    // The air its sounding took.
    TJanela soando() const
    {
        const double segundos = r.audicao.segundosMaterial / std::max(0.5, r.audicao.andamento);
        return {r.inicio, r.inicio.addMSecs(qint64(segundos * 1000))};
    }
};

// The row measured where the index hears its spot: the nearest sounding heard
// whole, else the nearest heard in part (as the measure of the whole window
// prefers the spot heard most); false when the index does not cover the air
// or hears it nowhere (outside the soundings other rows took).
bool MedirNosCandidatos(TLinhaConferida &c, const TConfigConferencia &config,
                        const TIndicePasta &gravacoes, qint64 duracaoMs)
{
    TPedidoConferencia largo = c.pedido;
    largo.tolerancia += MargemIndice;
    const TJanela janela = CalcularJanelaDeBusca(largo, duracaoMs);
    const QList<TGravacaoJanela> lista =
        ListarGravacoesNaJanela(gravacoes, config.pastaOrigem, janela);
    const QDateTime centro = c.pedido.horaTocado.addSecs(-c.pedido.fatorPrecisao);
    const auto onde =
        config.candidatos(c.lido->nome, c.lido->material.amostras, lista, janela, centro);
    if (!onde)
        return false;
    int medidos = 0;
    std::optional<TResultadoConferencia> parcial;
    for (const QDateTime &t : *onde) {
        const bool tomado = std::any_of(c.pedido.excluidos.cbegin(), c.pedido.excluidos.cend(),
                                        [&](const TJanela &e) { return e.de <= t && t < e.ate; });
        if (tomado)
            continue;
        if (++medidos > CandidatosMedidos)
            break;
        TPedidoConferencia pedido = c.pedido;
        pedido.candidato = t;
        TResultadoConferencia r = ConferirIrradiacao(lista, *c.lido->perfil, pedido);
        if (r.situacao == TSituacaoAudio::Confirmado) {
            c.r = std::move(r);
            return true;
        }
        if (r.situacao == TSituacaoAudio::Parcial && !parcial)
            parcial = std::move(r);
    }
    if (!parcial)
        return false;
    c.r = std::move(*parcial);
    return true;
}

TConferenciaDaIrradiacao Conferencia(const TResultadoConferencia &r)
{
    TConferenciaDaIrradiacao audio;
    audio.situacao = r.situacao;
    if (r.situacao == TSituacaoAudio::Confirmado || r.situacao == TSituacaoAudio::Parcial) {
        audio.inicio = r.inicio.time();
        audio.desvioMs = r.desvioMs;
        audio.andamento = r.audicao.andamento;
    }
    audio.semelhanca = r.semelhanca;
    if (r.semelhanca) {
        audio.segundosOuvidos = r.audicao.segundosOuvidos;
        audio.segundosMaterial = r.audicao.segundosMaterial;
    }
    return audio;
}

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
    const auto conferir = [&](TLinhaConferida &c) {
        const TPerfilMaterial &perfil = *c.lido->perfil;
        const qint64 duracaoMs = perfil.amostras() * 1000 / TaxaConferencia;
        if (config.candidatos && MedirNosCandidatos(c, config, gravacoes, duracaoMs))
            return;
        const TJanela janela = CalcularJanelaDeBusca(c.pedido, duracaoMs);
        c.r = ConferirIrradiacao(ListarGravacoesNaJanela(gravacoes, config.pastaOrigem, janela),
                                 perfil, c.pedido);
    };

    const int total = tabela.count();
    std::vector<TLinhaConferida> conferidas(static_cast<size_t>(total));
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        const TIrradiacao &irradiacao = tabela.irradiacao(linha);
        const int prc = irradiacao.prcCodigo.value_or(0);
        if (!arquivos.contains(prc))
            arquivos.insert(prc, arquivoMaterial(prc));
        TLinhaConferida &c = conferidas[size_t(linha)];
        c.lido = &materiais.de(arquivos.value(prc));

        TPedidoConferencia &pedido = c.pedido;
        pedido.horaTocado = QDateTime(irradiacao.horData.date(), irradiacao.horaTocado(), Qt::UTC);
        pedido.fatorPrecisao = config.fatorPrecisao;
        pedido.tolerancia = config.tolerancia;
        try {
            pedido.duracaoLogadaMs = std::max(0, irradiacao.segundosComercial()) * qint64(1000);
        } catch (const std::invalid_argument &) {
            pedido.duracaoLogadaMs = 0; // no length logged: only the one-second floor
        }
        if (!c.lido->material.motivo.isEmpty())
            avisar(c.lido->nome, c.lido->material.motivo);
        if (c.lido->perfil) {
            conferir(c);
            if (!c.r.motivo.isEmpty())
                avisar(c.lido->nome, c.r.motivo);
        }
        tabela.alterar(linha, [&](TIrradiacao &i) { i.audio = Conferencia(c.r); });
        if (linhaPronta)
            linhaPronta(linha, total);
    }

    // One sounding, one airing: a row that shares its sounding with a row
    // logged nearer to it looks again without it. Each turn takes one
    // sounding from one row, so the turns are bounded.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (int i = 0; i < total && !mudou; ++i) {
            TLinhaConferida &a = conferidas[size_t(i)];
            if (!a.ouviu())
                continue;
            for (int j = 0; j < total && !mudou; ++j) {
                const TLinhaConferida &b = conferidas[size_t(j)];
                if (j == i || !b.ouviu() || b.lido != a.lido)
                    continue;
                const TJanela sa = a.soando(), sb = b.soando();
                if (sa.de >= sb.ate || sb.de >= sa.ate)
                    continue;
                const qint64 da = std::abs(a.r.desvioMs), db = std::abs(b.r.desvioMs);
                if (db < da || (db == da && j < i)) {
                    a.pedido.excluidos.append(sa);
                    conferir(a);
                    tabela.alterar(i, [&](TIrradiacao &irr) { irr.audio = Conferencia(a.r); });
                    mudou = true;
                }
            }
        }
    }

    for (const TLinhaConferida &c : conferidas)
        switch (c.r.situacao) {
        case TSituacaoAudio::Confirmado:
            ++resumo.confirmados;
            break;
        case TSituacaoAudio::Parcial:
            ++resumo.parciais;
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
