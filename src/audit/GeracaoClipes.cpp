#include "audit/GeracaoClipes.h"

#include "archive/NomeGravacao.h"
#include "audio/ExecucaoParalela.h"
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
#include <exception>
#include <map>
#include <memory>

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

// One row between its preparation and its conclusion.
struct TClipe
{
    QString nome;   // empty: no clip for the row
    QString motivo; // why the clip cannot be made, found before any encoding
    QStringList avisos;
    int trechoCerto = -1; // the covering recording's stretch in the output's queue
    qint64 inicioCerto = 0;
    qint64 janelaDe = 0, janelaAte = 0; // the window asked for, on the covering recording's axis
    std::exception_ptr erro;
};

// The clip of row `linha`: its name, and its output with every stretch
// queued (none when the clip cannot be made). A conversion error is kept in
// `clipe.erro` and ends the run once the rows before it are done.
void prepararClipe(const TMemTable &tabela, int linha, const TConfig &config, QSet<QString> &usados,
                   TClipe &clipe, std::unique_ptr<audio::TSaidaMp3> &saida)
{
    using namespace relirradiacao;
    const auto texto = [&](const QString &campo) { return tabela.texto(linha, campo); };
    const qint64 P = CalcularPosicaoDoClipe(tabela, linha, config.clipeNoInicioMedido);
    const qint64 L = StrToInt(texto(DURACAO));
    const TPecasMacro pecas =
        PecasMacro(tabela.valor(linha, HOR_DATA).toDateTime(), texto(HOR_HORTOCADO),
                   config.tempoAntes, config.tempoDepois);
    clipe.nome = nomeUnico(NomeArquivoValido(ExpandeMacro(config.macro, pecas.data, pecas.intervalo,
                                                          pecas.insercao, config.descricao)),
                           usados);
    clipe.janelaDe = P - config.tempoAntes;
    clipe.janelaAte = P + config.tempoDepois;

    // Checked first: an encoder that cannot create its file says so only
    // after the whole clip was decoded.
    if (!QFileInfo(config.pastaDestino).isDir()) {
        clipe.motivo = QStringLiteral("pasta de destino inexistente: %1")
                           .arg(QDir::toNativeSeparators(config.pastaDestino));
        return;
    }
    // The sample-rate text must still be a number; the encoder is started
    // at the rate of the audio it is really fed.
    StrToInt(texto(SAMPLERATE));
    const auto partes =
        PlanoJanelaClipe(config.qtdArquivosAnalisar, P, L, config.tempoAntes, config.tempoDepois);
    saida = std::make_unique<audio::TSaidaMp3>(
        QDir(config.pastaDestino).filePath(clipe.nome), TArquivoSaida::Modo::Substituir,
        [&config, bitRate = texto(BITRARE)](const QString &arquivo, int taxa, bool mono) {
            return MontaLinhaComandoEncoder(config.lamePath, arquivo, config.titulo,
                                            QString::number(taxa), bitRate,
                                            kEncoderAceitaPrioridade, mono);
        });
    saida->SetAviso([&clipe](const QString &linha) { clipe.avisos << linha; });
    // The clip runs at the covering recording's rate; the others are converted to it.
    if (const auto certa = audio::TCanal::StreamCreateFile(
            QDir(config.pastaOrigem).filePath(texto(ARQUIVO_CERTO))))
        saida->SetTaxa(certa->GetInfo().freq);
    int trechos = 0;
    for (const TParteClipe &parte : partes) {
        const QString arquivo = texto(campoDoArquivo(parte.gravacao));
        if (arquivo.trimmed().isEmpty()) {
            clipe.motivo = semGravacao(parte.gravacao);
            saida->Abortar();
            saida.reset();
            return;
        }
        audio::TTrecho trecho;
        trecho.arquivo = QDir(config.pastaOrigem).filePath(arquivo);
        trecho.inicio = static_cast<double>(parte.inicio);
        trecho.doFim = parte.doFim;
        if (parte.fim)
            trecho.fim = static_cast<double>(*parte.fim);
        if (parte.gravacao == TGravacao::Certa) {
            trecho.duracaoMinima = duracaoExigida(arquivo, L, P + config.tempoDepois);
            clipe.trechoCerto = trechos;
            clipe.inicioCerto = parte.inicio;
        }
        saida->Enfileirar(trecho);
        ++trechos;
    }
    saida->Terminar();
}

// "HH:MM:SS" of a moment on the covering recording's axis, to the nearest second.
QString horaNoEixo(const QDateTime &inicioCerta, double segundos)
{
    return inicioCerta.addSecs(qRound64(segundos)).toString(QStringLiteral("HH:mm:ss"));
}

// The row's log lines and result, once its output (if any) has ended.
TResultadoLinha concluirClipe(const TMemTable &tabela, int linha, const TClipe &clipe,
                              audio::TSaidaMp3 *saida, const TEventos &eventos, QString &linhaFalha)
{
    for (const QString &aviso : clipe.avisos)
        eventos.log(aviso);
    eventos.log(QStringLiteral("  >> ") + clipe.nome + QStringLiteral("..."));
    TResultadoLinha resultado{TResultadoLinha::Situacao::Gerado, clipe.nome, {}, 0};
    QString motivo = clipe.motivo;
    const bool ok = saida && saida->Concluir();
    if (motivo.isEmpty() && saida)
        motivo = saida->Falha();
    if (ok && motivo.isEmpty()) {
        resultado.inicioNoEixo =
            double(clipe.inicioCerto) - saida->SegundosAntesDoTrecho(clipe.trechoCerto);
        // The recordings around may not reach as far as the window asked:
        // the clip then says by its name more than it holds.
        const double de = resultado.inicioNoEixo, ate = de + saida->Segundos();
        constexpr double kFolga = 2;
        const auto horario = HorarioDoNome(tabela.texto(linha, relirradiacao::ARQUIVO_CERTO));
        if (horario &&
            (de > double(clipe.janelaDe) + kFolga || ate < double(clipe.janelaAte) - kFolga))
            eventos.log(QStringLiteral("  !! %1 contém só de %2 a %3: as gravações não cobrem "
                                       "todo o intervalo de %4 a %5")
                            .arg(clipe.nome, horaNoEixo(horario->inicio, de),
                                 horaNoEixo(horario->inicio, ate),
                                 horaNoEixo(horario->inicio, double(clipe.janelaDe)),
                                 horaNoEixo(horario->inicio, double(clipe.janelaAte))));
        return resultado;
    }
    if (motivo.isEmpty())
        motivo = QStringLiteral("nenhum trecho de gravação cai no intervalo do clipe");
    linhaFalha =
        QStringLiteral("  !! Falha ao gerar ") + clipe.nome + QStringLiteral(": ") + motivo;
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
    std::map<int, TClipe> clipes; // rows prepared and not yet concluded
    std::exception_ptr erro;
    int comGravacao = 0;
    for (int linha = 0; linha < tabela.count(); ++linha)
        if (tabela.texto(linha, relirradiacao::ARQUIVO_CERTO) != relirradiacao::SEM_GRAVACAO)
            ++comGravacao;

    const auto preparar = [&](int linha) {
        audio::TTarefaMp3 tarefa;
        if (tabela.texto(linha, relirradiacao::ARQUIVO_CERTO) == relirradiacao::SEM_GRAVACAO)
            return tarefa;
        TClipe &clipe = clipes[linha];
        try {
            prepararClipe(tabela, linha, config, usados, clipe, tarefa.saida);
        } catch (...) {
            if (tarefa.saida)
                tarefa.saida->Abortar();
            tarefa.saida.reset();
            clipe.erro = std::current_exception();
            tarefa.ultima = true;
        }
        return tarefa;
    };
    const auto concluir = [&](int linha, audio::TSaidaMp3 *saida) {
        // The grid's current row follows the clips as they finish.
        tabela.setAtual(linha);
        const auto it = clipes.find(linha);
        if (it == clipes.end()) {
            resumo.linhas.append(TResultadoLinha{});
            return true;
        }
        const TClipe clipe = std::move(it->second);
        clipes.erase(it);
        if (clipe.erro) {
            // The clip under way when the run ends is closed first.
            if (!clipe.nome.isEmpty())
                eventos.log(QStringLiteral("  >> ") + clipe.nome + QStringLiteral("..."));
            erro = clipe.erro;
            return false;
        }
        QString falha;
        resumo.linhas.append(concluirClipe(tabela, linha, clipe, saida, eventos, falha));
        if (falha.isEmpty()) {
            ++resumo.gerados;
        } else {
            ++resumo.falhas;
            resumo.linhasFalha.append(falha);
        }
        if (eventos.pump)
            eventos.pump();
        return true;
    };
    audio::TOpcoesParalelo opcoes;
    opcoes.processos = audio::ProcessosEfetivos(config.processos);
    opcoes.pump = eventos.pump;
    opcoes.cancelado = eventos.cancelado;
    const audio::TFimParalelo fim =
        audio::ExecutarEmParalelo(int(tabela.count()), preparar, concluir, opcoes);
    if (erro)
        std::rethrow_exception(erro);
    if (fim.cancelado) {
        resumo.cancelado = true;
        eventos.log(QStringLiteral("  !! Geração cancelada: %1 de %2 clipes gerados")
                        .arg(resumo.gerados)
                        .arg(comGravacao));
        // The rows never reached have no clip.
        for (int linha = int(resumo.linhas.size()); linha < tabela.count(); ++linha)
            resumo.linhas.append(tabela.texto(linha, relirradiacao::ARQUIVO_CERTO) ==
                                         relirradiacao::SEM_GRAVACAO
                                     ? TResultadoLinha{}
                                     : TResultadoLinha{TResultadoLinha::Situacao::Falhou, QString(),
                                                       QStringLiteral("geração cancelada"), 0});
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
