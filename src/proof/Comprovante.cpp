/*
 * Builds a proof of airings: one row per airing with its clip, hash and waveform, then PDF, HTML
 * and CSV documents, a SHA-256 list and, with a key configured, its signature and public key.
 * GravarComprovante() drives it: montarLinha() makes the rows, their dates set the coverage
 * period, and the filled TComprovante goes to the writers. The order matters, since the list holds
 * the hashes of files already written and the signature covers the finished list. A file that
 * fails is logged and recorded in the result while the others go on.
 */
#include "proof/Comprovante.h"

#include "audit/ModeloIrradiacoes.h"
#include "proof/Assinatura.h"
#include "proof/CsvComprovante.h"
#include "proof/Envoltoria.h"
#include "proof/HtmlComprovante.h"
#include "proof/ListaSha256.h"
#include "proof/NomeComprovante.h"
#include "proof/PdfComprovante.h"
#include "proof/ReservaComprovante.h"

#include <QDir>

#include <algorithm>

namespace comprovante {

namespace {

using TSituacao = clipes::TResultadoLinha::Situacao;

// Seconds from a to b on the clock, the shorter way round midnight.
double segundosEntre(const QTime &a, const QTime &b)
{
    // From 23:59:50 to 00:00:10 msecsTo() gives -86380 s; adding a day makes it 20 s.
    double s = a.msecsTo(b) / 1000.0;
    if (s < -43200)
        s += 86400;
    else if (s > 43200)
        s -= 86400;
    return s;
}

// The spot's span inside the clip: from the measured start when the audio
// check confirmed it, else from the logged time, for the spot's length.
void localizarSpot(const TIrradiacao &irradiacao, TLinha &linha)
{
    if (!irradiacao.gravacao || !irradiacao.gravacao->horario)
        return;
    // The clip's start on the clock: a recording from 10:00:00 with inicioNoEixo 125.5 begins its
    // clip at 10:02:05.500, and a spot at 10:02:15.500 then lies 10 s into it.
    const QTime inicioClipe = irradiacao.gravacao->horario->inicio.time().addMSecs(
        qRound(linha.clipe.inicioNoEixo * 1000));
    QTime spot = QTime::fromString(irradiacao.horHortocado, QStringLiteral("HH:mm:ss"));
    if (irradiacao.audio.situacao == TSituacaoAudio::Confirmado && irradiacao.audio.inicio) {
        spot = *irradiacao.audio.inicio;
        linha.spotMedido = true;
    }
    if (!spot.isValid())
        return;
    try {
        // spotInicio is set before segundosComercial() can throw, so the handler has to clear it
        // as well.
        linha.spotInicio = segundosEntre(inicioClipe, spot);
        linha.spotFim = *linha.spotInicio + irradiacao.segundosComercial();
    } catch (const std::exception &) {
        // A length the search could not make sense of gives no shaded span.
        linha.spotInicio.reset();
        linha.spotFim.reset();
    }
}

TLinha montarLinha(const TIrradiacao &irradiacao, const QDir &pasta, const TCabecalho &cab)
{
    TLinha linha;
    linha.clipe = irradiacao.clipe;
    // Set before the early return, so an airing without a clip still counts in the coverage of the
    // windows.
    linha.janela =
        JanelaDaIrradiacao(irradiacao, cab.segundosAntes, cab.segundosDepois, cab.fatorPrecisao);
    if (linha.clipe.situacao != TSituacao::Gerado)
        return linha;
    const QString caminho = pasta.filePath(linha.clipe.arquivo);
    // The hash doubles as the test that the clip exists and can be read; rows that return before
    // it is stored keep sha256 empty, and GravarComprovante() leaves those out of the list.
    const auto hash = sha256::DoArquivo(pasta.path(), linha.clipe.arquivo);
    if (!hash) {
        // Never claim a clip that is not there.
        linha.clipe.situacao = TSituacao::Falhou;
        linha.clipe.motivo = QStringLiteral("o clipe não está na pasta de destino");
        return linha;
    }
    linha.sha256 = *hash;
    localizarSpot(irradiacao, linha);
    // The envelope came with the encoding; a clip made elsewhere is decoded.
    const std::optional<TEnvoltoria> env =
        !linha.clipe.picos.isEmpty()
            ? std::optional(TEnvoltoria{linha.clipe.segundosPicos, linha.clipe.picos})
            : LerEnvoltoria(caminho);
    if (env)
        linha.onda = DesenharEnvoltoria(*env, QSize(1200, 110), linha.spotInicio, linha.spotFim);
    return linha;
}

} // namespace

// Uses `linha.clipe` and not `irradiacao.clipe`, because montarLinha() may have turned a generated
// clip into a failed one. The audio verdict and an incomplete clip can both apply and are joined
// by ". "; "Clipe gerado" appears only when neither gives a text.
QString ResultadoDaIrradiacao(const TIrradiacao &irradiacao, const TLinha &linha)
{
    switch (linha.clipe.situacao) {
    case TSituacao::Falhou:
        return QStringLiteral("Falhou: ") + linha.clipe.motivo;
    case TSituacao::SemGravacao:
        return QStringLiteral("Sem gravação");
    case TSituacao::Gerado:
        break;
    }
    QStringList partes;
    if (irradiacao.audio.situacao) {
        switch (*irradiacao.audio.situacao) {
        case TSituacaoAudio::Confirmado:
            partes << (irradiacao.audio.inicio
                           ? QStringLiteral("Confirmado no áudio às ") +
                                 irradiacao.audio.inicio->toString(QStringLiteral("HH:mm:ss,zzz"))
                           : QStringLiteral("Confirmado no áudio"));
            break;
        case TSituacaoAudio::Parcial:
            // "Parcial: 10,0 de 20,0 s no áudio": only part of the spot sounded.
            partes << TextoConferencia(irradiacao.audio) + QStringLiteral(" no áudio");
            break;
        case TSituacaoAudio::NaoEncontrado:
            partes << QStringLiteral("Não encontrado no áudio");
            break;
        case TSituacaoAudio::SemAudioMaterial:
            partes << QStringLiteral("Não conferido: sem o áudio do material");
            break;
        case TSituacaoAudio::SemGravacao:
            partes << QStringLiteral("Não conferido: sem gravação");
            break;
        }
    }
    if (!linha.clipe.parte.isEmpty())
        partes << QStringLiteral("Clipe incompleto: de %1 a %2")
                      .arg(linha.clipe.parteDe, linha.clipe.parteAte);
    if (partes.isEmpty())
        partes << QStringLiteral("Clipe gerado");
    return partes.join(QStringLiteral(". "));
}

QString SituacaoDoClipe(const TLinha &linha)
{
    switch (linha.clipe.situacao) {
    case TSituacao::Gerado: {
        // A clip that holds less than its window, or damage inside it, is said on its row.
        QString texto = linha.clipe.parte.isEmpty()
                            ? QStringLiteral("Gerado")
                            : QStringLiteral("Gerado em parte: ") + linha.clipe.parte;
        for (const QString &dano : linha.clipe.danos)
            texto += QStringLiteral("; ") + dano;
        return texto;
    }
    case TSituacao::Falhou:
        return QStringLiteral("Falha ao gerar ") + linha.clipe.arquivo + QStringLiteral(": ") +
               linha.clipe.motivo;
    case TSituacao::SemGravacao:
        break;
    }
    return QStringLiteral("Sem gravação");
}

// Five seconds before the spot, but not below the clip's start: 12.7 gives 7 and 3.2 gives 0. None
// when localizarSpot() found no span.
std::optional<int> InicioDaAudicao(const TLinha &linha)
{
    if (!linha.spotInicio)
        return std::nullopt;
    return std::max(0, int(*linha.spotInicio) - 5);
}

// The end is exclusive: days 1 to 3 run from the 1st at 00:00 to the 4th at 00:00. When the proof
// is generated at 15:00 on the 3rd, the end moves back to 15:00, since later hours cannot have
// been recorded yet.
std::pair<QDateTime, QDateTime> PeriodoDaCobertura(QDate de, QDate ate, const QDateTime &geradoEm)
{
    const QDateTime inicio(de, QTime(0, 0), Qt::UTC);
    QDateTime fim(ate.addDays(1), QTime(0, 0), Qt::UTC);
    if (geradoEm.isValid()) {
        // The wall-clock date and time are relabelled as UTC, not converted, to compare with the
        // recording times, which are kept that way.
        const QDateTime agora(geradoEm.date(), geradoEm.time(), Qt::UTC);
        if (agora > inicio && agora < fim)
            fim = agora;
    }
    return {inicio, fim};
}

TResultado GravarComprovante(const TModeloIrradiacoes &tabela, const TCabecalho &cabecalho,
                             const QString &pasta, const std::function<void(const QString &)> &log)
{
    TResultado resultado;
    if (tabela.isEmpty())
        return resultado;
    const QDir dir(pasta);
    TComprovante c;
    c.cabecalho = cabecalho;
    // The client as the database writes it, not as it was typed.
    if (const QString nome = tabela.irradiacao(0).cliNome; !nome.trimmed().isEmpty())
        c.cabecalho.cliente = nome;
    c.tabela = &tabela;
    for (const TIrradiacao &irradiacao : tabela.irradiacoes()) {
        c.linhas << montarLinha(irradiacao, dir, cabecalho);
        const QDate dia = irradiacao.horData.date();
        // Unreadable dates are left out of the period; with none readable it stays invalid and the
        // coverage step is skipped.
        if (dia.isValid()) {
            c.de = c.de.isValid() ? std::min(c.de, dia) : dia;
            c.ate = c.ate.isValid() ? std::max(c.ate, dia) : dia;
        }
    }
    if (!cabecalho.pastaOrigem.isEmpty() && c.de.isValid()) {
        const auto [de, ate] = PeriodoDaCobertura(c.de, c.ate, cabecalho.geradoEm);
        c.cobertura = cobertura::VerificarCobertura(cabecalho.pastaOrigem, de, ate);
        // The whole days are the station's report: the proof keeps what
        // touches the clips' windows.
        QList<TJanela> janelas;
        for (const TLinha &l : c.linhas)
            if (l.janela)
                janelas << *l.janela;
        c.cobertura->achados = AchadosNasJanelas(c.cobertura->achados, janelas);
        c.resumoCobertura = ResumoDasJanelas(c.cobertura->resumo, janelas, c.cobertura->achados);
    }
    std::optional<assinatura::TChave> chave;
    QString erroChave;
    if (!cabecalho.chaveAssinatura.isEmpty()) {
        // A failed key does not stop the proof: erroChave is kept and reported after the list is
        // written. With no key configured both stay empty and signing is passed over.
        chave = assinatura::TChave::CarregarOuCriar(cabecalho.chaveAssinatura, erroChave);
        if (chave)
            c.impressaoChave = chave->impressaoDigital();
    }
    // Taken now, after the slow parts above: the names stand empty for as
    // short a time as can be.
    TReservaComprovante reserva(pasta, RaizComprovante(cabecalho.descricao, c.de, c.ate));
    // The root is read back from the reservation, so that the file names below use what was
    // actually reserved.
    c.raiz = reserva.raiz();
    resultado.raiz = c.raiz;

    QList<sha256::TItem> itens;
    for (const TLinha &l : c.linhas)
        if (!l.sha256.isEmpty())
            itens.append({l.sha256, l.clipe.arquivo});

    // Writes one file under the reserved root and returns whether it succeeded. Log, arquivos and
    // falhas are updated here, so callers only test the result.
    const auto escrever = [&](const QString &ext,
                              const std::function<bool(QIODevice &)> &conteudo) {
        const QString nome = c.raiz + ext;
        QString motivo;
        if (reserva.Gravar(ext, conteudo, motivo)) {
            log(QStringLiteral("  >> ") + nome + QStringLiteral("..."));
            resultado.arquivos << reserva.caminho(ext);
            return true;
        }
        const QString linha =
            QStringLiteral("  !! Falha ao gravar ") + nome + QStringLiteral(": ") + motivo;
        log(linha);
        resultado.falhas << linha;
        return false;
    };
    const auto texto = [](const QString &t) {
        // The bytes are held inside the returned function, so the text passed in may be a
        // temporary; a short write counts as failure.
        return [bytes = t.toUtf8()](QIODevice &d) { return d.write(bytes) == bytes.size(); };
    };
    const auto comHash = [&](const QString &ext) {
        // Hashed by reading the written file back, not from memory, so the list describes what is
        // on disk.
        if (const auto hash = sha256::DoArquivo(dir.path(), c.raiz + ext))
            itens.append({*hash, c.raiz + ext});
    };

    if (escrever(QStringLiteral(".pdf"), [&](QIODevice &d) { return GravarPdf(c, d); }))
        comHash(QStringLiteral(".pdf"));
    if (escrever(QStringLiteral(".html"), texto(HtmlComprovante(c, TDestinoHtml::Pagina))))
        comHash(QStringLiteral(".html"));
    if (escrever(QStringLiteral(".csv"), texto(CsvComprovante(c))))
        comHash(QStringLiteral(".csv"));
    QString lista;
    // The list carries no hash of itself, nor of the signature and key written after it.
    for (const sha256::TItem &item : itens)
        lista += sha256::Linha(item);
    const bool listaGravada = escrever(QStringLiteral(".sha256"), texto(lista));
    if (!erroChave.isEmpty()) {
        const QString linha = QStringLiteral("  !! Falha ao assinar ") + c.raiz +
                              QStringLiteral(".sha256: ") + erroChave;
        log(linha);
        resultado.falhas << linha;
    } else if (chave && listaGravada) {
        // Signed as written: the list's bytes are the ones just put on disk.
        const QByteArray assinaturaLista = chave->assinar(lista.toUtf8());
        // An empty signature makes the writer return false, so a signing error is recorded in
        // falhas like a failed write.
        escrever(QStringLiteral(".sha256.sig"), [&](QIODevice &d) {
            return !assinaturaLista.isEmpty() && d.write(assinaturaLista) == assinaturaLista.size();
        });
        const QByteArray pem = chave->pemPublica();
        escrever(QStringLiteral(".pub.pem"),
                 [&](QIODevice &d) { return !pem.isEmpty() && d.write(pem) == pem.size(); });
    }
    return resultado;
}

} // namespace comprovante
