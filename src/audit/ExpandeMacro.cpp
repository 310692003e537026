/*
 * Builds a clip's file name: PecasMacro turns an airing into three texts, ExpandeMacro puts them
 * in place of the macro's tokens, and NomeArquivoValido replaces the characters a file name cannot
 * hold. That last step has to follow the expansion, because the description and the macro can both
 * bring in such characters.
 */
#include "audit/ExpandeMacro.h"

#include "common/TempoAritmetica.h"

namespace {

// Characters 1-2 and 4-5 of a "hh:mm..." text joined by "h".
QString horaMinuto(const QString &hora)
{
    return hora.mid(0, 2) + u'h' + hora.mid(3, 2);
}

void substituirPrimeira(QString &texto, const QString &token, const QString &valor)
{
    const qsizetype i = texto.indexOf(token, 0, Qt::CaseSensitive);
    if (i >= 0)
        texto.replace(i, token.size(), valor);
}

} // namespace

TPecasMacro PecasMacro(const QDateTime &horData, const QString &horTocado, int tempoAntes,
                       int tempoDepois)
{
    const QDateTime tocado = LeHora(horTocado);
    const QString data = horData.date().toString(QStringLiteral("dd/MM/yyyy"));
    TPecasMacro pecas;
    pecas.data = data.mid(0, 2) + u'-' + data.mid(3, 2) + u'-' + data.mid(8, 2);
    // Seconds are cut, not rounded: played at 10:00:30 with 60 s before and 90 s after, the ends
    // are 09:59:30 and 10:02:00, giving "09h59-10h02".
    pecas.intervalo = horaMinuto(TextoHora(SomaSegundos(tocado, -tempoAntes))) + u'-' +
                      horaMinuto(TextoHora(SomaSegundos(tocado, tempoDepois)));
    pecas.insercao = horaMinuto(horTocado);
    return pecas;
}

QString ExpandeMacro(const QString &macro, const QString &data, const QString &intervalo,
                     const QString &insercao, const QString &descricao)
{
    QString nome = macro;
    substituirPrimeira(nome, QStringLiteral("#DataIniAudio"), data);
    substituirPrimeira(nome, QStringLiteral("#IntervaloGravacao"), intervalo);
    substituirPrimeira(nome, QStringLiteral("#HorarioInsercaoSpot"), insercao);
    substituirPrimeira(nome, QStringLiteral("Tirsa"), QString());
    // The description joins after the replacements, so a token typed in it stays as text.
    return descricao + nome;
}

QString NomeArquivoValido(const QString &nome)
{
#ifdef Q_OS_WIN
    static const QString proibidos = QStringLiteral("<>:\"/\\|?*");
#else
    static const QString proibidos = QStringLiteral("/");
#endif
    QString valido = nome;
    for (QChar &c : valido)
        if (proibidos.contains(c) || c.unicode() < 0x20)
            c = u'-';
    return valido;
}
