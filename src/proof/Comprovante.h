#pragma once

#include "archive/CoberturaArquivo.h"
#include "audit/GeracaoClipes.h"
#include "proof/CoberturaJanelas.h"
#include "proof/SecaoNaoRegistradas.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TModeloIrradiacoes;

// The proof of airing an audit leaves beside its clips: <stem>.pdf, .html,
// .csv and .sha256, signed (.sha256.sig, .pub.pem); NomeComprovante.h for the stem.
namespace comprovante {

// What the proof says about the run as a whole.
struct TCabecalho
{
    QString emissora; // the station's name
    QString cliente;
    QString contrato;  // empty when none was chosen
    QString material;  // empty when none was chosen
    QString descricao; // the file description, the stem's start
    QDateTime geradoEm;
    // The logger's archive: when given, the proof says whether it is whole
    // over the airings' days ("Cobertura do arquivo").
    QString pastaOrigem;
    // The clips' windows (clipes::TConfig), for the coverage that concerns them.
    int segundosAntes = 0, segundosDepois = 0, fatorPrecisao = 0;
    // The station's Ed25519 key file (made there on first use); empty: the
    // list is not signed.
    QString chaveAssinatura{};
    // The archive's airings of the materials heard but not logged; none: the
    // audit did not check the audio, and the proof has no such section.
    std::optional<TNaoRegistradas> naoRegistradas{};
};

// One airing as the proof shows it.
struct TLinha
{
    clipes::TResultadoLinha clipe;             // a clip not found on disk reads as failed
    QByteArray sha256;                         // hex; empty unless the clip was written
    std::optional<double> spotInicio, spotFim; // the spot's span, seconds into the clip
    bool spotMedido = false;                   // the span starts at the measured start
    QImage onda;                   // the clip's envelope (null when it could not be read)
    std::optional<TJanela> janela; // the airing's clip window
};

// Everything the three documents are made from.
struct TComprovante
{
    TCabecalho cabecalho;
    const TModeloIrradiacoes *tabela = nullptr;
    QList<TLinha> linhas; // one per airing of the table, in its order
    QDate de, ate;        // the airings' period
    QString raiz;         // the stem
    // The archive's findings that touch the windows, and the line of the days.
    std::optional<cobertura::TResultado> cobertura;
    QString resumoCobertura;
    QString impressaoChave; // the signing key's fingerprint; empty: not signed
};

struct TResultado
{
    QString raiz;         // empty when nothing was written (no airing)
    QStringList arquivos; // full paths written, in order
    QStringList falhas;   // the log lines of files not written
};

// The span of the archive the proof checks: the airings' days, from midnight
// of `de` to the end of `ate`, but never beyond `geradoEm` (what is not
// recorded yet is no gap). Wall-clock times, as the recording names give them.
std::pair<QDateTime, QDateTime> PeriodoDaCobertura(QDate de, QDate ate, const QDateTime &geradoEm);

// Writes the proof set of a run into `pasta`: the airings of the table, each
// with its clip's outcome (as GerarClipes gave it), and the header. The four names
// are reserved first (TReservaComprovante: never through a link, never one
// another run holds) and each file is written whole under a hidden name
// before it takes its own. One "  >> " line per file to `log`, or "  !! "
// with the reason. With a key (TCabecalho::chaveAssinatura) the list is
// signed: <stem>.sha256.sig and the public key <stem>.pub.pem. Nothing is
// written for a table without rows.
TResultado GravarComprovante(const TModeloIrradiacoes &tabela, const TCabecalho &cabecalho,
                             const QString &pasta, const std::function<void(const QString &)> &log);

// The airing's outcome in plain words, for the advertiser's table:
// "Confirmado no áudio às HH:MM:SS,mmm", "Não encontrado no áudio", "Clipe
// incompleto: de HH:MM:SS a HH:MM:SS", "Sem gravação", "Falhou: ...".
QString ResultadoDaIrradiacao(const TIrradiacao &irradiacao, const TLinha &linha);

// "Gerado" (a whole clip), "Gerado em parte: contém só de HH:MM:SS a HH:MM:SS: ..."
// (less than its window), either followed by "; " and each damage inside
// the clip, "Falha ao gerar <name>: <reason>" or "Sem gravação".
QString SituacaoDoClipe(const TLinha &linha);

// Seconds of the clip at which the player starts: a few before the spot.
std::optional<int> InicioDaAudicao(const TLinha &linha);

} // namespace comprovante
