#include "proof/Comprovante.h"

#include "audit/ModeloIrradiacoes.h"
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
        linha.spotInicio = segundosEntre(inicioClipe, spot);
        linha.spotFim = *linha.spotInicio + irradiacao.segundosComercial();
    } catch (const std::exception &) {
        // A length the search could not make sense of gives no shaded span.
        linha.spotInicio.reset();
        linha.spotFim.reset();
    }
}

TLinha montarLinha(const TIrradiacao &irradiacao, const QDir &pasta)
{
    TLinha linha;
    linha.clipe = irradiacao.clipe;
    if (linha.clipe.situacao != TSituacao::Gerado)
        return linha;
    const QString caminho = pasta.filePath(linha.clipe.arquivo);
    const auto hash = sha256::DoArquivo(pasta.path(), linha.clipe.arquivo);
    if (!hash) {
        // Never claim a clip that is not there.
        linha.clipe.situacao = TSituacao::Falhou;
        linha.clipe.motivo = QStringLiteral("o clipe não está na pasta de destino");
        return linha;
    }
    linha.sha256 = *hash;
    localizarSpot(irradiacao, linha);
    if (const auto env = LerEnvoltoria(caminho))
        linha.onda = DesenharEnvoltoria(*env, QSize(1200, 110), linha.spotInicio, linha.spotFim);
    return linha;
}

} // namespace

QList<TCampoExtra> CamposExtrasPresentes(const TTabelaComCursor &tabela)
{
    QList<TCampoExtra> presentes;
    for (const TCampoExtra &c : CamposExtras)
        if (tabela.indiceCampo(c.campo) >= 0)
            presentes << c;
    return presentes;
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

std::optional<int> InicioDaAudicao(const TLinha &linha)
{
    if (!linha.spotInicio)
        return std::nullopt;
    return std::max(0, int(*linha.spotInicio) - 5);
}

std::pair<QDateTime, QDateTime> PeriodoDaCobertura(QDate de, QDate ate, const QDateTime &geradoEm)
{
    const QDateTime inicio(de, QTime(0, 0), Qt::UTC);
    QDateTime fim(ate.addDays(1), QTime(0, 0), Qt::UTC);
    if (geradoEm.isValid()) {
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
        c.linhas << montarLinha(irradiacao, dir);
        const QDate dia = irradiacao.horData.date();
        if (dia.isValid()) {
            c.de = c.de.isValid() ? std::min(c.de, dia) : dia;
            c.ate = c.ate.isValid() ? std::max(c.ate, dia) : dia;
        }
    }
    if (!cabecalho.pastaOrigem.isEmpty() && c.de.isValid()) {
        const auto [de, ate] = PeriodoDaCobertura(c.de, c.ate, cabecalho.geradoEm);
        c.cobertura = cobertura::VerificarCobertura(cabecalho.pastaOrigem, de, ate);
    }
    // Taken now, after the slow parts above: the names stand empty for as
    // short a time as can be.
    TReservaComprovante reserva(pasta, RaizComprovante(cabecalho.descricao, c.de, c.ate));
    c.raiz = reserva.raiz();
    resultado.raiz = c.raiz;

    QList<sha256::TItem> itens;
    for (const TLinha &l : c.linhas)
        if (!l.sha256.isEmpty())
            itens.append({l.sha256, l.clipe.arquivo});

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
        return [bytes = t.toUtf8()](QIODevice &d) { return d.write(bytes) == bytes.size(); };
    };
    const auto comHash = [&](const QString &ext) {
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
    for (const sha256::TItem &item : itens)
        lista += sha256::Linha(item);
    escrever(QStringLiteral(".sha256"), texto(lista));
    return resultado;
}

} // namespace comprovante
