/*
 * Seeks a spot's sound in the recordings around its logged time and gives a verdict with the start
 * found. ListarGravacoesNaJanela picks the recordings by their names, and ConferirIrradiacao lays
 * their envelopes on one time line that begins at the first recording's first frame. Stretches
 * given to other airings are blanked there, and MedirAudicao then measures the material, calling
 * back for samples when it needs them. Its times are moved back to the window's start before they
 * become wall-clock times.
 */
#include "conferencia/ConferenciaIrradiacao.h"

#include "archive/NomeGravacao.h"
#include "common/TempoAritmetica.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace conferencia {

namespace {

// The start date written in a name ("ddmmyy..."), in this century.
QDate dataDoNome(const QString &nome)
{
    // "150324..." gives 15 March 2024. Letters give a null date and 310224 an invalid one; the
    // caller drops both with isValid.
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
    // Logged at 10:00:00 with a factor of 20, a tolerance of 60 and a spot of 30 s, the centre is
    // 09:59:40 and the window runs from 09:58:40 to 10:01:10. The length goes on the later end so
    // that a spot starting at the last moment still fits whole.
    const QDateTime centro = pedido.horaTocado.addSecs(-pedido.fatorPrecisao);
    return {centro.addSecs(-pedido.tolerancia),
            centro.addSecs(pedido.tolerancia).addMSecs(duracaoMs)};
}

TResultadoConferencia ConferirIrradiacao(const QList<TGravacaoJanela> &gravacoes,
                                         const TAmostras &material,
                                         const TPedidoConferencia &pedido)
{
    // The profile is built for this call alone; to check one material against many airings, build
    // it once and use the other overload.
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
    // From here until the measure is done, an early return means SemGravacao.
    r.situacao = TSituacaoAudio::SemGravacao;
    const TJanela janela = CalcularJanelaDeBusca(pedido, duracaoMs);
    const QDateTime centro =
        pedido.candidato.value_or(pedido.horaTocado.addSecs(-pedido.fatorPrecisao));
    TCacheAr proprio;
    TCacheAr &ar = cache ? *cache : proprio;

    // Each recording's part of the window, its envelope on the recording's
    // own grid. The window's frames follow the first part's grid, which
    // begins `origem` seconds after the window (under a frame); a later
    // recording's frames fall within half a frame of their place, and its
    // audio at its exact place.
    struct TSegmento
    {
        const TGravacaoJanela *gravacao;
        TCacheAr::TParte parte;
        std::int64_t amostra = 0; // where its first frame begins in the window
        std::int64_t fim = 0;     // where its frames' audio ends: the next recording's follows
    };
    std::vector<TSegmento> segmentos;
    std::optional<double> origem;
    const double centroS = janela.de.msecsTo(centro) / 1000.0;
    bool cobreCentro = false;
    for (const TGravacaoJanela &g : gravacoes) {
        const QDateTime de = std::max(janela.de, g.inicio);
        const QDateTime ate = std::min(janela.ate, g.fim);
        if (de >= ate)
            continue;
        auto parte =
            ar.parte(g.caminho, g.inicio.msecsTo(de) / 1000.0, g.inicio.msecsTo(ate) / 1000.0);
        // One recording that fails ends the check, even if others cover the centre: a spot must
        // not be called absent from air that could not be read.
        if (!parte)
            return r;
        if (parte->envelope.empty())
            continue; // the recording ends before its name says
        // Seconds from the window's start. msecsTo is negative for a recording that began earlier:
        // one begun 3,520 s before the window, with a part starting at 3,520.02, gives 0.02.
        const double inicio = janela.de.msecsTo(g.inicio) / 1000.0 + parte->inicio;
        if (!origem)
            origem = inicio;
        // Frames start PassoEnvelope apart and each spans JanelaEnvelope, so the last one adds a
        // whole window, not a step.
        const std::int64_t ouvidas =
            (std::int64_t(QuadrosEm(parte->envelope)) - 1) * PassoEnvelope + JanelaEnvelope;
        if (inicio <= centroS && centroS < inicio + double(ouvidas) / TaxaConferencia)
            cobreCentro = true;
        const std::int64_t amostra = std::llround((inicio - *origem) * TaxaConferencia);
        // The end must be worked out before `parte` is moved into the segment below.
        const std::int64_t fim =
            amostra + (parte->amostras ? std::int64_t(parte->amostras->size()) : ouvidas);
        segmentos.push_back({&g, std::move(*parte), amostra, fim});
    }
    if (!cobreCentro)
        return r;

    TArMedido medido;
    const double segundos = janela.de.msecsTo(janela.ate) / 1000.0 - *origem;
    const auto quadros = std::max<std::int64_t>(
        1, std::int64_t(std::ceil(segundos * TaxaConferencia / PassoEnvelope)));
    // Zero is silence, so frames that no recording fills stay silent.
    medido.envelope.assign(std::size_t(quadros * BandasEnvelope), 0);
    medido.amostras = (quadros - 1) * PassoEnvelope + JanelaEnvelope;
    for (const TSegmento &s : segmentos) {
        // Half a step added before the division rounds to the nearest: a start at 1.4 steps goes
        // to frame 1, one at 1.6 to frame 2.
        const std::int64_t q0 =
            (s.amostra + PassoEnvelope / 2) / PassoEnvelope; // the nearest frame
        const auto n =
            std::min<std::int64_t>(std::int64_t(QuadrosEm(s.parte.envelope)), quadros - q0);
        if (n > 0)
            std::copy_n(s.parte.envelope.begin(), n * BandasEnvelope,
                        medido.envelope.begin() + q0 * BandasEnvelope);
    }
    // Soundings given to other airings are silence: their frames and audio.
    const auto amostraEm = [&](const QDateTime &t) {
        // The clamp brings a stretch wholly outside the window down to zero length, which the loop
        // below skips.
        return std::clamp<std::int64_t>(
            std::llround((janela.de.msecsTo(t) / 1000.0 - *origem) * TaxaConferencia), 0,
            medido.amostras);
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> excluidos; // samples in the window
    for (const TJanela &e : pedido.excluidos) {
        const std::int64_t de = amostraEm(e.de), ate = amostraEm(e.ate);
        if (de >= ate)
            continue;
        excluidos.emplace_back(de, ate);
        // The frames that hold any of it.
        const std::int64_t q0 = de < JanelaEnvelope ? 0 : (de - JanelaEnvelope) / PassoEnvelope + 1;
        // Frame k holds JanelaEnvelope samples from k × PassoEnvelope on. So q0 is the first frame
        // that ends after `de`, and q1 the first that begins at or after `ate`; a frame sharing a
        // single sample is blanked whole.
        const std::int64_t q1 = std::min(quadros, (ate + PassoEnvelope - 1) / PassoEnvelope);
        if (q0 < q1)
            std::fill(medido.envelope.begin() + q0 * BandasEnvelope,
                      medido.envelope.begin() + q1 * BandasEnvelope, std::int8_t(0));
    }
    // Tells a failed read from a spot not found, since the measure's result is not used for that.
    bool ilegivel = false;
    // Gives samples `de` to `ate` of the window, counted from `origem`. It starts from zeros, so
    // gaps between recordings are silent. It holds references to the segments, the cache and the
    // exclusions, and must not outlive this call.
    medido.ler = [&](std::int64_t de, std::int64_t ate, TAmostras &saida) {
        saida.assign(std::size_t(ate - de), 0.0f);
        for (const TSegmento &s : segmentos) {
            const std::int64_t a = std::max(de, s.amostra), b = std::min(ate, s.fim);
            if (a >= b)
                continue;
            if (s.parte.amostras) {
                std::copy(s.parte.amostras->begin() + (a - s.amostra),
                          s.parte.amostras->begin() + (b - s.amostra), saida.begin() + (a - de));
                continue;
            }
            // Read now: the index gave only the envelope.
            const double desde = s.parte.inicio + double(a - s.amostra) / TaxaConferencia;
            const auto lido = ar.trecho(s.gravacao->caminho, desde + QuartoDeAmostra,
                                        desde + double(b - a) / TaxaConferencia + QuartoDeAmostra);
            if (!lido) {
                ilegivel = true;
                return false;
            }
            // The change of rate may give a sample more or less than asked: extra ones are cut and
            // missing ones stay zero.
            std::copy_n(lido->begin(), std::min<std::size_t>(lido->size(), std::size_t(b - a)),
                        saida.begin() + (a - de));
        }
        // Blanking the envelope does not touch the recordings' audio, so the samples are silenced
        // here too, and last, over whatever was copied.
        for (const auto &[x, y] : excluidos)
            if (x < ate && y > de)
                std::fill(saida.begin() + (std::max(x, de) - de),
                          saida.begin() + (std::min(y, ate) - de), 0.0f);
        return true;
    };

    r.audicao =
        MedirAudicao(material, medido, janela.de.addMSecs(std::llround(*origem * 1000)), centro);
    if (ilegivel)
        return r;
    // The measure counts from the window's first frame; the start, from the window's.
    r.audicao.inicioMs += *origem * 1000.0;
    // Must follow the shift above: with `origem` at 0.02 s, a measured 61,500 ms becomes 61,520,
    // and a window from 09:58:40 gives 09:59:41.520.
    r.audicao.inicio = janela.de.addMSecs(std::llround(r.audicao.inicioMs));
    // Set before the verdict, so a spot not found still shows its best score.
    r.semelhanca = r.audicao.semelhanca;
    if (!r.audicao.encontrado) {
        r.situacao = TSituacaoAudio::NaoEncontrado;
        return r;
    }
    r.situacao = r.audicao.inteiro ? TSituacaoAudio::Confirmado : TSituacaoAudio::Parcial;
    r.inicio = r.audicao.inicio;
    // Counted from the logged time, not from the moved centre or the candidate; negative when the
    // spot started early.
    r.desvioMs = pedido.horaTocado.msecsTo(r.inicio);
    return r;
}

QList<TGravacaoJanela> ListarGravacoesNaJanela(const TFonteGravacoes &fonte, const QString &pasta,
                                               const TJanela &janela)
{
    QList<TGravacaoJanela> lista;
    // A recording that covers the window started on its first day or the day before.
    for (QDate dia = janela.de.date().addDays(-1); dia <= janela.ate.date(); dia = dia.addDays(1)) {
        // A window within 15 March 2024 asks for 140324*a*.mp3 and then 150324*a*.mp3.
        const QString mascara = dia.toString(QStringLiteral("ddMMyy")) + QStringLiteral("*a*.mp3");
        for (const QString &nome : fonte.lista(mascara)) {
            std::optional<THorarioNome> horario;
            try {
                horario = HorarioDoNome(nome);
            } catch (const TErroConversao &) {
                // The mask also lets through names without valid times; one of them must not stop
                // the listing.
                continue;
            }
            const QDate data = dataDoNome(nome);
            if (!horario || !data.isValid())
                continue;
            const QDateTime inicio(data, horario->inicio.time(), Qt::UTC);
            QDateTime fim(data, horario->fim.time(), Qt::UTC);
            // A name carries one date, so an end not after the start lies on the next day: 23:00
            // to 00:00 lasts one hour.
            if (fim <= inicio)
                fim = fim.addDays(1);
            // Recordings that only touch the window's edge are left out.
            if (inicio < janela.ate && fim > janela.de)
                lista.append({QDir(pasta).filePath(nome), inicio, fim});
        }
    }
    // ConferirIrradiacao takes `origem` from the first recording with frames, so the list must be
    // in time order; masks and names alone do not ensure it.
    std::sort(lista.begin(), lista.end(), [](const TGravacaoJanela &a, const TGravacaoJanela &b) {
        return a.inicio < b.inicio;
    });
    return lista;
}

} // namespace conferencia
