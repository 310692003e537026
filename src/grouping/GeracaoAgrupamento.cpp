#include "grouping/GeracaoAgrupamento.h"

#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "audio/StrToInt.h"
#include "common/ArquivoSaida.h"
#include "common/TMemTable.h"
#include "common/U_Funcoes.h"
#include "grouping/TabelaAgrupar.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace agrupar {

namespace {

// The output being written: its name, the recordings' rate it was started
// with and the whole minutes it holds so far.
struct Saida
{
    int numero = 0;
    QString nome;
    QString caminho;
    int taxa = 0;
    int minutos = 0;
    std::unique_ptr<audio::TSaidaMp3> mp3;
};

// The next output name after `numero` that no file in the folder has yet.
int proximoLivre(const QDir &destino, int numero)
{
    do
        ++numero;
    while (QFileInfo::exists(destino.filePath(NomeSaida(numero))));
    return numero;
}

} // namespace

QString NomeSaida(int n)
{
    if (n <= 1)
        return QStringLiteral("Teste.mp3");
    return QStringLiteral("Teste_%1.mp3").arg(n, 2, 10, QLatin1Char('0'));
}

ResultadoAgrupamento GerarAgrupamento(TMemTable &cdsAgrupar, const OpcoesAgrupamento &opcoes,
                                      const std::function<void(const QString &)> &log,
                                      const std::function<void()> &pump)
{
    ResultadoAgrupamento resultado;
    const QDir origem(opcoes.pastaOrigem);
    const QDir destino(opcoes.pastaDestino);
    const int limite = opcoes.horas * 60;
    const auto falha = [&](const QString &linha) {
        resultado.falhas.append(linha);
        log(linha);
    };

    Saida saida;
    const auto numerar = [&] {
        saida.numero = proximoLivre(destino, saida.numero);
        saida.nome = NomeSaida(saida.numero);
        saida.caminho = destino.filePath(saida.nome);
    };
    numerar();
    QString motivoRelatado;
    // Writes the output's line and lets the encoder complete its file.
    const auto fechar = [&] {
        log(QStringLiteral("  >> ") + saida.nome + QStringLiteral("..."));
        if (!saida.mp3)
            return;
        if (saida.mp3->Fechar()) {
            resultado.arquivos.append(saida.caminho);
        } else {
            // Nothing of a failed output stays under its name.
            const QString motivo = saida.mp3->Falha();
            QString linha =
                QStringLiteral("  !! O arquivo ") + saida.nome + QStringLiteral(" não foi gravado");
            if (motivo != motivoRelatado)
                linha += QStringLiteral(": ") + motivo;
            falha(linha);
        }
        saida.mp3.reset();
        if (pump)
            pump();
    };
    const auto proxima = [&] {
        fechar();
        numerar();
        saida.minutos = 0;
    };

    log(QStringLiteral("# Iniciando geração do agrupamento de arquivos em ") + AgoraParaLog());
    try {
        for (int linha = 0; linha < cdsAgrupar.count(); ++linha) {
            cdsAgrupar.setAtual(linha);
            const QString arquivo = cdsAgrupar.texto(linha, ARQUIVO_CERTO);
            const QString sampleRate = cdsAgrupar.texto(linha, SAMPLERATE);
            const QString bitRate = cdsAgrupar.texto(linha, BITRARE);
            const int duracao = StrToInt(cdsAgrupar.texto(linha, DURACAO));
            const int taxa = StrToInt(sampleRate);

            // The encoder takes raw samples at the rate it was started with:
            // another rate would play at the wrong speed, so it opens a new file.
            if (saida.mp3 && taxa != saida.taxa && taxa != 0) {
                // Nothing is lost: a notice, not a failure.
                log(QStringLiteral("  !! A gravação ") + arquivo +
                    QStringLiteral(" tem taxa de amostragem de %1 Hz, diferente dos %2 Hz de ")
                        .arg(taxa)
                        .arg(saida.taxa) +
                    saida.nome + QStringLiteral(": ela começa o arquivo seguinte."));
                proxima();
            }
            if (!saida.mp3) {
                saida.mp3 = std::make_unique<audio::TSaidaMp3>(
                    saida.caminho, TArquivoSaida::Modo::NuncaSubstituir,
                    [=, lame = opcoes.lamePath](const QString &arquivo, int taxaLida, bool mono) {
                        return MontaLinhaComandoEncoder(lame, arquivo, QString(),
                                                        QString::number(taxaLida), bitRate,
                                                        kEncoderAceitaPrioridade, mono);
                    },
                    pump);
                saida.mp3->SetAviso(log);
                saida.taxa = taxa;
            }
            saida.minutos += duracao / 60;
            const bool completa = saida.minutos >= limite;

            // Each recording whole, from its start: the one that reaches the limit
            // too, since the next output starts with the next recording.
            audio::TTrecho trecho;
            trecho.arquivo = origem.filePath(arquivo);
            if (!saida.mp3->Acrescentar(trecho)) {
                // The encoder's own failure is the output's, not the recording's.
                motivoRelatado = saida.mp3->Falha();
                falha(QStringLiteral("  !! O agrupamento parou em ") + saida.nome +
                      QStringLiteral(": ") + motivoRelatado);
                break;
            }
            if (completa && linha + 1 < cdsAgrupar.count())
                proxima();
        }
    } catch (...) {
        fechar();
        log(QStringLiteral("# Finalizando agrupamento em ") + AgoraParaLog());
        throw;
    }
    fechar();
    cdsAgrupar.first();
    log(QStringLiteral("# Finalizando agrupamento em ") + AgoraParaLog());
    return resultado;
}

} // namespace agrupar
