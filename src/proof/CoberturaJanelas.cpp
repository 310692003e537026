/*
 * Narrows archive findings to the clip windows of airings and puts the result into words.
 * JanelaDaIrradiacao() makes a window, AchadosNasJanelas() filters the findings by such windows,
 * and the two text functions cut a finding to its window before showing times or counting seconds.
 * Windows are half-open, so a finding that ends exactly where one begins does not touch it.
 */
#include "proof/CoberturaJanelas.h"

#include "audit/TIrradiacao.h"

#include <QLocale>

#include <algorithm>

namespace comprovante {

namespace {

QString hora(const QDateTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// Seconds of [de, ate) that the gaps among `achados` take.
qint64 segundosSemAudio(const TJanela &janela, const QList<cobertura::TAchado> &achados)
{
    // Only the part inside the window counts: a gap of 07:40:00–07:50:00 in a window of
    // 07:49:30–07:50:30 adds 30 s.
    qint64 s = 0;
    for (const cobertura::TAchado &a : achados)
        if ((a.tipo == cobertura::TTipo::Lacuna || a.tipo == cobertura::TTipo::Ilegivel) &&
            janela.toca(a.inicio, a.fim))
            s += std::max(a.inicio, janela.de).secsTo(std::min(a.fim, janela.ate));
    return s;
}

} // namespace

std::optional<TJanela> JanelaDaIrradiacao(const TIrradiacao &irradiacao, int segundosAntes,
                                          int segundosDepois, int fatorPrecisao)
{
    try {
        const QDate dia = irradiacao.horData.date();
        const QTime tocado = irradiacao.horaTocado();
        if (!dia.isValid() || !tocado.isValid())
            return std::nullopt;
        // Logged at 10:00:00, with 10 s before, precision 5, a 30 s spot and 10 s after, the
        // window is 09:59:45 to 10:00:40.
        const QDateTime momento(dia, tocado, Qt::UTC);
        return TJanela{momento.addSecs(-qint64(segundosAntes) - fatorPrecisao),
                       momento.addSecs(qint64(irradiacao.segundosComercial()) + segundosDepois)};
    } catch (const std::exception &) {
        // A length or time the search could not read gives no window.
        return std::nullopt;
    }
}

QList<cobertura::TAchado> AchadosNasJanelas(const QList<cobertura::TAchado> &achados,
                                            const QList<TJanela> &janelas)
{
    QList<cobertura::TAchado> r;
    // A finding is kept once however many windows it touches, and uncut.
    for (const cobertura::TAchado &a : achados)
        if (std::any_of(janelas.begin(), janelas.end(),
                        [&](const TJanela &j) { return j.toca(a.inicio, a.fim); }))
            r << a;
    return r;
}

QString TextoCoberturaDaJanela(const TJanela &janela, const QList<cobertura::TAchado> &achados)
{
    QStringList partes;
    // Findings of any type are listed here, while segundosSemAudio() counts just Lacuna and
    // Ilegivel.
    for (const cobertura::TAchado &a : achados)
        if (janela.toca(a.inicio, a.fim))
            partes << cobertura::NomeDoTipo(a.tipo) + u' ' + hora(std::max(a.inicio, janela.de)) +
                          QStringLiteral("–") + hora(std::min(a.fim, janela.ate));
    return partes.isEmpty() ? QStringLiteral("Completa") : partes.join(QStringLiteral("; "));
}

QString ResumoDasJanelas(const cobertura::TResumo &dias, const QList<TJanela> &janelas,
                         const QList<cobertura::TAchado> &achados)
{
    qint64 total = 0, faltando = 0;
    for (const TJanela &j : janelas) {
        total += j.de.secsTo(j.ate);
        faltando += segundosSemAudio(j, achados);
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // One second is taken from `ate` so that an end at midnight shows the day before it: 04/05
    // 00:00 prints as 03/05. With no windows the total is 0 and the percentage is given as 0
    // instead of dividing.
    return QStringLiteral("Dias de %1 a %2: %3 gravações no arquivo. Janelas dos clipes: %4, "
                          "%5 s no total, %6 s sem áudio (%7%)")
        .arg(dias.de.toString(QStringLiteral("dd/MM/yyyy")),
             dias.ate.addSecs(-1).toString(QStringLiteral("dd/MM/yyyy")))
        .arg(dias.gravacoes)
        .arg(janelas.size())
        .arg(total)
        .arg(faltando)
        .arg(br.toString(total > 0 ? 100.0 * double(faltando) / double(total) : 0.0, 'f', 2));
}

} // namespace comprovante
