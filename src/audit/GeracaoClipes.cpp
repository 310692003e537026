#include "audit/GeracaoClipes.h"

#include "archive/NomeGravacao.h"
#include "audio/AndamentoSegundos.h"
#include "audio/ExecucaoParalela.h"
#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "audio/TCanal.h"
#include "audit/CadeiaGravacoes.h"
#include "audit/ExpandeMacro.h"
#include "audit/JanelaClipe.h"
#include "audit/ModeloIrradiacoes.h"
#include "common/ArquivoSaida.h"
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

// Milliseconds from a recording's start to a time of day: a spot is never
// half a day away from its recording.
qint64 msNoEixo(const QTime &inicio, const QTime &t)
{
    constexpr qint64 Dia = 24 * 3600 * 1000;
    qint64 ms = inicio.msecsTo(t);
    if (ms < -Dia / 2)
        ms += Dia;
    else if (ms > Dia / 2)
        ms -= Dia;
    return ms;
}

// Where the airing sits on the covering recording's axis: from the logged
// moment less the precision factor to the spot's end. A name without times
// places it by the search's position (the moment less the factor).
TIntervalo irradiacaoNoEixo(const TIrradiacao &irradiacao, const TConfig &config)
{
    const TGravacaoDaIrradiacao &gravacao = *irradiacao.gravacao;
    const int spot = irradiacao.segundosComercial();
    if (!gravacao.horario) {
        const double P = double(gravacao.posicao);
        return {P, P + config.fatorPrecisao + spot};
    }
    const double logado =
        double(msNoEixo(gravacao.horario->inicio.time(), irradiacao.horaTocado())) / 1000;
    return {logado - config.fatorPrecisao, logado + spot};
}

// One row between its preparation and its conclusion.
struct TClipe
{
    QString nome;   // empty: no clip for the row
    QString motivo; // why the clip cannot be made, found before any encoding
    QStringList avisos;
    int trechoCerto = -1;                // the covering recording's stretch in the output's queue
    double inicioCerto = 0;              // where that stretch starts in its recording
    double inicioPlano = 0;              // where the clip starts on the axis, as planned
    bool parcial = false;                // it was planned to hold less than its window
    TIntervalo janela;                   // the window asked for, on the covering recording's axis
    TIntervalo irradiacao;               // the airing's span there
    std::optional<THorarioNome> horario; // the covering recording's times
    // Once encoded: where it starts and ends on the axis, and the damage inside it.
    double inicioNoEixo = 0, fimNoEixo = 0;
    QStringList danos;
    std::exception_ptr erro;
};

// A moment on the covering recording's axis as the log and the proof write it.
QString momento(const TClipe &clipe, double segundos)
{
    if (clipe.horario)
        return clipe.horario->inicio.addSecs(qRound64(segundos))
            .toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("%1 s da gravação").arg(qRound64(segundos));
}

// Why a plan without parts does not hold the airing.
QString motivoDaFalta(const TClipe &clipe, const TCadeiaGravacoes::TCadeia &cadeia,
                      const TPlanoClipe &plano)
{
    const QString irradiacao =
        QStringLiteral("a irradiação de %1 a %2")
            .arg(momento(clipe, clipe.irradiacao.de), momento(clipe, clipe.irradiacao.ate));
    if (clipe.irradiacao.de < clipe.janela.de || clipe.irradiacao.ate > clipe.janela.ate)
        return QStringLiteral("o intervalo do clipe, de %1 a %2, não contém %3")
            .arg(momento(clipe, clipe.janela.de), momento(clipe, clipe.janela.ate), irradiacao);
    const QString onde = momento(clipe, plano.faltaEm.value_or(clipe.irradiacao.de));
    if (plano.gravacaoEmFalta >= 0 && !cadeia.gravacoes[plano.gravacaoEmFalta].defeito.isEmpty())
        return QStringLiteral("%1, e %2 precisa dela (em %3)")
            .arg(cadeia.gravacoes[plano.gravacaoEmFalta].defeito, irradiacao, onde);
    return QStringLiteral("nenhuma gravação legível cobre %1 (falta áudio em %2)")
        .arg(irradiacao, onde);
}

// Once the clip is encoded: where it starts on the axis, and the damage
// inside it, each placed there. Damage inside the airing's span fails the
// clip (the reason comes back); elsewhere the proof names it.
QString conferirClipe(TClipe &clipe, const audio::TSaidaMp3 &saida)
{
    clipe.inicioNoEixo = clipe.trechoCerto >= 0
                             ? clipe.inicioCerto - saida.SegundosAntesDoTrecho(clipe.trechoCerto)
                             : clipe.inicioPlano;
    clipe.fimNoEixo = clipe.inicioNoEixo + saida.Segundos();
    for (const audio::TSaidaMp3::TDano &dano : saida.Danos()) {
        const double de = clipe.inicioNoEixo + dano.naSaida;
        const QString texto =
            QStringLiteral("gravação %1 danificada em %2: %3 s de áudio trocados por silêncio")
                .arg(dano.arquivo, momento(clipe, de),
                     QString::number(dano.segundos, 'f', 1).replace(u'.', u','));
        if (de <= clipe.irradiacao.ate && de + dano.segundos >= clipe.irradiacao.de)
            return texto + QStringLiteral(", dentro da irradiação de %1 a %2")
                               .arg(momento(clipe, clipe.irradiacao.de),
                                    momento(clipe, clipe.irradiacao.ate));
        clipe.danos << texto;
    }
    return {};
}

// The clip of an airing with a recording: its name, and its output with
// every stretch queued (none when the clip cannot be made). A conversion
// error is kept in `clipe.erro` and ends the run once the rows before it are
// done.
void prepararClipe(const TIrradiacao &irradiacao, const TConfig &config,
                   TCadeiaGravacoes &gravacoes, QSet<QString> &usados, TClipe &clipe,
                   std::unique_ptr<audio::TSaidaMp3> &saida)
{
    const TGravacaoDaIrradiacao &gravacao = *irradiacao.gravacao;
    const qint64 P = CalcularPosicaoDoClipe(irradiacao, config.clipeNoInicioMedido);
    const TPecasMacro pecas = PecasMacro(irradiacao.horData, irradiacao.horHortocado,
                                         config.tempoAntes, config.tempoDepois);
    clipe.nome = nomeUnico(NomeArquivoValido(ExpandeMacro(config.macro, pecas.data, pecas.intervalo,
                                                          pecas.insercao, config.descricao)),
                           usados);
    clipe.janela = {double(P - config.tempoAntes), double(P + config.tempoDepois)};
    clipe.horario = gravacao.horario;
    clipe.irradiacao = irradiacaoNoEixo(irradiacao, config);

    // Checked first: an encoder that cannot create its file says so only
    // after the whole clip was decoded.
    if (!QFileInfo(config.pastaDestino).isDir()) {
        clipe.motivo = QStringLiteral("pasta de destino inexistente: %1")
                           .arg(QDir::toNativeSeparators(config.pastaDestino));
        return;
    }
    // The encoder is started at the rate of the audio it is really fed.
    const TCadeiaGravacoes::TCadeia cadeia =
        gravacoes.Montar(gravacao.arquivo, gravacao.anterior, gravacao.proximo, clipe.janela);
    const TPlanoClipe plano =
        PlanejarClipe(cadeia.gravacoes, cadeia.certa, clipe.janela, clipe.irradiacao);
    if (plano.partes.isEmpty()) {
        clipe.motivo = motivoDaFalta(clipe, cadeia, plano);
        return;
    }
    clipe.inicioPlano = plano.contem.de;
    clipe.parcial =
        plano.contem.de > clipe.janela.de + 0.5 || plano.contem.ate < clipe.janela.ate - 0.5;
    saida = std::make_unique<audio::TSaidaMp3>(
        QDir(config.pastaDestino).filePath(clipe.nome), TArquivoSaida::Modo::Substituir,
        [&config, bitRate = QString::number(gravacao.bitRate)](const QString &arquivo, int taxa,
                                                               bool mono) {
            return MontaLinhaComandoEncoder(config.lamePath, arquivo, config.titulo,
                                            QString::number(taxa), bitRate,
                                            kEncoderAceitaPrioridade, mono);
        });
    saida->SetAviso([&clipe](const QString &linha) { clipe.avisos << linha; });
    saida->SetConferir([&clipe](const audio::TSaidaMp3 &s) { return conferirClipe(clipe, s); });
    // The clip runs at the covering recording's rate; the others are converted to it.
    if (const int taxa = cadeia.gravacoes[cadeia.certa].taxa; taxa > 0)
        saida->SetTaxa(taxa);
    int trechos = 0;
    for (const TParteClipe &parte : plano.partes) {
        audio::TTrecho trecho;
        trecho.arquivo =
            QDir(config.pastaOrigem).filePath(cadeia.gravacoes[parte.gravacao].arquivo);
        trecho.inicio = parte.inicio;
        trecho.doFim = parte.doFim;
        trecho.fim = parte.fim;
        if (parte.gravacao == cadeia.certa) {
            clipe.trechoCerto = trechos;
            clipe.inicioCerto = parte.inicio;
        }
        saida->Enfileirar(trecho);
        ++trechos;
    }
    saida->Terminar();
}

// The row's log lines and result, once its output (if any) has ended.
TResultadoLinha concluirClipe(const TClipe &clipe, audio::TSaidaMp3 *saida, const TEventos &eventos,
                              QString &linhaFalha)
{
    for (const QString &aviso : clipe.avisos)
        eventos.log(aviso);
    eventos.log(QStringLiteral("  >> ") + clipe.nome + QStringLiteral("..."));
    TResultadoLinha resultado{
        TResultadoLinha::Situacao::Gerado, clipe.nome, {}, clipe.inicioNoEixo, {}, clipe.danos};
    QString motivo = clipe.motivo;
    const bool ok = saida && saida->Concluir();
    if (motivo.isEmpty() && saida)
        motivo = saida->Falha();
    if (ok && motivo.isEmpty()) {
        if (saida->Taxa() > 0) {
            resultado.picos = saida->Picos().Colunas();
            resultado.segundosPicos = double(saida->Picos().FramesPorColuna()) *
                                      double(resultado.picos.size()) / saida->Taxa();
        }
        // The recordings around may not reach as far as the window asked:
        // the clip then says by its name more than it holds.
        const double de = clipe.inicioNoEixo, ate = clipe.fimNoEixo;
        constexpr double kFolga = 2;
        if (clipe.parcial || de > clipe.janela.de + kFolga || ate < clipe.janela.ate - kFolga) {
            resultado.parteDe = momento(clipe, de);
            resultado.parteAte = momento(clipe, ate);
            resultado.parte =
                QStringLiteral("contém só de %1 a %2: as gravações não cobrem todo o intervalo de "
                               "%3 a %4")
                    .arg(resultado.parteDe, resultado.parteAte, momento(clipe, clipe.janela.de),
                         momento(clipe, clipe.janela.ate));
            eventos.log(QStringLiteral("  !! ") + clipe.nome + u' ' + resultado.parte);
        }
        return resultado;
    }
    if (motivo.isEmpty())
        motivo = QStringLiteral("nenhum trecho de gravação cai no intervalo do clipe");
    linhaFalha =
        QStringLiteral("  !! Falha ao gerar ") + clipe.nome + QStringLiteral(": ") + motivo;
    eventos.log(linhaFalha);
    resultado.situacao = TResultadoLinha::Situacao::Falhou;
    resultado.motivo = motivo;
    resultado.danos.clear();
    return resultado;
}

} // namespace

qint64 CalcularPosicaoDoClipe(const TIrradiacao &irradiacao, bool noInicioMedido)
{
    const qint64 posicao = irradiacao.gravacao ? irradiacao.gravacao->posicao : 0;
    if (!noInicioMedido || !irradiacao.temGravacao())
        return posicao;
    const std::optional<QTime> &medido = irradiacao.audio.inicio;
    const std::optional<THorarioNome> &horario = irradiacao.gravacao->horario;
    if (!medido || !horario)
        return posicao;
    const qint64 ms = msNoEixo(horario->inicio.time(), *medido);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

TResumo GerarClipes(TModeloIrradiacoes &tabela, const TConfig &config, const TEventos &eventos)
{
    TResumo resumo;
    QSet<QString> usados;
    TCadeiaGravacoes gravacoes(config.pastaOrigem);
    std::map<int, TClipe> clipes; // rows prepared and not yet concluded
    std::exception_ptr erro;
    int comGravacao = 0;
    for (int linha = 0; linha < tabela.count(); ++linha) {
        tabela.setClipe(linha, {}); // nothing of an earlier run stays
        if (tabela.irradiacao(linha).temGravacao())
            ++comGravacao;
    }
    // A clip weighs its window.
    const double janela = std::max(1, config.tempoAntes + config.tempoDepois);
    audio::TAndamentoSegundos andamento(janela * comGravacao, eventos.andamento);
    const auto anotar = [&](int linha, const TResultadoLinha &resultado) {
        tabela.setClipe(linha, resultado);
        resumo.linhas.append(resultado);
    };

    const auto preparar = [&](int linha) {
        audio::TTarefaMp3 tarefa;
        const TIrradiacao &irradiacao = tabela.irradiacao(linha);
        if (!irradiacao.temGravacao())
            return tarefa;
        TClipe &clipe = clipes[linha];
        const auto abortar = [&] {
            if (tarefa.saida)
                tarefa.saida->Abortar();
            tarefa.saida.reset();
            tarefa.ultima = true;
        };
        try {
            prepararClipe(irradiacao, config, gravacoes, usados, clipe, tarefa.saida);
        } catch (const std::exception &e) {
            abortar();
            // A data error names its airing, as the search's do.
            clipe.erro = std::make_exception_ptr(TErroConversao(
                QStringLiteral("Irradiação %1: %2")
                    .arg(DescricaoIrradiacao(irradiacao), QString::fromUtf8(e.what()))
                    .toStdString()));
        } catch (...) {
            abortar();
            clipe.erro = std::current_exception();
        }
        return tarefa;
    };
    const auto concluir = [&](int linha, audio::TSaidaMp3 *saida) {
        // The grid's current row follows the clips as they finish.
        tabela.setAtual(linha);
        if (tabela.irradiacao(linha).temGravacao())
            andamento.concluido(linha, janela);
        const auto it = clipes.find(linha);
        if (it == clipes.end()) {
            anotar(linha, TResultadoLinha{});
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
        anotar(linha, concluirClipe(clipe, saida, eventos, falha));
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
    opcoes.alimentado = [&](int linha, double segundos) {
        andamento.alimentado(linha, segundos, janela);
    };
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
            anotar(linha, tabela.irradiacao(linha).temGravacao()
                              ? TResultadoLinha{TResultadoLinha::Situacao::Falhou,
                                                QString(),
                                                QStringLiteral("geração cancelada"),
                                                0,
                                                {},
                                                {}}
                              : TResultadoLinha{});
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
