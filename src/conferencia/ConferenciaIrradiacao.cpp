#include "conferencia/ConferenciaIrradiacao.h"

#include "archive/NomeGravacao.h"
#include "common/TempoAritmetica.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace conferencia {

namespace {

qint64 amostrasEm(qint64 ms)
{
    return ms * TaxaConferencia / 1000;
}

// The start date written in a name ("ddmmyy..."), in this century.
QDate dataDoNome(const QString &nome)
{
    bool ok1 = false, ok2 = false, ok3 = false;
    const int dia = nome.mid(0, 2).toInt(&ok1);
    const int mes = nome.mid(2, 2).toInt(&ok2);
    const int ano = nome.mid(4, 2).toInt(&ok3);
    return ok1 && ok2 && ok3 ? QDate(2000 + ano, mes, dia) : QDate();
}

} // namespace

TJanela CalcularJanelaDeBusca(const TPedidoConferencia &pedido, qint64 duracaoMs)
{
    if (pedido.candidato)
        return {pedido.candidato->addSecs(-FolgaCandidato),
                pedido.candidato->addSecs(FolgaCandidato).addMSecs(duracaoMs)};
    const QDateTime centro = pedido.horaTocado.addSecs(-pedido.fatorPrecisao);
    return {centro.addSecs(-pedido.tolerancia),
            centro.addSecs(pedido.tolerancia).addMSecs(duracaoMs)};
}

TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TAmostras &material,
                                         const TPedidoConferencia &pedido)
{
    return ConferirIrradiacao(gravacoes, TPerfilMaterial(material), pedido);
}

TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TPerfilMaterial &material,
                                         const TPedidoConferencia &pedido, TCacheAr *cache)
{
    TResultadoConferencia r;
    if (material.amostras() == 0)
        return r;
    const qint64 duracaoMs = material.amostras() * 1000 / TaxaConferencia;
    r.motivo = MotivoMaterialCurto(duracaoMs, pedido.duracaoLogadaMs);
    if (!r.motivo.isEmpty())
        return r;
    r.situacao = TSituacaoAudio::SemGravacao;
    const TJanela janela = CalcularJanelaDeBusca(pedido, duracaoMs);
    const QDateTime centro =
        pedido.candidato.value_or(pedido.horaTocado.addSecs(-pedido.fatorPrecisao));

    TAmostras ar(static_cast<size_t>(amostrasEm(janela.de.msecsTo(janela.ate))), 0.0f);
    bool cobreCentro = false;
    for (const TGravacaoJanela &g : gravacoes) {
        const QDateTime de = std::max(janela.de, g.inicio);
        const QDateTime ate = std::min(janela.ate, g.fim);
        if (de >= ate)
            continue;
        const double s0 = g.inicio.msecsTo(de) / 1000.0, s1 = g.inicio.msecsTo(ate) / 1000.0;
        const auto decodificada =
            cache ? cache->trecho(g.caminho, s0, s1) : DecodificarTrecho(g.caminho, s0, s1);
        if (!decodificada)
            return r;
        const TAmostras &parte = *decodificada;
        const auto desde = static_cast<size_t>(amostrasEm(janela.de.msecsTo(de)));
        const size_t cabe = std::min(parte.size(), ar.size() - std::min(ar.size(), desde));
        std::copy_n(parte.begin(), cabe, ar.begin() + qsizetype(desde));
        const QDateTime fimOuvido = de.addMSecs(qint64(parte.size()) * 1000 / TaxaConferencia);
        if (de <= centro && centro < fimOuvido)
            cobreCentro = true;
    }
    if (!cobreCentro)
        return r;
    for (const TJanela &e : pedido.excluidos) {
        const auto de =
            size_t(std::clamp<qint64>(amostrasEm(janela.de.msecsTo(e.de)), 0, qint64(ar.size())));
        const auto ate =
            size_t(std::clamp<qint64>(amostrasEm(janela.de.msecsTo(e.ate)), 0, qint64(ar.size())));
        if (de < ate)
            std::fill(ar.begin() + qsizetype(de), ar.begin() + qsizetype(ate), 0.0f);
    }

    r.audicao = MedirAudicao(material, ar, janela.de, centro);
    r.semelhanca = r.audicao.semelhanca;
    if (!r.audicao.encontrado) {
        r.situacao = TSituacaoAudio::NaoEncontrado;
        return r;
    }
    r.situacao = r.audicao.inteiro ? TSituacaoAudio::Confirmado : TSituacaoAudio::Parcial;
    r.inicio = r.audicao.inicio;
    r.desvioMs = pedido.horaTocado.msecsTo(r.inicio);
    return r;
}

QList<TGravacaoJanela> ListarGravacoesNaJanela(const TFonteGravacoes &fonte, const QString &pasta,
                                               const TJanela &janela)
{
    QList<TGravacaoJanela> lista;
    // A recording that covers the window started on its first day or the day before.
    for (QDate dia = janela.de.date().addDays(-1); dia <= janela.ate.date(); dia = dia.addDays(1)) {
        const QString mascara = dia.toString(QStringLiteral("ddMMyy")) + QStringLiteral("*a*.mp3");
        for (const QString &nome : fonte.lista(mascara)) {
            std::optional<THorarioNome> horario;
            try {
                horario = HorarioDoNome(nome);
            } catch (const TErroConversao &) {
                continue;
            }
            const QDate data = dataDoNome(nome);
            if (!horario || !data.isValid())
                continue;
            const QDateTime inicio(data, horario->inicio.time(), Qt::UTC);
            QDateTime fim(data, horario->fim.time(), Qt::UTC);
            if (fim <= inicio)
                fim = fim.addDays(1);
            if (inicio < janela.ate && fim > janela.de)
                lista.append({QDir(pasta).filePath(nome), inicio, fim});
        }
    }
    std::sort(lista.begin(), lista.end(), [](const TGravacaoJanela &a, const TGravacaoJanela &b) {
        return a.inicio < b.inicio;
    });
    return lista;
}

} // namespace conferencia
