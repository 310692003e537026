#include "audit/GeracaoClipes.h"

#include "audio/LinhaComando.h"
#include "audio/SaidaMp3.h"
#include "audio/StrToInt.h"
#include "audit/ExpandeMacro.h"
#include "audit/JanelaClipe.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "common/U_Funcoes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace clipes {

namespace {

const QString &campoDoArquivo(TGravacao g)
{
    switch (g) {
    case TGravacao::Anterior: return RelIrradiacao::ARQUIVO_ANTERIOR;
    case TGravacao::Proxima: return RelIrradiacao::ARQUIVO_PROXIMO;
    case TGravacao::Certa: break;
    }
    return RelIrradiacao::ARQUIVO_CERTO;
}

QString semGravacao(TGravacao g)
{
    return g == TGravacao::Anterior ? QStringLiteral("não há gravação anterior à que cobre a irradiação")
                                    : QStringLiteral("não há gravação seguinte à que cobre a irradiação");
}

// One clip of row `linha`; `linhaFalha` is empty when it was written whole.
TResultadoLinha gerarClipe(const TMemTable &tabela, int linha, const TConfig &config,
                           const TEventos &eventos, QString &linhaFalha)
{
    using namespace RelIrradiacao;
    const auto texto = [&](const QString &campo) { return tabela.texto(linha, campo); };
    const qint64 P = StrToInt(texto(POSICAO_TOCADO));
    const qint64 L = StrToInt(texto(DURACAO));
    const TPecasMacro pecas = PecasMacro(tabela.valor(linha, HOR_DATA).toDateTime(),
                                         texto(HOR_HORTOCADO), config.tempoAntes, config.tempoDepois);
    const QString nome = NomeArquivoValido(ExpandeMacro(config.macro, pecas.data, pecas.intervalo,
                                                        pecas.insercao, config.descricao));
    const QString saida = QDir(config.pastaDestino).filePath(nome);

    audio::TSaidaMp3 mp3(
        [&] {
            return MontaLinhaComandoEncoder(config.lamePath, saida, config.titulo,
                                            texto(SAMPLERATE), texto(BITRARE));
        },
        eventos.pump);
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
                resultado.inicioNoEixo = double(parte.inicio) - mp3.Segundos();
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

TResumo GerarClipes(TMemTable &tabela, const TConfig &config, const TEventos &eventos)
{
    TResumo resumo;
    for (int linha = 0; linha < tabela.count(); ++linha) {
        tabela.setAtual(linha);
        if (tabela.texto(linha, RelIrradiacao::ARQUIVO_CERTO) == RelIrradiacao::SEM_GRAVACAO) {
            resumo.linhas.append(TResultadoLinha{});
            continue;
        }
        QString falha;
        resumo.linhas.append(gerarClipe(tabela, linha, config, eventos, falha));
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
