#pragma once

#include "archive/BuscaGravacao.h"
#include "archive/CacheDuracoes.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "audit/ConsultaIrradiacao.h"

#include <QString>

#include <functional>
#include <optional>

class TMemTable;
class TQuery;

// Settings the search reads.
struct TConfigPesquisa
{
    QString pastaOrigem;     // the logger's recording folder
    int fatorPrecisao = 0;   // seconds taken from each played time
    QString zevevurezPadrao; // "N": adjusted audit (see BuscaGravacao.h)
    // Lengths of recordings read to their end, kept between runs (saved when
    // the search ends).
    TCacheDuracoes *cache = TCacheDuracoes::DoPrograma();
};

// The checks "Pesquisar" makes before it searches, in this order; the first
// that fails gives its message and the field it concerns. A text of blanks
// counts as filled.
enum class TCampoPesquisa { Cliente, Descricao, PastaOrigem };
struct TErroPesquisa
{
    QString mensagem;
    TCampoPesquisa campo;
};
std::optional<TErroPesquisa> ValidarPesquisa(const QString &cliente, const QString &descricao,
                                             const QString &pastaOrigem);

// One row done: where its airing was found and the header of its recording.
struct TLinhaPesquisada
{
    int linha = 0; // 0-based row of the table
    int total = 0;
    const TLocalizacao &localizacao;
    const TInfoArquivo &info;
};

struct TEventosPesquisa
{
    TLog logPesquisa; // one line of the search trace
    // After each row: the window advances its progress bar and lets pending
    // events run here.
    std::function<void(const TLinhaPesquisada &)> linhaPronta;
};

// For every row of an airing table (RelIrradiacao) from the first to the
// last: locates the recording that covers the airing's played time (moved
// back by the precision factor, wrapping to the end of the same day) among
// the recordings of its day, reads that recording's header and writes
// ARQUIVO_CERTO, ARQUIVO_ANTERIOR, ARQUIVO_PROXIMO, POSICAO_TOCADO, DURACAO,
// SAMPLERATE, BITRARE and COBERTURA (the archive's finding at the airing's
// moment: a gap, an unreadable or a short recording). The folder is indexed once and each header
// read once per call. A bad COM_TEMPO, HOR_HORTOCADO or recording name throws an error naming the
// value and ends the search at that row; the rows before it keep their values. The table's cursor
// ends on its first row.
void PreencheArquivosIrradiacao(TMemTable &tabela, const TConfigPesquisa &config,
                                const TEventosPesquisa &eventos = {});

// The whole search without a window: the airing query into `tabela`, then
// PreencheArquivosIrradiacao. Returns the number of airings.
int PesquisaIrradiacao(TQuery &consulta, const TFiltroIrradiacao &filtro, TMemTable &tabela,
                       const TConfigPesquisa &config, const TEventosPesquisa &eventos = {});
