/*
 * Copies the recordings attached to the table's rows into another folder, one at a time, and
 * carries on after a failure. CopiarArquivo streams a file in blocks and answers with a failure
 * text, or an empty one on success. CopiarGravacoes picks one or three names per row according to
 * the scope, counts the empty answers as copies and collects the others as log lines. Cancelling
 * is asked between files, so a copy under way is finished first.
 */
#include "audit/CopiaArquivos.h"

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace copia {

namespace {

QString Falha(const char *motivo, const QString &caminho, const QString &detalhe = {})
{
    QString texto =
        QString::fromUtf8(motivo) + QStringLiteral(" ") + QDir::toNativeSeparators(caminho);
    if (!detalhe.isEmpty())
        texto += QStringLiteral(" (") + detalhe + QStringLiteral(")");
    return texto;
}

} // namespace

QString CopiarArquivo(const QString &origem, const QString &destino)
{
    if (!QFileInfo(origem).isFile())
        return Falha("não existe o arquivo", origem);
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return Falha("não foi possível ler", origem, entrada.errorString());

    // Any return before commit() discards the temporary file and leaves an existing target as it
    // was.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        return Falha("não foi possível gravar", destino, saida.errorString());

    // Blocks of up to 1 MiB keep memory use the same for any file size. The buffer can start
    // uninitialized because only the bytes just read are written.
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = entrada.read(bloco.data(), bloco.size());
        // A negative count is an error and zero is the end of the file; taking one for the other
        // would commit a truncated copy.
        if (lidos < 0)
            return Falha("não foi possível ler", origem, entrada.errorString());
        if (lidos == 0)
            break;
        if (saida.write(bloco.constData(), lidos) != lidos)
            return Falha("não foi possível gravar", destino, saida.errorString());
    }
    // Keep the recording's own time, as a copy by the file manager would.
    if (saida.flush())
        saida.setFileTime(QFileInfo(origem).lastModified(), QFileDevice::FileModificationTime);
    // commit() closes the file, so its time is set beforehand, after a flush that keeps buffered
    // data from changing it later. Failing to set the time does not fail the copy.
    if (!saida.commit())
        return Falha("não foi possível gravar", destino, saida.errorString());
    return {};
}

TResultado CopiarGravacoes(TModeloIrradiacoes &tabela, const QString &pastaOrigem,
                           const QString &pastaDestino, Escopo escopo,
                           const std::function<void(const QString &)> &log,
                           const std::function<void()> &passo,
                           const std::function<bool()> &cancelado)
{
    TResultado resultado;
    const QDir origem(pastaOrigem);
    const QDir destino(pastaDestino);
    const auto copiar = [&](const QString &nome) {
        const QString motivo = CopiarArquivo(origem.filePath(nome), destino.filePath(nome));
        if (motivo.isEmpty()) {
            // This counts copies, not distinct files: a recording shared by two rows is copied and
            // counted twice.
            ++resultado.copiados;
        } else {
            const QString linha = QStringLiteral("  !! Falha ao copiar o arquivo ") + nome +
                                  QStringLiteral(": ") + motivo;
            resultado.falhas.append(linha);
            if (log)
                log(linha);
        }
        if (passo)
            passo();
    };

    for (int linha = 0; linha < tabela.count(); ++linha) {
        tabela.setAtual(linha);
        const std::optional<TGravacaoDaIrradiacao> &gravacao = tabela.irradiacao(linha).gravacao;
        // An airing not searched has no recording to copy.
        if (!gravacao || gravacao->arquivo.isEmpty())
            continue;
        const QStringList nomes =
            escopo == Escopo::SomenteCerto
                ? QStringList{gravacao->arquivo}
                : QStringList{gravacao->anterior, gravacao->arquivo, gravacao->proximo};
        for (const QString &nome : nomes) {
            // An empty name is no recording: the search found none there.
            if (!nome.trimmed().isEmpty())
                copiar(nome);
            // Asked after empty names too, so up to three times per row. Files already copied stay
            // in the target folder.
            if (cancelado && cancelado()) {
                resultado.cancelado = true;
                if (log)
                    log(QStringLiteral("  !! Cópia cancelada: %1 arquivos copiados")
                            .arg(resultado.copiados));
                return resultado;
            }
        }
    }
    return resultado;
}

} // namespace copia
