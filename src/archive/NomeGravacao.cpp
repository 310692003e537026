/*
 * Reads, cuts and builds recording names by fixed character positions, which LayoutDoNome picks
 * from the length alone. HorarioDoNome takes just the times and throws when they are wrong, while
 * PeriodoDoNome also checks the separator, extension and dates and reports failures through flags.
 * The stamp and mask functions copy or format text without checking that it holds digits.
 */
#include "archive/NomeGravacao.h"

#include "common/TempoAritmetica.h"

#include <algorithm>

namespace {

// 1-based positions of the hour of the start and of the end, and whether
// seconds follow the minutes.
struct Campos
{
    int horaInicial;
    int horaFinal;
    bool segundos;
};

std::optional<Campos> camposDe(const QString &nome)
{
    switch (LayoutDoNome(nome)) {
    case TLayoutNome::Minutos25:
        // Ten digits and the letter precede the second stamp, whose hour follows six date digits:
        // 10 + 1 + 6 puts it at character 18. Two digits of seconds in the first stamp move it to
        // 20.
        return Campos{7, 18, false};
    case TLayoutNome::Segundos29:
        return Campos{7, 20, true};
    case TLayoutNome::Outro:
        break;
    }
    return std::nullopt;
}

QString textoHora(const QString &nome, int pos, bool segundos)
{
    // pos counts from 1 and mid from 0, so pos 7 takes the hour from indexes 6 and 7 and the
    // minutes from 8 and 9.
    return nome.mid(pos - 1, 2) + ':' + nome.mid(pos + 1, 2) + ':' +
           (segundos ? nome.mid(pos + 3, 2) : QStringLiteral("00"));
}

QDateTime leHoraDoNome(const QString &nome, int pos, bool segundos)
{
    const QString texto = textoHora(nome, pos, segundos);
    // Only two digits per field form a time here (the reading of typed times
    // would also take " 9" for an hour).
    auto digito = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -100; };
    // One bad character makes the field negative whatever the other is (even "9x" gives 90 - 100 =
    // -10); max turns that into -1, which QTime refuses. The fields start at 0, 3 and 6 of
    // HH:MM:SS.
    auto campo = [&](int i) {
        return std::max(-1, digito(texto[3 * i]) * 10 + digito(texto[3 * i + 1]));
    };
    const QTime hora(campo(0), campo(1), campo(2));
    if (!hora.isValid())
        throw TErroConversao(QStringLiteral("'%1' não é um horário válido (arquivo %2)")
                                 .arg(texto, nome)
                                 .toStdString());
    return HoraDoDia(hora);
}

// Two decimal digits at 0-based index i, or -1.
int doisDigitos(const QString &nome, int i)
{
    const QChar a = nome[i], b = nome[i + 1];
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

// The date and time at 0-based index i ("ddmmyyHHMM" and, with segundos, "SS");
// an invalid date gives a null value, a valid date with an invalid time the
// date at 00:00 with `horaValida` false.
QDateTime dataHoraEm(const QString &nome, int i, bool segundos, bool &horaValida)
{
    horaValida = false;
    const int dia = doisDigitos(nome, i), mes = doisDigitos(nome, i + 2),
              ano = doisDigitos(nome, i + 4);
    const QDate data(2000 + ano, mes, dia);
    // The sign tests are needed besides isValid: an unreadable year of -1 would otherwise become
    // the valid year 1999.
    if (dia < 0 || mes < 0 || ano < 0 || !data.isValid())
        return {};
    const int s = segundos ? doisDigitos(nome, i + 10) : 0;
    const QTime hora(doisDigitos(nome, i + 6), doisDigitos(nome, i + 8), s);
    horaValida = s >= 0 && hora.isValid();
    return QDateTime(data, horaValida ? hora : QTime(0, 0), Qt::UTC);
}

} // namespace

TPeriodoNome PeriodoDoNome(const QString &nome)
{
    TPeriodoNome p;
    const TLayoutNome layout = LayoutDoNome(nome);
    if (layout == TLayoutNome::Outro)
        return p;
    const bool segundos = layout == TLayoutNome::Segundos29;
    const int separador = segundos ? 12 : 10;
    // The length has already been checked, so this index lies inside the name. Both the letter and
    // the extension may be in either case.
    if (nome[separador].toLower() != u'a' ||
        !nome.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return p;
    // Set before the fields are read, so a name of the right shape with an impossible date still
    // counts as a recording name.
    p.nomeDeGravacao = true;
    p.inicio = dataHoraEm(nome, 0, segundos, p.inicioCompleto);
    p.fim = dataHoraEm(nome, separador + 1, segundos, p.fimCompleto);
    // Both flags come first because an incomplete side is null or stands at 00:00, which would
    // make the comparison meaningless. Equal start and end are accepted.
    p.valido = p.inicioCompleto && p.fimCompleto && p.fim >= p.inicio;
    return p;
}

TLayoutNome LayoutDoNome(const QString &nome)
{
    switch (nome.size()) {
    case 25:
        return TLayoutNome::Minutos25;
    case 29:
        return TLayoutNome::Segundos29;
    default:
        return TLayoutNome::Outro;
    }
}

std::optional<THorarioNome> HorarioDoNome(const QString &nome)
{
    const auto c = camposDe(nome);
    if (!c)
        return std::nullopt;
    // Braces evaluate from left to right, so when both times are bad the exception names the
    // start.
    return THorarioNome{leHoraDoNome(nome, c->horaInicial, c->segundos),
                        leHoraDoNome(nome, c->horaFinal, c->segundos)};
}

QString CarimboFinal(const QString &nome)
{
    switch (LayoutDoNome(nome)) {
    case TLayoutNome::Minutos25:
        return nome.mid(11, 10);
    case TLayoutNome::Segundos29:
        return nome.mid(13, 12);
    case TLayoutNome::Outro:
        break;
    }
    return {};
}

QString CarimboInicial(const QString &nome)
{
    switch (LayoutDoNome(nome)) {
    case TLayoutNome::Minutos25:
        return nome.left(10);
    case TLayoutNome::Segundos29:
        return nome.left(12);
    case TLayoutNome::Outro:
        break;
    }
    return {};
}

QString MascaraVirada(const QDate &dia)
{
    // addDays carries over month and year ends: 31 January 2024 gives "310124*a010224*.mp3".
    return dia.toString(QStringLiteral("ddMMyy")) + "*a" +
           dia.addDays(1).toString(QStringLiteral("ddMMyy")) + "*.mp3";
}

QString MascaraDia(const QDate &dia)
{
    const QString prefixo = dia.toString(QStringLiteral("ddMMyy"));
    return prefixo + "*a" + prefixo + "*.mp3";
}

QString MascaraSeguinte(const QString &nome)
{
    return CarimboFinal(nome) + "*.mp3";
}

QString NomeGravacao(const QDateTime &inicio, const QDateTime &fim, TLayoutNome layout)
{
    if (layout == TLayoutNome::Outro)
        return {};
    const QString f = layout == TLayoutNome::Minutos25 ? QStringLiteral("ddMMyyHHmm")
                                                       : QStringLiteral("ddMMyyHHmmss");
    // The minute layout drops the seconds without rounding: 10:59:59 is written as 1059.
    return inicio.toString(f) + 'a' + fim.toString(f) + ".mp3";
}
