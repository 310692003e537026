#include "audit/GeracaoClipes.h"

#include "archive/NomeGravacao.h"
#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "audio/StrToInt.h"
#include "audio/TCanal.h"
#include "audit/ExpandeMacro.h"
#include "audit/JanelaClipe.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/ArquivoSaida.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"
#include "common/U_Funcoes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace clipes {

namespace {

const QString &campoDoArquivo(TGravacao g)
{
    switch (g) {
    case TGravacao::Anterior:
        return relirradiacao::ARQUIVO_ANTERIOR;
    case TGravacao::Proxima:
        return relirradiacao::ARQUIVO_PROXIMO;
    case TGravacao::Certa:
        break;
    }
    return relirradiacao::ARQUIVO_CERTO;
}

QString semGravacao(TGravacao g)
{
    return g == TGravacao::Anterior
               ? QStringLiteral("não há gravação anterior à que cobre a irradiação")
               : QStringLiteral("não há gravação seguinte à que cobre a irradiação");
}

// The name a clip is written under: a name already used in this run gets
// _02, _03... before its extension, so that two airings of one minute keep
// two clips.
QString nomeUnico(const QString &nome, QSet<QString> &usados)
{
    QString candidato = nome;
    const qsizetype ponto = nome.lastIndexOf(u'.');
    const QString base = ponto > 0 ? nome.left(ponto) : nome;
    const QString extensao = ponto > 0 ? nome.mid(ponto) : QString();
    for (int n = 2; usados.contains(candidato.toCaseFolded()); ++n)
        candidato = base + QStringLiteral("_%1").arg(n, 2, 10, QLatin1Char('0')) + extensao;
    usados.insert(candidato.toCaseFolded());
    return candidato;
}

// Seconds the covering recording must really hold for the clip: up to the
// window's end, or its whole length by its name, so that nothing of the
// window falls into a hole before the next recording.
double duracaoExigida(const QString &arquivo, qint64 L, qint64 fimJanela)
{
    qint64 pelaNome = L;
    try {
        if (const auto horario = HorarioDoNome(arquivo)) {
            pelaNome = SegundosEntre(horario->inicio, horario->fim);
            if (horario->fim < horario->inicio) // it ends on the next day
                pelaNome = 24 * 3600 - pelaNome;
        }
    } catch (const std::exception &) {
        // A name without valid times: its header's length stands.
    }
    // Whole seconds in the table and in the names: one second of slack.
    return double(std::min(fimJanela, pelaNome) - 1);
}

// One clip of row `linha`; `linhaFalha` is empty when it was written whole.
TResultadoLinha gerarClipe(const TMemTable &tabela, int linha, const TConfig &config,
                           const TEventos &eventos, QSet<QString> &usados, QString &linhaFalha)
{
    using namespace relirradiacao;
    const auto texto = [&](const QString &campo) { return tabela.texto(linha, campo); };
    const qint64 P = CalcularPosicaoDoClipe(tabela, linha, config.clipeNoInicioMedido);
    const qint64 L = StrToInt(texto(DURACAO));
    const TPecasMacro pecas =
        PecasMacro(tabela.valor(linha, HOR_DATA).toDateTime(), texto(HOR_HORTOCADO),
                   config.tempoAntes, config.tempoDepois);
    const QString nome =
        nomeUnico(NomeArquivoValido(ExpandeMacro(config.macro, pecas.data, pecas.intervalo,
                                                 pecas.insercao, config.descricao)),
                  usados);
    const QString saida = QDir(config.pastaDestino).filePath(nome);

    audio::TSaidaMp3 mp3(
        saida, TArquivoSaida::Modo::Substituir,
        [&](const QString &arquivo, int taxa, bool mono) {
            return MontaLinhaComandoEncoder(config.lamePath, arquivo, config.titulo,
                                            QString::number(taxa), texto(BITRARE),
                                            kEncoderAceitaPrioridade, mono);
        },
        eventos.pump);
    mp3.SetAviso(eventos.log);
    // The clip runs at the covering recording's rate; the others are converted to it.
    if (const auto certa = audio::TCanal::StreamCreateFile(
            QDir(config.pastaOrigem).filePath(texto(ARQUIVO_CERTO))))
        mp3.SetTaxa(certa->GetInfo().freq);
    const auto fechar = [&] {
        eventos.log(QStringLiteral("  >> ") + nome + QStringLiteral("..."));
        const bool ok = mp3.Fechar();
        if (eventos.pump)
            eventos.pump();
        return ok;
    };

    // Checked first: an encoder that cannot create its file says so only
    // after the whole clip was decoded.
    TResultadoLinha resultado{TResultadoLinha::Situacao::Gerado, nome, {}, 0};
    QString motivo;
    if (!QFileInfo(config.pastaDestino).isDir())
        motivo = QStringLiteral("pasta de destino inexistente: %1")
                     .arg(QDir::toNativeSeparators(config.pastaDestino));
    try {
        // The sample-rate text must still be a number; the encoder is started
        // at the rate of the audio it is really fed.
        StrToInt(texto(SAMPLERATE));
        const auto partes = PlanoJanelaClipe(config.qtdArquivosAnalisar, P, L, config.tempoAntes,
                                             config.tempoDepois);
        for (const TParteClipe &parte : motivo.isEmpty() ? partes : QList<TParteClipe>()) {
            const QString arquivo = texto(campoDoArquivo(parte.gravacao));
            if (arquivo.trimmed().isEmpty()) {
                motivo = semGravacao(parte.gravacao);
                break;
            }
            audio::TTrecho trecho;
            trecho.arquivo = QDir(config.pastaOrigem).filePath(arquivo);
            trecho.inicio = static_cast<double>(parte.inicio);
            trecho.doFim = parte.doFim;
            if (parte.fim)
                trecho.fim = static_cast<double>(*parte.fim);
            if (parte.gravacao == TGravacao::Certa)
                if (parte.gravacao == TGravacao::Certa) {
                    trecho.duracaoMinima = duracaoExigida(arquivo, L, P + config.tempoDepois);
                    resultado.inicioNoEixo = double(parte.inicio) - mp3.Segundos();
                }
            if (!mp3.Acrescentar(trecho))
                break;
        }
    } catch (...) {
        fechar();
        throw;
    }
    if (fechar() && motivo.isEmpty())
        return resultado;
    if (motivo.isEmpty())
        motivo = mp3.Falha();
    if (motivo.isEmpty())
        motivo = QStringLiteral("nenhum trecho de gravação cai no intervalo do clipe");
    linhaFalha = QStringLiteral("  !! Falha ao gerar ") + nome + QStringLiteral(": ") + motivo;
    eventos.log(linhaFalha);
    resultado.situacao = TResultadoLinha::Situacao::Falhou;
    resultado.motivo = motivo;
    return resultado;
}

} // namespace

qint64 CalcularPosicaoDoClipe(const TMemTable &tabela, int linha, bool noInicioMedido)
{
    using namespace relirradiacao;
    const QString posicao = tabela.texto(linha, POSICAO_TOCADO);
    // The no-recording text is itself 29 characters long, like a recording's name.
    if (!noInicioMedido || tabela.texto(linha, ARQUIVO_CERTO) == SEM_GRAVACAO)
        return StrToInt(posicao);
    const QTime medido =
        QTime::fromString(tabela.texto(linha, AUDIO_INICIO), QStringLiteral("HH:mm:ss.zzz"));
    const auto horario = HorarioDoNome(tabela.texto(linha, ARQUIVO_CERTO));
    if (!medido.isValid() || !horario)
        return StrToInt(posicao);
    constexpr qint64 Dia = 24 * 3600 * 1000;
    qint64 ms = horario->inicio.time().msecsTo(medido);
    // Times of day: the spot is never half a day away from its recording.
    if (ms < -Dia / 2)
        ms += Dia;
    else if (ms > Dia / 2)
        ms -= Dia;
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

TResumo GerarClipes(TMemTable &tabela, const TConfig &config, const TEventos &eventos)
{
    TResumo resumo;
    QSet<QString> usados;
    for (int linha = 0; linha < tabela.count(); ++linha) {
        tabela.setAtual(linha);
        if (tabela.texto(linha, relirradiacao::ARQUIVO_CERTO) == relirradiacao::SEM_GRAVACAO) {
            resumo.linhas.append(TResultadoLinha{});
            continue;
        }
        QString falha;
        resumo.linhas.append(gerarClipe(tabela, linha, config, eventos, usados, falha));
        if (falha.isEmpty()) {
            ++resumo.gerados;
        } else {
            ++resumo.falhas;
            resumo.linhasFalha.append(falha);
        }
    }
    tabela.first();
    return resumo;
}

QString LinhaInicioGeracao()
{
    return QStringLiteral("# Iniciando geração de arquivos para auditoria em ") + AgoraParaLog();
}

QString LinhaFimGeracao()
{
    return QStringLiteral("# Finalizando geração em ") + AgoraParaLog();
}

} // namespace clipes
