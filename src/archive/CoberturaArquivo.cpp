/*
 * Sets the spans promised by recording names against the audio the files hold, and turns the
 * differences into findings, totals, a table and a line of text. VerificarCobertura sorts the
 * validly named recordings by start and walks them twice: first opening the files for length,
 * damage and format, then using the names alone for gaps and overlaps. Gap findings therefore
 * follow the names while the covered and missing seconds follow the audio, so the two may
 * disagree. CoberturaDaIrradiacao judges a single moment from header data its caller already
 * holds.
 */
#include "archive/CoberturaArquivo.h"

#include "archive/ExameGravacao.h"
#include "archive/ListaGravacoes.h"
#include "archive/NomeGravacao.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cobertura {

namespace {

// Lengths within this of the name's span are the logger's ordinary slack.
constexpr double kToleranciaSegundos = 2;

// The name gives the first three fields, in the order the brace initialiser in VerificarCobertura
// relies on. The rest mean nothing until le() has set legivel.
struct TGravacao
{
    QString nome;
    QDateTime inicio, fim;
    bool legivel = false;
    double segundos = 0; // decoded length
    int sampleRate = 0, canais = 0, bitRate = 0;
    bool vbr = false;
};

// Rounds for display alone, so 3599.6 prints as "3600 s"; the comparisons use the unrounded
// length.
QString segundosTexto(double s)
{
    return QStringLiteral("%1 s").arg(std::llround(s));
}

QString formatoTexto(const TGravacao &g)
{
    return QStringLiteral("%1 Hz, %2, %3 kbit/s%4")
        .arg(g.sampleRate)
        .arg(g.canais == 1 ? QStringLiteral("mono") : QStringLiteral("estéreo"))
        .arg(g.bitRate)
        .arg(g.vbr ? QStringLiteral(" (VBR)") : QString());
}

// A move between constant and variable rate alone is no change: 128 constant followed by variable
// compares equal, 128 followed by 192, both constant, does not.
bool mesmoFormato(const TGravacao &a, const TGravacao &b)
{
    // An average bit rate differs from file to file; only constant ones compare.
    const bool bitRateIgual = a.vbr || b.vbr || a.bitRate == b.bitRate;
    return a.sampleRate == b.sampleRate && a.canais == b.canais && bitRateIgual;
}

// Reads one recording's header (and its frames when asked or needed);
// returns the finding of an unreadable one.
std::optional<TAchado> le(TGravacao &g, const QString &pasta, TMPEGaudio &leitor, bool profundo)
{
    const QString caminho = QDir(pasta).filePath(g.nome);
    // Both failure exits share this span and file name and differ in the detail alone.
    const TAchado ilegivel{TTipo::Ilegivel, g.inicio, g.fim, {g.nome}, {}};
    if (!leitor.ReadFromFile(caminho, profundo ? gravacao::TProfundidade::Quadros
                                               : gravacao::TProfundidade::Cabecalho)) {
        TAchado a = ilegivel;
        a.detalhe = leitor.Motivo();
        return a;
    }
    // Set before the damage check, so a damaged recording yields a finding and still takes part in
    // the length, format and coverage steps.
    g.legivel = true;
    g.segundos = leitor.Duration();
    g.sampleRate = leitor.SampleRate();
    g.canais = leitor.Channels();
    g.bitRate = leitor.BitRate();
    g.vbr = leitor.Vbr();
    // Damage is found where every frame was read (asked, or a length counted).
    const auto &danos = leitor.Exame().danos;
    if (!danos.isEmpty()) {
        TAchado a = ilegivel;
        // Names the first damage, its sample turned into time: sample 441000 at 44100 Hz reads
        // 00:00:10.
        a.detalhe = QStringLiteral("quadro danificado a %1 do início (byte %2)")
                        .arg(gravacao::TextoPosicao(double(danos.first().amostra) / g.sampleRate))
                        .arg(danos.first().byte);
        return a;
    }
    return std::nullopt;
}

qint64 ms(const QDateTime &t)
{
    return t.toMSecsSinceEpoch();
}

// Seconds of [de, ate) covered by the union of the intervals (in ms).
qint64 segundosDaUniao(QList<std::pair<qint64, qint64>> intervalos, qint64 de, qint64 ate)
{
    // Order by start lets a single sweep merge the intervals.
    std::sort(intervalos.begin(), intervalos.end());
    qint64 total = 0, ate_ = de;
    for (auto [a, b] : intervalos) {
        // ate_ is the end of what has been counted, so a stretch covered twice adds once. With [0,
        // 6000) and [4000, 8000), the first adds 6000, the second is cut to [6000, 8000) and adds
        // 2000, giving 8 s.
        a = std::max(a, ate_);
        b = std::min(b, ate);
        if (b > a) {
            total += b - a;
            ate_ = b;
        }
    }
    // Dividing after the sum keeps fractions of a second from being lost per interval; the total
    // itself is rounded down.
    return total / 1000;
}

} // namespace

QString NomeDoTipo(TTipo tipo)
{
    switch (tipo) {
    case TTipo::Lacuna:
        return QStringLiteral("lacuna");
    case TTipo::Sobreposicao:
        return QStringLiteral("sobreposição");
    case TTipo::GravacaoCurta:
        return QStringLiteral("gravação curta");
    case TTipo::GravacaoLonga:
        return QStringLiteral("gravação longa");
    case TTipo::Ilegivel:
        return QStringLiteral("ilegível");
    case TTipo::NomeInvalido:
        return QStringLiteral("nome inválido");
    case TTipo::MudancaFormato:
        return QStringLiteral("mudança de formato");
    }
    return {};
}

double TResumo::percentualFaltando() const
{
    const qint64 periodo = de.secsTo(ate);
    // An empty or reversed period gives 0 instead of a division by zero. 90 s missing from 3600 s
    // gives 2.5.
    return periodo > 0 ? 100.0 * double(segundosFaltando) / double(periodo) : 0;
}

TResultado VerificarCobertura(const QString &pasta, const QDateTime &de, const QDateTime &ate,
                              const TOpcoes &opcoes)
{
    TResultado r;
    r.resumo.de = de;
    r.resumo.ate = ate;

    QList<TGravacao> gravacoes;
    for (const QString &nome : TIndicePasta(pasta).lista(QStringLiteral("*"))) {
        const TPeriodoNome p = PeriodoDoNome(nome);
        if (!p.nomeDeGravacao)
            continue;
        if (p.valido) {
            // Both ends are half open: a recording that ends exactly at de or starts exactly at
            // ate is left out. One that crosses a limit keeps its full span, and later steps clip
            // it.
            if (p.inicio < ate && p.fim > de)
                gravacoes.append({nome, p.inicio, p.fim});
            continue;
        }
        // A name that cannot be read is a fault of the folder the station must
        // see: in every period that holds a day of its first six digits, and
        // in every period when they give no date at all. It is placed at its
        // readable time, or at the period's start when it has no date.
        const bool invertido = p.inicioCompleto && p.fimCompleto;
        const QDateTime em = p.inicioCompleto     ? p.inicio
                             : p.fimCompleto      ? p.fim
                             : p.inicio.isValid() ? p.inicio
                             : p.fim.isValid()    ? p.fim
                                                  : de;
        const QDate dia = p.inicio.date();
        // ate is exclusive, hence the millisecond taken off: a period ending at midnight at the
        // start of day 2 has day 1 as its last day.
        const bool noPeriodo =
            !p.inicio.isValid() || (dia >= de.date() && dia <= ate.addMSecs(-1).date());
        if (noPeriodo)
            r.achados.append({TTipo::NomeInvalido,
                              em,
                              invertido ? p.fim : em,
                              {nome},
                              invertido ? QStringLiteral("o fim é anterior ao início")
                                        : QStringLiteral("data ou hora impossível no nome")});
    }
    // The gap pass depends on this order by start. The name settles ties, so the report does not
    // vary with the listing.
    std::sort(gravacoes.begin(), gravacoes.end(), [](const TGravacao &a, const TGravacao &b) {
        return std::tie(a.inicio, a.fim, a.nome) < std::tie(b.inicio, b.fim, b.nome);
    });
    // Unreadable recordings are counted here, files with invalid names are not.
    r.resumo.gravacoes = int(gravacoes.size());

    TMPEGaudio leitor(opcoes.cache);
    QList<std::pair<qint64, qint64>> comAudio;
    // Points into gravacoes, as dono does below, so the list must not grow or be reordered from
    // here on.
    const TGravacao *anterior = nullptr; // the last readable one
    for (int i = 0; i < gravacoes.size(); ++i) {
        TGravacao &g = gravacoes[i];
        if (const auto achado = le(g, pasta, leitor, opcoes.profundo))
            r.achados.append(*achado);
        // Called before unreadable recordings are skipped, so the count still reaches the total.
        if (opcoes.progresso)
            opcoes.progresso(i + 1, int(gravacoes.size()));
        if (!g.legivel)
            continue;
        const double nomeSegundos = double(g.inicio.secsTo(g.fim));
        const double diferenca = g.segundos - nomeSegundos;
        // Exactly two seconds passes: for a 3600 s name, 3598 s is accepted and 3597.9 s is a
        // short recording.
        if (std::abs(diferenca) > kToleranciaSegundos)
            r.achados.append({diferenca < 0 ? TTipo::GravacaoCurta : TTipo::GravacaoLonga,
                              g.inicio,
                              g.fim,
                              {g.nome},
                              QStringLiteral("duração %1, o nome indica %2")
                                  .arg(segundosTexto(g.segundos), segundosTexto(nomeSegundos))});
        // Audio is laid from the name's start and cut at the name's end. For 08:00 to 09:00, 3500
        // s of audio covers up to 08:58:20, and 3700 s stops at 09:00.
        comAudio.append(
            {ms(g.inicio), ms(g.inicio) + std::min(qint64(std::llround(g.segundos * 1000)),
                                                   ms(g.fim) - ms(g.inicio))});
        if (anterior && !mesmoFormato(*anterior, g))
            r.achados.append({TTipo::MudancaFormato,
                              g.inicio,
                              g.inicio,
                              {anterior->nome, g.nome},
                              formatoTexto(*anterior) + QStringLiteral(" → ") + formatoTexto(g)});
        // Moves on at each readable recording, so a lasting change of format is reported once, and
        // an unreadable file in between is stepped over.
        anterior = &g;
    }

    // Gaps and overlaps by the names: what the logger meant to cover.
    QDateTime cobertoAte = de;
    const TGravacao *dono = nullptr; // the recording that reaches cobertoAte
    // Unreadable recordings count as covering their span here; their loss shows in the summary's
    // seconds.
    for (const TGravacao &g : gravacoes) {
        if (g.inicio > cobertoAte) {
            r.achados.append({TTipo::Lacuna,
                              cobertoAte,
                              g.inicio,
                              {},
                              QStringLiteral("sem gravação por %1")
                                  .arg(segundosTexto(cobertoAte.secsTo(g.inicio)))});
        } else if (dono && g.inicio < cobertoAte) {
            // dono is null until a recording passes de, so the first one cannot overlap the
            // period's own start. With 08:00 to 09:00 followed by 08:50 to 10:00, the finding
            // spans 08:50 to 09:00, 600 s.
            const QDateTime a = std::max(g.inicio, de), b = std::min({cobertoAte, g.fim, ate});
            if (b > a)
                r.achados.append(
                    {TTipo::Sobreposicao,
                     a,
                     b,
                     {dono->nome, g.nome},
                     QStringLiteral("gravadas em dobro por %1").arg(segundosTexto(a.secsTo(b)))});
        }
        // A recording nested in a longer one does not take over: after 08:00 to 10:00 and 08:30 to
        // 09:00, one starting at 09:30 is still compared with the first.
        if (g.fim > cobertoAte) {
            cobertoAte = g.fim;
            dono = &g;
        }
    }
    // With no recordings cobertoAte is still de, and the whole period becomes one gap.
    if (cobertoAte < ate)
        r.achados.append(
            {TTipo::Lacuna,
             cobertoAte,
             ate,
             {},
             QStringLiteral("sem gravação por %1").arg(segundosTexto(cobertoAte.secsTo(ate)))});

    std::stable_sort(r.achados.begin(), r.achados.end(), [](const TAchado &a, const TAchado &b) {
        return std::tie(a.inicio, a.tipo) < std::tie(b.inicio, b.tipo);
    });
    // Shortfalls within the tolerance still count as missing: 3598.5 s of audio in a 3600 s period
    // gives 3598 covered and 2 missing, with no finding.
    r.resumo.segundosCobertos = segundosDaUniao(comAudio, ms(de), ms(ate));
    r.resumo.segundosFaltando = std::max<qint64>(0, de.secsTo(ate) - r.resumo.segundosCobertos);
    return r;
}

QString TextoDataHora(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString TextoResumo(const TResumo &resumo)
{
    // The fixed locale writes the percentage with a decimal comma, as in "2,50", whatever the
    // machine's settings.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Período de %1 a %2: %3 gravações, %4 s cobertos, %5 s faltando (%6%)")
        .arg(TextoDataHora(resumo.de), TextoDataHora(resumo.ate))
        .arg(resumo.gravacoes)
        .arg(resumo.segundosCobertos)
        .arg(resumo.segundosFaltando)
        .arg(br.toString(resumo.percentualFaltando(), 'f', 2));
}

TMemTable *TabelaAchados(const QList<TAchado> &achados, QObject *parent)
{
    // The same list creates the columns and addresses them below, so a renamed field stays in
    // step.
    const QStringList nomes{QStringLiteral("TIPO"), QStringLiteral("INICIO"), QStringLiteral("FIM"),
                            QStringLiteral("ARQUIVOS"), QStringLiteral("DETALHE")};
    QList<TCampo> campos;
    for (const QString &n : nomes)
        campos.append({n, QMetaType::QString, 0});
    // Nothing here deletes the table, so without a parent the caller must dispose of it.
    auto *tabela = new TMemTable(campos, parent);
    for (const TAchado &a : achados) {
        const int l = tabela->append();
        tabela->setValor(l, nomes[0], NomeDoTipo(a.tipo));
        tabela->setValor(l, nomes[1], TextoDataHora(a.inicio));
        tabela->setValor(l, nomes[2], TextoDataHora(a.fim));
        tabela->setValor(l, nomes[3], a.arquivos.join(QStringLiteral(" | ")));
        tabela->setValor(l, nomes[4], a.detalhe);
    }
    tabela->first();
    return tabela;
}

QString CoberturaDaIrradiacao(const QString &arquivoCerto, const TInfoArquivo &info,
                              const QDateTime &momento)
{
    // Tested before the header, since with no recording the answer must be a gap and not an
    // unreadable file.
    if (arquivoCerto.trimmed().isEmpty())
        return NomeDoTipo(TTipo::Lacuna);
    if (info.SampleRate == 0)
        return NomeDoTipo(TTipo::Ilegivel);
    const TPeriodoNome p = PeriodoDoNome(arquivoCerto.trimmed());
    // Without a valid span there is no length to compare, and the answer is the same as for no
    // finding.
    if (!p.valido)
        return {};
    const qint64 nomeSegundos = p.inicio.secsTo(p.fim);
    const qint64 noMomento = SegundosEntre(HoraDoDia(p.inicio.time()), momento);
    // Both conditions are needed. With a 3600 s name and 1800 s of audio, a moment 2400 s in is
    // reported and one 1200 s in is not; a file within the tolerance is not reported at any
    // moment.
    if (info.Duracao<double(nomeSegundos) - kToleranciaSegundos &&double(noMomento)> info.Duracao)
        return NomeDoTipo(TTipo::GravacaoCurta);
    return {};
}

} // namespace cobertura
