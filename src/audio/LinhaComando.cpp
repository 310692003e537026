/*
 * Builds the encoder's command line as one text and splits such a text back into arguments.
 * MontaLinhaComandoEncoder quotes the paths and the title with QuotarArgumento, and
 * DividirLinhaComando undoes that quoting, so the two must change together. Both count a run of
 * backslashes in barras and decide its meaning only at the character that follows.
 */
#include "audio/LinhaComando.h"

#include "common/StrToInt.h"

QString QuotarArgumento(const QString &argumento)
{
    QString saida = QStringLiteral("\"");
    int barras = 0;
    for (const QChar c : argumento) {
        if (c == u'\\') {
            ++barras;
            continue;
        }
        // The run before a quote is doubled and one more backslash escapes the quote: one
        // backslash and a quote become three backslashes and a quote.
        if (c == u'"')
            saida += QString(barras * 2 + 1, u'\\');
        else
            saida += QString(barras, u'\\');
        barras = 0;
        saida += c;
    }
    // A run at the end stands before the closing quote; undoubled, a folder ending in a backslash
    // would escape that quote.
    saida += QString(barras * 2, u'\\');
    saida += u'"';
    return saida;
}

QStringList DividirLinhaComando(const QString &linha)
{
    QStringList argumentos;
    QString atual;
    bool temArgumento = false; // an empty "" still makes an argument
    bool entreAspas = false;
    int barras = 0;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (c == u'\\') {
            ++barras;
            temArgumento = true;
            continue;
        }
        if (c == u'"') {
            atual += QString(barras / 2, u'\\');
            temArgumento = true;
            // Three backslashes give one above and leave an odd one over, which makes this quote
            // literal.
            if (barras % 2 == 1) {
                atual += u'"';
            } else if (entreAspas && i + 1 < linha.size() && linha[i + 1] == u'"') {
                atual += u'"'; // "" inside quotes: a literal quote
                ++i;
            } else {
                entreAspas = !entreAspas;
            }
            barras = 0;
            continue;
        }
        atual += QString(barras, u'\\');
        barras = 0;
        if (!entreAspas && (c == u' ' || c == u'\t')) {
            if (temArgumento)
                argumentos.append(atual);
            atual.clear();
            temArgumento = false;
            continue;
        }
        atual += c;
        temArgumento = true;
    }
    // Backslashes at the end of the line precede no quote and stay literal.
    atual += QString(barras, u'\\');
    if (temArgumento)
        argumentos.append(atual);
    return argumentos;
}

QString MontaLinhaComandoEncoder(const QString &lamePath, const QString &arquivoSaida,
                                 const QString &titulo, const QString &sampleRate,
                                 const QString &bitRate, bool comPrioridade, bool mono)
{
    const int taxa = StrToInt(sampleRate);
    return QuotarArgumento(lamePath) +
           (comPrioridade ? QStringLiteral(" --priority 0") : QString()) +
           QStringLiteral(" --alt-preset standard -r -s ") + QString::number(taxa) +
           (mono ? QStringLiteral(" -a") : QString()) + QStringLiteral(" -b ") + bitRate +
           QStringLiteral(" --cbr --tt ") + QuotarArgumento(titulo) + QStringLiteral(" --ta ") +
           QuotarArgumento(titulo) + QStringLiteral(" - -o ") + QuotarArgumento(arquivoSaida);
}
