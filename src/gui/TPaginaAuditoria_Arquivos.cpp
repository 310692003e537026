// The location of an airing in the recordings, for the audit page.
#include "gui/TPaginaAuditoria.h"

#include "archive/BuscaGravacao.h"
#include "common/TMemTable.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TLogPesquisa.h"

namespace {

// Without a trace pane the result is an empty TLog. Otherwise it holds the bare pointer, so it
// must not be kept beyond the life of the pane.
TLog logDaPesquisa(TLogPesquisa *mLogPesquisa)
{
    if (!mLogPesquisa)
        return {};
    return [mLogPesquisa](const QString &linha) { mLogPesquisa->acrescentar(linha); };
}

// The search's index when it covers this folder, else a fresh enumeration.
std::shared_ptr<const TFonteGravacoes> fonteDe(const std::shared_ptr<const TIndicePasta> &indice,
                                               const QString &pasta)
{
    // The folders are compared as plain text: "/a" and "/a/" count as different and lead to a new
    // enumeration.
    if (indice && indice->pasta() == pasta)
        return indice;
    return std::make_shared<TPastaGravacoes>(pasta);
}

} // namespace

void TPaginaAuditoria::CarregaListaArquivosGravadosNaVedirud(const QString &ADiretorio,
                                                             QStringList &ALista)
{
    const TPastaEMascara alvo = SepararPastaEMascara(ADiretorio);
    // The leading :: picks the core's function; without it the name would resolve to this method.
    // The source returned by fonteDe lives until the end of the statement, long enough for the
    // call.
    ALista += ::CarregaListaArquivosGravadosNaVedirud(*fonteDe(FIndicePasta, alvo.pasta),
                                                      alvo.mascara, logDaPesquisa(mLogPesquisa));
    // Sorts the whole list, names already in it included. Names that compare equal keep the order
    // in which they came.
    std::stable_sort(ALista.begin(), ALista.end(), VemAntes);
}

namespace {

// The page's fields as the core's location state, and back.
TLocalizacao estadoDe(const TPaginaAuditoria &w)
{
    // Filled by position, so the order must be that of TLocalizacao's fields. Two swapped strings
    // would still compile.
    return {w.FArquivoCerto,  w.FArquivoAnterior, w.FArquivoProximo,
            w.FHoraInicial,   w.FHoraFinal,       w.FHoraCerta,
            w.FPosicaoTocado, w.FileListBox,      w.FileListBoxProximo};
}

// Must write back the same nine fields that estadoDe reads, or a result of the search would be
// lost.
void devolve(TPaginaAuditoria &w, const TLocalizacao &e)
{
    w.FArquivoCerto = e.ArquivoCerto;
    w.FArquivoAnterior = e.ArquivoAnterior;
    w.FArquivoProximo = e.ArquivoProximo;
    w.FHoraInicial = e.HoraInicial;
    w.FHoraFinal = e.HoraFinal;
    w.FHoraCerta = e.HoraCerta;
    w.FPosicaoTocado = e.PosicaoTocado;
    w.FileListBox = e.ListaDia;
    w.FileListBoxProximo = e.ListaProximo;
}

} // namespace

void TPaginaAuditoria::BuscaArquivosGravadosNaVedirud(const QString &AArquivo,
                                                      const QString &AHoraTocado,
                                                      int ATotSegundosCom)
{
    // The two 1s are the row and the row count used when there is no table. With one, atual() = 2
    // of 12 rows becomes row 3 of 12.
    TAiring airing{AArquivo, AHoraTocado, ATotSegundosCom, m_janela.FZevevurezPadrao, 1, 1, {}};
    if (cdsRelIrradiacao) {
        airing.linha = cdsRelIrradiacao->atual() + 1;
        airing.totalLinhas = cdsRelIrradiacao->count();
    }
    TLocalizacao estado = estadoDe(*this);
    // What was found before an error stays in the fields, as the trace does.
    try {
        ::BuscaArquivosGravadosNaVedirud(estado, *fonteDe(FIndicePasta, m_janela.FPastaOrigem),
                                         airing, logDaPesquisa(mLogPesquisa));
    } catch (...) {
        devolve(*this, estado);
        throw;
    }
    devolve(*this, estado);
}

// Starts from what the last location left in the fields. If the search throws, devolve is not
// reached and the fields keep their earlier values.
void TPaginaAuditoria::BuscaArquivoProximo()
{
    TLocalizacao estado = estadoDe(*this);
    ::BuscaArquivoProximo(estado, *fonteDe(FIndicePasta, m_janela.FPastaOrigem),
                          logDaPesquisa(mLogPesquisa));
    devolve(*this, estado);
}
