/*
 * Turns the typed start and end of a grouping into the file masks that find its recordings.
 * ValidarIntervalo stops at the first missing or unreadable field and otherwise returns both
 * instants, as read by LerDataHora. FaixasDoIntervalo then steps from the start an hour at a time
 * and pairs each step with its mask. A range whose end precedes its start passes validation and
 * yields no slots.
 */
#include "grouping/IntervaloAgrupamento.h"

#include <QRegularExpression>

namespace agrupar {

namespace {

// True for an empty text too, and for an untouched mask such as "__/__/____".
bool SemDigitos(const QString &texto)
{
    for (QChar c : texto)
        if (c.isDigit())
            return false;
    return true;
}

QString SemBrancos(QString texto)
{
    texto.remove(QLatin1Char(' '));
    texto.remove(QLatin1Char('_'));
    return texto;
}

} // namespace

std::optional<QDateTime> LerDataHora(const QString &data, const QString &hora)
{
    static const QRegularExpression reData(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression reHora(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto d = reData.match(SemBrancos(data));
    const auto h = reHora.match(SemBrancos(hora));
    if (!d.hasMatch() || !h.hasMatch())
        return std::nullopt;
    // The patterns bound only the digit counts, so 31/02/2024 gets this far and is turned away by
    // isValid.
    const QDate dia(d.captured(3).toInt(), d.captured(2).toInt(), d.captured(1).toInt());
    const QTime tempo(h.captured(1).toInt(), h.captured(2).toInt());
    if (!dia.isValid() || !tempo.isValid())
        return std::nullopt;
    return QDateTime(dia, tempo, Qt::UTC);
}

TResultadoIntervalo ValidarIntervalo(const QString &dataInicial, const QString &horaInicial,
                                     const QString &dataFinal, const QString &horaFinal)
{
    using C = CampoIntervalo;
    const auto falha = [](const char *msg, C foco) {
        return TResultadoIntervalo{std::nullopt, TErroIntervalo{QString::fromUtf8(msg), foco}};
    };
    if (dataInicial.trimmed().isEmpty() || SemDigitos(dataInicial))
        return falha("A data inicial é obrigatória!", C::DataInicial);
    if (SemDigitos(horaInicial))
        return falha("A hora inicial é obrigatória!", C::HoraInicial);
    if (dataFinal.trimmed().isEmpty() || SemDigitos(dataFinal))
        return falha("A data final é obrigatória!", C::DataFinal);
    if (SemDigitos(horaFinal))
        return falha("A hora final é obrigatória!", C::HoraFinal);
    const auto inicio = LerDataHora(dataInicial, horaInicial);
    if (!inicio)
        return falha("A data e hora inicial inválida!", C::DataInicial);
    const auto fim = LerDataHora(dataFinal, horaFinal);
    if (!fim)
        return falha("A data e hora final inválida!", C::DataFinal);
    return {TIntervaloAgrupamento{*inicio, *fim}, std::nullopt};
}

// 14:00 on 5 March 2024 gives "*05032414*.mp3"; the minutes are dropped, so a slot at 14:30 has
// the same mask.
QString MascaraDaFaixa(const QDateTime &faixa)
{
    return QLatin1Char('*') + faixa.toString(QStringLiteral("ddMMyyHH")) + QStringLiteral("*.mp3");
}

QList<TFaixaHoraria> FaixasDoIntervalo(const QDateTime &inicio, const QDateTime &fim)
{
    QList<TFaixaHoraria> faixas;
    // 540 seconds are nine minutes: from 08:00, an end at 10:09 still gives the 10:00 slot, while
    // 10:08 stops at 09:00.
    const QDateTime limite = fim.addSecs(-540);
    for (QDateTime faixa = inicio; faixa <= limite; faixa = faixa.addSecs(3600))
        faixas.append({faixa, MascaraDaFaixa(faixa)});
    return faixas;
}

} // namespace agrupar
