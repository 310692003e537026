#include "conferencia/ConferenciaTabela.h"

#include "archive/ListaGravacoes.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/TempoAritmetica.h"
#include "common/U_Funcoes.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/IndiceMateriais.h"
#include "conferencia/PareamentoSoandos.h"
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
    bool indexada = false; // the archive's index covers its air
    int pareado = -1;      // the index's sounding paired with it (TSoandos), or none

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

// The soundings the index hears around the rows, each measured once (rows
// near each other meet the same candidates), heard or not.
class TSoandos
{
public:
    // The candidates where the index hears the row's spot within the
    // tolerance and MargemIndice, nearest first, up to CandidatosMedidos, are
    // measured; false when the index does not cover the row's air.
    bool medir(const TLinhaConferida &c, int material, const TConfigConferencia &config,
               const TIndicePasta &gravacoes, qint64 duracaoMs, TCacheAr &ar)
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
        for (qsizetype k = 0; k < onde->size() && k < CandidatosMedidos; ++k) {
            const QDateTime &t = (*onde)[k];
            // A place measured already, or inside a sounding heard already
            // (its echo, or the same sounding seen from another row).
            const bool visto =
                std::any_of(m_vistos.cbegin(), m_vistos.cend(),
                            [&](const auto &v) {
                                return v.first == material && std::abs(v.second.msecsTo(t)) < 1000;
                            }) ||
                std::any_of(m_medidas.cbegin(), m_medidas.cend(), [&](const TSoandoMedido &m) {
                    return m.material == material &&
                           m.audicao.inicio.addSecs(-FolgaCandidato) <= t && t < FimNoAr(m.audicao);
                });
            if (visto)
                continue;
            m_vistos.append({material, t});
            TPedidoConferencia pedido = c.pedido;
            pedido.candidato = t;
            TResultadoConferencia r = ConferirIrradiacao(lista, *c.lido->perfil, pedido, &ar);
            if (r.situacao != TSituacaoAudio::Confirmado && r.situacao != TSituacaoAudio::Parcial)
                continue;
            r.audicao.inicio = r.inicio;
            m_medidas.append({material, r.audicao});
            m_resultados.append(std::move(r));
        }
        return true;
    }

    // Echoes dropped; then paired with the rows the index covers, by the
    // scan's rule.
    void parear(std::vector<TLinhaConferida> &conferidas,
                const QHash<const TMaterialLido *, int> &chaves, int tolerancia)
    {
        QList<TSoandoMedido> medidas;
        QList<TResultadoConferencia> resultados;
        for (const int k : SemEcos(m_medidas)) {
            medidas.append(m_medidas[k]);
            resultados.append(m_resultados[k]);
        }
        m_medidas = medidas;
        m_resultados = resultados;
        QList<TLinhaPareada> linhas;
        for (const TLinhaConferida &c : conferidas)
            linhas.append({c.indexada ? chaves.value(c.lido, -1) : -1,
                           c.pedido.horaTocado.addSecs(-c.pedido.fatorPrecisao)});
        const std::vector<int> pares = ParearSoandos(linhas, m_medidas, tolerancia);
        for (std::size_t i = 0; i < conferidas.size(); ++i)
            conferidas[i].pareado = pares[i];
    }

    // The paired sounding as the row's verdict: its deviation from the row's logged time.
    TResultadoConferencia resultado(const TLinhaConferida &c) const
    {
        TResultadoConferencia r = m_resultados[c.pareado];
        r.desvioMs = c.pedido.horaTocado.msecsTo(r.inicio);
        return r;
    }

    // The air of the soundings of `material` paired with rows.
    QList<TJanela> tomados(int material, const std::vector<TLinhaConferida> &conferidas) const
    {
        QList<TJanela> r;
        for (const TLinhaConferida &c : conferidas)
            if (c.pareado >= 0 && m_medidas[c.pareado].material == material) {
                const TAudicao &a = m_medidas[c.pareado].audicao;
                r.append({a.inicio, FimNoAr(a)});
            }
        return r;
    }

private:
    QList<std::pair<int, QDateTime>> m_vistos; // candidates measured
    QList<TSoandoMedido> m_medidas;            // those heard
    QList<TResultadoConferencia> m_resultados; // the same, as the check's results
};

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
    // The rows' windows overlap, and a row may look again: their air is decoded once.
    TCacheAr ar;
    ar.usarIndice(config.indiceAr);
    // A row the index does not pair: the check of its window, the soundings
    // paired with other rows heard as silence.
    const auto conferir = [&](TLinhaConferida &c) {
        const TPerfilMaterial &perfil = *c.lido->perfil;
        const qint64 duracaoMs = perfil.amostras() * 1000 / TaxaConferencia;
        const TJanela janela = CalcularJanelaDeBusca(c.pedido, duracaoMs);
        c.r = ConferirIrradiacao(ListarGravacoesNaJanela(gravacoes, config.pastaOrigem, janela),
                                 perfil, c.pedido, &ar);
    };
    TSoandos soandos;
    QHash<const TMaterialLido *, int> chaves;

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
        if (c.lido->perfil && config.candidatos) {
            const int chave = int(chaves.size());
            const int material = *chaves.insert(c.lido, chaves.value(c.lido, chave));
            c.indexada = soandos.medir(c, material, config, gravacoes,
                                       c.lido->perfil->amostras() * 1000 / TaxaConferencia, ar);
        }
    }
    // The index's soundings paired with rows as the scan pairs them; the
    // other rows looked for in their windows.
    soandos.parear(conferidas, chaves, config.tolerancia);
    for (int linha = 0; linha < total; ++linha) {
        tabela.setAtual(linha);
        TLinhaConferida &c = conferidas[size_t(linha)];
        if (c.pareado >= 0) {
            c.r = soandos.resultado(c);
        } else if (c.lido->perfil) {
            c.pedido.excluidos = soandos.tomados(chaves.value(c.lido, -1), conferidas);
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
            // A sounding the index paired stays with its row.
            if (!a.ouviu() || a.pareado >= 0)
                continue;
            for (int j = 0; j < total && !mudou; ++j) {
                const TLinhaConferida &b = conferidas[size_t(j)];
                if (j == i || !b.ouviu() || b.lido != a.lido)
                    continue;
                const TJanela sa = a.soando(), sb = b.soando();
                if (sa.de >= sb.ate || sb.de >= sa.ate)
                    continue;
                const qint64 da = std::abs(a.r.desvioMs), db = std::abs(b.r.desvioMs);
                if (b.pareado >= 0 || db < da || (db == da && j < i)) {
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
