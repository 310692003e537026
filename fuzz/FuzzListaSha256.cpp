// SHA-256 lists of any bytes: the reader, the check of the files it names
// (two real files beside it) and the line writer read back.
#include "ApoioFuzz.h"

#include "proof/ListaSha256.h"

#include <QDir>
#include <QFile>

namespace {

// Two files a list may name, made once.
void CriarArquivos()
{
    static const bool feitos = [] {
        const QByteArray a("conteudo de a");
        fuzz::GravarArquivo(QStringLiteral("a.mp3"),
                            reinterpret_cast<const std::uint8_t *>(a.constData()),
                            std::size_t(a.size()));
        QDir(fuzz::PastaTemporaria()).mkpath(QStringLiteral("b"));
        fuzz::GravarArquivo(QStringLiteral("b/c.pdf"),
                            reinterpret_cast<const std::uint8_t *>(a.constData()), 4);
        // OpenSSL sets its digests up on their first use, once for the
        // process: a check made here keeps that out of every input's measure.
        const QByteArray lista = QByteArray(64, '0') + "  a.mp3\n";
        sha256::Conferir(fuzz::GravarArquivo(
            QStringLiteral("aquecimento.sha256"),
            reinterpret_cast<const std::uint8_t *>(lista.constData()), std::size_t(lista.size())));
        return true;
    }();
    (void)feitos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    CriarArquivos();
    const QString lista = fuzz::GravarArquivo(QStringLiteral("SHA256SUMS"), dados, tamanho);
    const QString d = QStringLiteral("%1 bytes").arg(tamanho);
    fuzz::TMedidaMemoria memoria;

    QString erro;
    const auto itens = sha256::Ler(lista, erro);
    EXIGIR(itens.has_value() == erro.isEmpty(), d + ": " + erro);
    if (itens) {
        EXIGIR(!itens->isEmpty() && itens->size() <= sha256::LinhasMaximas, d);
        EXIGIR(qint64(itens->size()) <= qint64(tamanho) / 66, d);
        for (const sha256::TItem &item : *itens) {
            EXIGIR(item.hash.size() == 64, d);
            EXIGIR(item.hash == item.hash.toLower(), d);
            EXIGIR(!item.nome.isEmpty() && !QDir::isAbsolutePath(item.nome), d + ": " + item.nome);
            // No step up out of the list's folder ("..pragma" is a name like another).
            const QString limpo = QDir::cleanPath(item.nome);
            EXIGIR(limpo != QStringLiteral("..") && !limpo.startsWith(QStringLiteral("../")),
                   item.nome);
        }

        // What Linha writes reads back as the same items.
        QByteArray texto;
        for (const sha256::TItem &item : *itens)
            texto += sha256::Linha(item).toUtf8();
        const QString copia = fuzz::GravarArquivo(
            QStringLiteral("copia.sha256"),
            reinterpret_cast<const std::uint8_t *>(texto.constData()), std::size_t(texto.size()));
        QString erroCopia;
        const auto deNovo = sha256::Ler(copia, erroCopia);
        EXIGIR(deNovo.has_value(), d + ": " + erroCopia);
        EXIGIR(deNovo->size() == itens->size(), d);
        for (qsizetype i = 0; i < itens->size(); ++i)
            EXIGIR((*deNovo)[i].hash == (*itens)[i].hash && (*deNovo)[i].nome == (*itens)[i].nome,
                   (*itens)[i].nome + " -> " + (*deNovo)[i].nome);
    }

    const sha256::TConferencia c = sha256::Conferir(lista);
    if (itens) {
        EXIGIR(c.erro.isEmpty(), d + ": " + c.erro);
        EXIGIR(c.conferidos + c.alterados.size() + c.ausentes.size() == itens->size(), d);
    } else {
        EXIGIR(!c.erro.isEmpty(), d);
    }

    // The check reads a listed file in blocks of 1 MiB, whatever the list's
    // size; beside it, what a check costs (the list's reading, the digest's
    // context, the names).
    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(tamanho, 64, 2 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
