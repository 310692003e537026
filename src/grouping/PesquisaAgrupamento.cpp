/*
 * Fills the grouping table with the recordings of a date-time range. PesquisarAgrupamento empties
 * the table, lists the files of each hourly slot by its mask and passes the names on;
 * AdicionaArquivosAoAgrupamento reads each header and appends a row unless one already matches.
 * Rows gather across slots, so a duplicate is caught whichever slot listed it first.
 */
#include "grouping/PesquisaAgrupamento.h"

#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "common/TMemTable.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/TabelaAgrupar.h"

#include <cmath>

namespace agrupar {

namespace {

// An empty name is a prefix of any text, so it matches as soon as the table has a row.
bool TemLinhaComecandoCom(const TMemTable &tabela, const QString &nome)
{
    for (int linha = 0; linha < tabela.count(); ++linha)
        if (tabela.texto(linha, ARQUIVO_CERTO).startsWith(nome, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

void AdicionaArquivosAoAgrupamento(TMemTable &cdsAgrupar, const QStringList &nomes,
                                   const FnCabecalho &lerCabecalho,
                                   const std::function<void()> &avancar)
{
    for (const QString &listado : nomes) {
        // The header is read even for a repeated recording, because the comparison uses the name
        // it returns, not the listed one.
        const TInfoArquivo info = lerCabecalho(listado);
        if (TemLinhaComecandoCom(cdsAgrupar, info.Nome))
            continue;
        if (!info.Nome.trimmed().isEmpty()) {
            const int linha = cdsAgrupar.append();
            cdsAgrupar.setValor(linha, ARQUIVO_CERTO, info.Nome);
            cdsAgrupar.setValor(linha, SAMPLERATE, QString::number(info.SampleRate));
            cdsAgrupar.setValor(linha, BITRARE, QString::number(info.BitRate));
            // Whole seconds, since the generation takes only an integer here: 3599.6 is stored as
            // "3600".
            cdsAgrupar.setValor(linha, DURACAO, QString::number(std::llround(info.Duracao)));
            cdsAgrupar.setValor(linha, POSICAO_TOCADO, QStringLiteral("0"));
        }
        if (avancar)
            avancar();
    }
    cdsAgrupar.first();
}

void PesquisarAgrupamento(TMemTable &cdsAgrupar, const TFonteGravacoes &fonte,
                          const TIntervaloAgrupamento &intervalo, const FnCabecalho &lerCabecalho,
                          const std::function<void(const QString &)> &logPesquisa,
                          const std::function<void()> &avancar)
{
    cdsAgrupar.clear();
    // Without a search log the lines go to a function that drops them, so the listing still gets
    // one it can call.
    const TLog log = logPesquisa ? TLog(logPesquisa) : TLog([](const QString &) {});
    for (const TFaixaHoraria &faixa : FaixasDoIntervalo(intervalo.inicio, intervalo.fim))
        AdicionaArquivosAoAgrupamento(
            cdsAgrupar, CarregaListaArquivosGravadosNaVedirud(fonte, faixa.mascara, log),
            lerCabecalho, avancar);
}

} // namespace agrupar
