/*
 * Finds the recording that covers an airing's played time by walking the day's names in order,
 * leaving the findings in the caller's TLocalizacao. Names before the match feed ArquivoAnterior,
 * the match sets ArquivoCerto and PosicaoTocado, and the turn after it looks up the follow-on
 * recording and ends the walk. On the table's last row that lookup is made at the match itself,
 * without waiting for another name. A name that yields no times is traced but cannot match.
 */
#include "archive/BuscaGravacao.h"

#include "archive/NomeGravacao.h"
#include "common/TempoAritmetica.h"

#include <algorithm>

namespace {

void escreve(const TLog &log, const QString &linha)
{
    if (log)
        log(linha);
}

// The moved start: a 25-character name carries no seconds, so the spot's
// length always moves it; a 29-character one only in the adjusted audit,
// which also counts one second per earlier row.
QDateTime inicioMovido(const TLocalizacao &estado, const TAiring &airing)
{
    if (LayoutDoNome(estado.ArquivoCerto) == TLayoutNome::Minutos25)
        return SomaSegundos(estado.HoraInicial, airing.segundosComercial);
    // A 30-second spot on row 3 moves the start by 30 + 3 - 1 = 32 seconds.
    if (airing.zevevurezPadrao == QLatin1String("N"))
        return SomaSegundos(estado.HoraInicial,
                            qint64(airing.segundosComercial) + airing.linha - 1);
    return estado.HoraInicial;
}

} // namespace

void BuscaArquivoProximo(TLocalizacao &estado, const TFonteGravacoes &fonte, const TLog &log)
{
    // Needs ArquivoCerto already set, since the mask is made from it.
    estado.ListaProximo =
        CarregaListaArquivosGravadosNaVedirud(fonte, MascaraSeguinte(estado.ArquivoCerto), log);
    estado.ArquivoProximo = estado.ListaProximo.isEmpty() ? QString() : estado.ListaProximo.first();
}

void BuscaArquivosGravadosNaVedirud(TLocalizacao &estado, const TFonteGravacoes &fonte,
                                    const TAiring &airing, const TLog &log)
{
    estado.ListaDia = CarregaListaArquivosGravadosNaVedirud(fonte, airing.mascaraDia, log);
    if (!airing.mascaraVirada.isEmpty()) {
        // The day's last recording ends on the next day.
        estado.ListaDia += CarregaListaArquivosGravadosNaVedirud(fonte, airing.mascaraVirada, log);
        // The walk takes neighbours from their place in the list, so the two listings must be
        // merged in order.
        std::sort(estado.ListaDia.begin(), estado.ListaDia.end(), VemAntes);
    }
    escreve(log, QStringLiteral(" "));
    estado.HoraCerta = LeHora(airing.horaTocado);
    bool achou = false;
    for (const QString &nome : std::as_const(estado.ListaDia)) {
        const auto horario = HorarioDoNome(nome);
        if (horario) {
            estado.HoraInicial = horario->inicio;
            // A recording that ends on the next day ends after midnight.
            estado.HoraFinal =
                horario->fim < horario->inicio ? horario->fim.addDays(1) : horario->fim;
        }
        if (!achou && log)
            escreve(log, "   #> " + nome +
                             (horario ? "  INI = " + TextoHora(estado.HoraInicial) +
                                            "  FIM = " + TextoHora(estado.HoraFinal)
                                      : QStringLiteral("  (sem horário)")) +
                             "  CERTA = " + TextoHora(estado.HoraCerta));
        if (achou) {
            BuscaArquivoProximo(estado, fonte, log);
            return;
        }
        // `horario` must be tested first: for a name without times, HoraInicial and HoraFinal
        // still hold those of an earlier name. Both ends count, so 14:10:00 goes to a 14:00-14:10
        // recording listed before the 14:10-14:20 one.
        if (horario && estado.HoraInicial <= estado.HoraCerta &&
            estado.HoraCerta <= estado.HoraFinal) {
            estado.ArquivoCerto = nome.trimmed();
            estado.HorarioCerto = horario;
            achou = true;
            estado.PosicaoTocado = 0;
            estado.HoraInicial = inicioMovido(estado, airing);
            // Counted from the moved start: 14:00:00 with a 30-second spot becomes 14:00:30, and
            // 14:05:00 is then 270 seconds in. It is stored now because the next turn writes that
            // name's times over HoraInicial.
            estado.PosicaoTocado = SegundosEntre(estado.HoraInicial, estado.HoraCerta);
            escreve(log, "     * Anter = " + estado.ArquivoAnterior);
            escreve(log, "     * CERTO = " + estado.ArquivoCerto);
            if (airing.linha == airing.totalLinhas)
                BuscaArquivoProximo(estado, fonte, log);
        }
        if (!achou)
            estado.ArquivoAnterior = nome;
    }
}
