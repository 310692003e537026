#pragma once

#include <QString>
#include <QStringList>

// The encoder's command line. It is built as one text quoted by the Windows
// command-line rules (the same line serves a Windows build) and split back
// into an argument vector by the exact inverse of that quoting.

// Debian's lame has no --priority option (it rejects the line); there the
// child's priority is lowered through the operating system instead.
#ifdef Q_OS_WIN
inline constexpr bool kEncoderAceitaPrioridade = true;
#else
inline constexpr bool kEncoderAceitaPrioridade = false;
#endif

// One argument enclosed in double quotes, whatever it holds: embedded quotes
// become \" and backslashes before a quote (or before the closing quote) are
// doubled. An empty text gives "".
QString QuotarArgumento(const QString &argumento);

// Splits a line by the Windows rules (whitespace separates arguments outside
// quotes; 2n backslashes before a quote give n and toggle quoting, 2n+1 give n
// and a literal quote; other backslashes are literal; "" opens and closes an
// empty argument). Every argument made by QuotarArgumento comes back unchanged.
QStringList DividirLinhaComando(const QString &linha);

// The encoder path, options for raw PCM input at the given rate and a constant
// bit rate, the title as title and artist tag, standard input and the output
// path. The sample-rate text must be a decimal integer (std::invalid_argument
// naming it otherwise); the bit-rate text is copied as it is. `mono` adds
// "-a" (the stereo input mixed down to a mono file): a mono recording's bit
// rate given to stereo makes lame lower the sample rate (64 kbit/s at
// 44.1 kHz came out at 24 kHz).
QString MontaLinhaComandoEncoder(const QString &lamePath, const QString &arquivoSaida,
                                 const QString &titulo, const QString &sampleRate,
                                 const QString &bitRate,
                                 bool comPrioridade = kEncoderAceitaPrioridade, bool mono = false);
