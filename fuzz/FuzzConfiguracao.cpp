// The settings file of any bytes (Windows-1252 or UTF-8, any line ends):
// what the program loads from it, and a write that keeps the rest.
#include "ApoioFuzz.h"

#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QFile>

using namespace configuracao;

namespace {

// The bytes as the fuzzer gave them; the value of the write after them.
struct TEntrada
{
    QByteArray arquivo;
    QString valor;
};

TEntrada Separar(const std::uint8_t *dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const qsizetype corte = bytes.lastIndexOf('\0');
    if (corte < 0)
        return {bytes, QStringLiteral("valor")};
    return {bytes.left(corte), QString::fromUtf8(bytes.mid(corte + 1))};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const TEntrada entrada = Separar(dados, tamanho);
    const QString caminho =
        fuzz::GravarArquivo(QStringLiteral("config.ini"),
                            reinterpret_cast<const std::uint8_t *>(entrada.arquivo.constData()),
                            std::size_t(entrada.arquivo.size()));
    fuzz::TMedidaMemoria memoria;

    IniFile ini(caminho);
    const TValores v = carregar(ini.retrato());
    const QString d = QStringLiteral("%1 bytes").arg(entrada.arquivo.size());
    EXIGIR(FaixaMinutos.contem(v.tempoAntesMinutos) && FaixaMinutos.contem(v.tempoDepoisMinutos),
           d);
    EXIGIR(v.tempoAntes == v.tempoAntesMinutos * 60 && v.tempoDepois == v.tempoDepoisMinutos * 60,
           d);
    EXIGIR(FaixaTolerancia.contem(v.toleranciaConferencia), d);
    EXIGIR(FaixaProcessos.contem(v.processos), d);
    EXIGIR(v.qtdArquivosAnalisar >= 1 && v.qtdArquivosAnalisar <= 3, d);
    for (const QString &texto : {v.pastaOrigem, v.pastaDestino, v.pastaMateriais, v.macro,
                                 v.database, v.usuario, v.senha, v.zevevurezPadrao})
        EXIGIR(texto.size() <= IniFile::TamanhoMaximoValor, d);
    EXIGIR(v.database == v.database.trimmed(), d);

    // A write keeps every other key as it was, and reads back as written.
    const QString antes = ini.readString(QStringLiteral("BANCO"), QStringLiteral("Caminho"));
    const int processosAntes =
        ini.readInteger(QStringLiteral("GERAL"), QStringLiteral("Processos"), -7);
    try {
        ini.writeString(QStringLiteral("GERAL"), QStringLiteral("Pasta Origem"), entrada.valor);
        const QString lido =
            ini.readString(QStringLiteral("GERAL"), QStringLiteral("Pasta Origem"));
        const QString esperado = entrada.valor.trimmed().left(IniFile::TamanhoMaximoValor);
        EXIGIR(lido == esperado, d + ": '" + lido + "' for '" + esperado + "'");
        EXIGIR(ini.readString(QStringLiteral("BANCO"), QStringLiteral("Caminho")) == antes, d);
        EXIGIR(ini.readInteger(QStringLiteral("GERAL"), QStringLiteral("Processos"), -7) ==
                   processosAntes,
               d);
    } catch (const TErroINI &) {
        // A value with a line break, or a character the file's code page lacks.
    }

    EXIGIR(memoria.Pico() <= fuzz::LimiteMemoria(std::size_t(entrada.arquivo.size()), 64, 1 << 20),
           QStringLiteral("%1 bytes for %2 of input").arg(memoria.Pico()).arg(tamanho));
    return 0;
}
