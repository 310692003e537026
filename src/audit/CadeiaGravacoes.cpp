/*
 * Builds the run of recordings around one covering recording, walking outwards from it until the
 * window is reached or no neighbour meets the chain's end. Montar seeds the chain with the
 * covering recording, then estender grows it backwards and forwards, asking medir for each new
 * member. A recording's place comes from the length in its name; the decoded length decides
 * whether the walk may go past it. Measurements stay in m_medidas, so one object can serve many
 * clips without opening a file twice.
 */
#include "audit/CadeiaGravacoes.h"

#include "archive/NomeGravacao.h"
#include "audio/Motor.h"
#include "audio/TCanal.h"

#include <QDir>

namespace {

// A window of a whole day over recordings of a minute, with room to spare.
constexpr int kMaximoPassos = 4000;

// Whether `a` ends where `b` starts. Names without a date and time cannot
// say: the search's neighbours are taken as it found them.
bool seEncontram(const QString &a, const QString &b)
{
    // Equality is exact: an end of 10:01:00 does not meet a start of 10:01:01, so a gap or an
    // overlap of one second breaks the chain.
    const TPeriodoNome pa = PeriodoDoNome(a), pb = PeriodoDoNome(b);
    return !pa.valido || !pb.valido || pa.fim == pb.inicio;
}

QString segundos(double s)
{
    return QString::number(s, 'f', 1).replace(u'.', u',');
}

} // namespace

TCadeiaGravacoes::TCadeiaGravacoes(const QString &pasta) : m_indice(pasta) {}

TGravacaoNoEixo TCadeiaGravacoes::medir(const QString &arquivo)
{
    // Failures are kept too: a recording that could not be opened is not tried again during this
    // object's life.
    if (const auto it = m_medidas.constFind(arquivo); it != m_medidas.constEnd())
        return *it;
    TGravacaoNoEixo g;
    g.arquivo = arquivo;
    if (const auto canal =
            audio::TCanal::StreamCreateFile(QDir(m_indice.pasta()).filePath(arquivo))) {
        g.duracaoReal = canal->Bytes2Seconds(canal->GetLength());
        g.taxa = canal->GetInfo().freq;
    } else {
        g.defeito =
            audio::ErrorGetCode() == audio::ERROR_FILEFORM
                ? QStringLiteral("a gravação %1 não é áudio MPEG").arg(arquivo)
                : QStringLiteral("a gravação %1 não existe ou não pode ser lida").arg(arquivo);
    }
    if (g.defeito.isEmpty() && g.duracaoReal <= 0)
        g.defeito =
            QStringLiteral("a gravação %1 não tem áudio que se possa decodificar").arg(arquivo);
    const TPeriodoNome p = PeriodoDoNome(arquivo);
    // A name without times takes the measured length instead, which is why estender has to check
    // for a length of zero or less.
    g.duracaoNome = p.valido ? double(p.inicio.secsTo(p.fim)) : g.duracaoReal;
    if (g.defeito.isEmpty() && !g.inteira())
        g.defeito =
            QStringLiteral("a gravação %1 tem só %2 s de áudio, menos que os %3 s do seu nome")
                .arg(arquivo, segundos(g.duracaoReal), segundos(g.duracaoNome));
    m_medidas.insert(arquivo, g);
    return g;
}

QString TCadeiaGravacoes::anteriorNaPasta(const QString &arquivo) const
{
    // A name without times gets no folder neighbour, because seEncontram accepts such a name next
    // to anything.
    const TPeriodoNome p = PeriodoDoNome(arquivo);
    if (!p.valido)
        return {};
    // It started on the same day or the day before, and ends where this one starts.
    const QString fim = CarimboInicial(arquivo).left(10);
    // The day before matters for a recording that crosses midnight. The pattern compares only ten
    // characters of the stamp, so seEncontram makes the exact check; among several matches the
    // last in VemAntes order wins.
    QString anterior;
    for (const QDate dia : {p.inicio.date().addDays(-1), p.inicio.date()})
        for (const QString &nome :
             m_indice.lista(dia.toString(QStringLiteral("ddMMyy")) + "*a" + fim + "*.mp3"))
            if (nome != arquivo && PeriodoDoNome(nome).valido && seEncontram(nome, arquivo) &&
                (anterior.isEmpty() || VemAntes(anterior, nome)))
                anterior = nome;
    return anterior;
}

QString TCadeiaGravacoes::proximaNaPasta(const QString &arquivo) const
{
    if (!PeriodoDoNome(arquivo).valido)
        return {};
    for (const QString &nome : m_indice.lista(CarimboFinal(arquivo).left(10) + "*.mp3"))
        if (nome != arquivo && PeriodoDoNome(nome).valido && seEncontram(arquivo, nome))
            return nome;
    return {};
}

void TCadeiaGravacoes::estender(TCadeia &c, QString dada, TIntervalo janela, bool antes)
{
    for (int passo = 0; passo < kMaximoPassos; ++passo) {
        const TGravacaoNoEixo ponta = antes ? c.gravacoes.first() : c.gravacoes.last();
        // With an end recording that starts at 0 and a window from -30, a previous one of 60 s is
        // placed at -60, and the next pass stops.
        const bool alcancou =
            antes ? ponta.inicio <= janela.de : ponta.inicio + ponta.duracaoNome >= janela.ate;
        // Nothing past a recording that cannot be read whole meets the clip;
        // the covering one cut short still meets those before it.
        const bool usavel = ponta.duracaoReal > 0 && ponta.inteira();
        // certa is 0 only until something is prepended, so the exception covers the covering
        // recording alone.
        if (alcancou || (!usavel && !(antes && c.certa == 0)))
            return;
        // The search's neighbour first, when it meets this one.
        QString nome = dada.trimmed();
        // The suggested neighbour is tried once, beside the covering recording; later passes find
        // this text empty and look in the folder.
        dada.clear();
        if (nome.isEmpty() ||
            !(antes ? seEncontram(nome, ponta.arquivo) : seEncontram(ponta.arquivo, nome)))
            nome = antes ? anteriorNaPasta(ponta.arquivo) : proximaNaPasta(ponta.arquivo);
        if (nome.isEmpty())
            return;
        TGravacaoNoEixo g = medir(nome);
        // Such a recording would not move the chain's end, so the walk would get no nearer to the
        // window.
        if (g.duracaoNome <= 0)
            return;
        if (antes) {
            g.inicio = ponta.inicio - g.duracaoNome;
            c.gravacoes.prepend(g);
            // Prepending shifts the covering recording by one place, and its index must follow.
            ++c.certa;
        } else {
            g.inicio = ponta.inicio + ponta.duracaoNome;
            c.gravacoes.append(g);
        }
    }
}

TCadeiaGravacoes::TCadeia TCadeiaGravacoes::Montar(const QString &certa, const QString &anterior,
                                                   const QString &proxima, TIntervalo janela)
{
    TCadeia c;
    c.gravacoes.append(medir(certa));
    estender(c, anterior, janela, true);
    estender(c, proxima, janela, false);
    return c;
}
