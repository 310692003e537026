#include "grouping/GeracaoAgrupamento.h"

#include "audio/AndamentoSegundos.h"
#include "audio/ExecucaoParalela.h"
#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "common/ArquivoSaida.h"
#include "common/StrToInt.h"
#include "common/TMemTable.h"
#include "common/U_Funcoes.h"
#include "grouping/TabelaAgrupar.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>

namespace agrupar {

namespace {

// One output of the run: its name, the rows that go in it whole and the
// lines it logs before its name.
struct TPlanoSaida
{
    QString nome;
    QString caminho;
    QString bitRate;
    QList<int> linhas;
    QString avisoFinal; // the next recording's other rate, told before the name
    QStringList avisos; // said by the output while it is made
};

// The next output name after `numero` that no file in the folder has yet.
int proximoLivre(const QDir &destino, int numero)
{
    do
        ++numero;
    while (QFileInfo::exists(destino.filePath(NomeSaida(numero))));
    return numero;
}

// Every output, known from the table before any is made. A row whose numbers
// cannot be read ends the plan there: the table stands on it and its error
// is kept in `erro`.
QList<TPlanoSaida> planejarSaidas(TMemTable &cdsAgrupar, const QDir &destino, int limite,
                                  std::exception_ptr &erro)
{
    QList<TPlanoSaida> plano;
    int numero = 0;
    int taxaAtual = 0, minutos = 0;
    const auto nova = [&] {
        numero = proximoLivre(destino, numero);
        TPlanoSaida p;
        p.nome = NomeSaida(numero);
        p.caminho = destino.filePath(p.nome);
        plano.append(p);
        minutos = 0;
    };
    nova();
    for (int linha = 0; linha < cdsAgrupar.count(); ++linha) {
        try {
            const QString arquivo = cdsAgrupar.texto(linha, ARQUIVO_CERTO);
            const int duracao = StrToInt(cdsAgrupar.texto(linha, DURACAO));
            const int taxa = StrToInt(cdsAgrupar.texto(linha, SAMPLERATE));
            // The encoder takes raw samples at the rate it was started with:
            // another rate would play at the wrong speed, so it opens a new file.
            if (!plano.last().linhas.isEmpty() && taxa != taxaAtual && taxa != 0) {
                // Nothing is lost: a notice, not a failure.
                plano.last().avisoFinal =
                    QStringLiteral("  !! A gravação ") + arquivo +
                    QStringLiteral(" tem taxa de amostragem de %1 Hz, diferente dos %2 Hz de ")
                        .arg(taxa)
                        .arg(taxaAtual) +
                    plano.last().nome + QStringLiteral(": ela começa o arquivo seguinte.");
                nova();
            }
            if (plano.last().linhas.isEmpty()) {
                taxaAtual = taxa;
                plano.last().bitRate = cdsAgrupar.texto(linha, BITRARE);
            }
            plano.last().linhas.append(linha);
            minutos += duracao / 60;
            // Each recording whole, from its start: the one that reaches the
            // limit too, since the next output starts with the next recording.
            if (minutos >= limite && linha + 1 < cdsAgrupar.count())
                nova();
        } catch (...) {
            // The run ends on this row, after the outputs before it.
            cdsAgrupar.setAtual(linha);
            erro = std::current_exception();
            break;
        }
    }
    return plano;
}

// The output of `p` with every recording queued whole (none for an output
// without recordings).
audio::TTarefaMp3 prepararSaida(TPlanoSaida &p, const TMemTable &cdsAgrupar, const QDir &origem,
                                const QString &lamePath)
{
    audio::TTarefaMp3 tarefa;
    if (p.linhas.isEmpty())
        return tarefa;
    tarefa.saida = std::make_unique<audio::TSaidaMp3>(
        p.caminho, TArquivoSaida::Modo::NuncaSubstituir,
        [lame = lamePath, bitRate = p.bitRate](const QString &arquivo, int taxaLida, bool mono) {
            return MontaLinhaComandoEncoder(lame, arquivo, QString(), QString::number(taxaLida),
                                            bitRate, kEncoderAceitaPrioridade, mono);
        });
    tarefa.saida->SetAviso([&p](const QString &linha) { p.avisos << linha; });
    for (const int linha : p.linhas) {
        audio::TTrecho trecho;
        trecho.arquivo = origem.filePath(cdsAgrupar.texto(linha, ARQUIVO_CERTO));
        tarefa.saida->Enfileirar(trecho);
    }
    tarefa.saida->Terminar();
    return tarefa;
}

// The output's log lines and its name given, once its encoder has ended.
// False when the output stopped in a recording, which ends the run;
// `motivoRelatado` keeps that reason so that it is not said twice.
bool concluirSaida(const TPlanoSaida &p, audio::TSaidaMp3 *saida,
                   const std::function<void(const QString &)> &log,
                   TResultadoAgrupamento &resultado, QString &motivoRelatado)
{
    const auto falha = [&](const QString &linha) {
        resultado.falhas.append(linha);
        log(linha);
    };
    for (const QString &aviso : p.avisos)
        log(aviso);
    // The encoder's own failure is the output's, not the recording's.
    const bool parou = saida && saida->FalhouNumTrecho();
    if (parou) {
        motivoRelatado = saida->Falha();
        falha(QStringLiteral("  !! O agrupamento parou em ") + p.nome + QStringLiteral(": ") +
              motivoRelatado);
    } else if (!p.avisoFinal.isEmpty()) {
        log(p.avisoFinal);
    }
    log(QStringLiteral("  >> ") + p.nome + QStringLiteral("..."));
    if (saida && saida->Concluir()) {
        resultado.arquivos.append(p.caminho);
    } else if (saida) {
        // Nothing of a failed output stays under its name.
        const QString motivo = saida->Falha();
        QString linha =
            QStringLiteral("  !! O arquivo ") + p.nome + QStringLiteral(" não foi gravado");
        if (motivo != motivoRelatado)
            linha += QStringLiteral(": ") + motivo;
        falha(linha);
    }
    return !parou;
}

} // namespace

QString NomeSaida(int n)
{
    if (n <= 1)
        return QStringLiteral("Teste.mp3");
    return QStringLiteral("Teste_%1.mp3").arg(n, 2, 10, QLatin1Char('0'));
}

TResultadoAgrupamento GerarAgrupamento(TMemTable &cdsAgrupar, const TOpcoesAgrupamento &opcoes,
                                       const std::function<void(const QString &)> &log,
                                       const std::function<void()> &pump,
                                       const std::function<bool()> &cancelado,
                                       const std::function<void(double, double)> &andamento)
{
    TResultadoAgrupamento resultado;
    const QDir origem(opcoes.pastaOrigem);
    log(QStringLiteral("# Iniciando geração do agrupamento de arquivos em ") + AgoraParaLog());
    std::exception_ptr erro;
    QList<TPlanoSaida> plano =
        planejarSaidas(cdsAgrupar, QDir(opcoes.pastaDestino), opcoes.horas * 60, erro);

    // An output weighs the seconds of its recordings (at least one).
    QList<double> previstos;
    double total = 0;
    for (const TPlanoSaida &p : plano) {
        double segundos = 0;
        for (const int linha : p.linhas)
            segundos += cdsAgrupar.texto(linha, DURACAO).toDouble();
        previstos.append(std::max(1.0, segundos));
        total += previstos.last();
    }
    audio::TAndamentoSegundos progresso(total, andamento);

    QString motivoRelatado;
    const auto preparar = [&](int i) {
        return prepararSaida(plano[i], cdsAgrupar, origem, opcoes.lamePath);
    };
    const auto concluir = [&](int i, audio::TSaidaMp3 *saida) {
        const TPlanoSaida &p = plano[i];
        if (!p.linhas.isEmpty())
            cdsAgrupar.setAtual(p.linhas.last());
        const bool seguir = concluirSaida(p, saida, log, resultado, motivoRelatado);
        progresso.concluido(i, previstos[i]);
        if (pump)
            pump();
        return seguir;
    };
    audio::TOpcoesParalelo paralelo;
    paralelo.processos = audio::ProcessosEfetivos(opcoes.processos);
    paralelo.pump = pump;
    paralelo.cancelado = cancelado;
    paralelo.alimentado = [&](int i, double segundos) {
        progresso.alimentado(i, segundos, previstos[i]);
    };
    const audio::TFimParalelo fim =
        audio::ExecutarEmParalelo(int(plano.size()), preparar, concluir, paralelo);
    if (fim.cancelado) {
        resultado.cancelado = true;
        log(QStringLiteral("  !! Geração cancelada: %1 de %2 arquivos gerados")
                .arg(resultado.arquivos.size())
                .arg(plano.size()));
    }
    if (!erro && !fim.cancelado)
        cdsAgrupar.first();
    log(QStringLiteral("# Finalizando agrupamento em ") + AgoraParaLog());
    if (erro)
        std::rethrow_exception(erro);
    return resultado;
}

} // namespace agrupar
