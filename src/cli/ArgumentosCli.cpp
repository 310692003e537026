/*
 * Reads the command line in two passes. The first takes what stands before the command name and
 * accepts only the settings option there; the second hands the remaining arguments to the command
 * named, which reads its own options. Both passes fill the same argument structure and the same
 * set of options seen. The list of commands serves the lookup, the error that names them and the
 * help text.
 */
#include "cli/ArgumentosCli.h"

#include "cli/OpcoesCli.h"
#include "cli/TComandoAgrupar.h"
#include "cli/TComandoAuditar.h"
#include "cli/TComandoCobertura.h"
#include "cli/TComandoConferir.h"
#include "cli/TComandoCopiar.h"
#include "cli/TComandoIndexar.h"
#include "cli/TComandoPesquisar.h"
#include "cli/TComandoVarrer.h"
#include "settings/Configuracao.h"

#include <algorithm>

namespace cli {

// The commands are static objects of this function, made on the first call, so the pointers in the
// list, and the one a TLeitura carries, stay valid while the program runs. A new command needs
// both its object and its place in the list.
const QList<const TComando *> &Comandos()
{
    static const TComandoPesquisar pesquisar;
    static const TComandoAuditar auditar;
    static const TComandoCopiar copiar;
    static const TComandoAgrupar agrupar;
    static const TComandoCobertura cobertura;
    static const TComandoConferir conferir;
    static const TComandoIndexar indexar;
    static const TComandoVarrer varrer;
    static const QList<const TComando *> comandos{&pesquisar, &auditar,  &copiar,  &agrupar,
                                                  &cobertura, &conferir, &indexar, &varrer};
    return comandos;
}

TLeitura LerArgumentos(const QStringList &args)
{
    TLeitura r;
    TArgumentos a;
    // Before the command only the settings file may be named.
    QSet<QString> vistas;
    const TOpcoesLidas antes = LerOpcoes(args, {OpcaoConfiguracao()}, true,
                                         QStringLiteral("falta o comando antes de %1"), a, vistas);
    r.ajuda = antes.ajuda;
    r.erro = antes.erro;
    if (r.ajuda || !r.erro.isEmpty())
        return r;
    if (antes.posicionais.isEmpty()) {
        QStringList nomes;
        for (const TComando *c : Comandos())
            nomes << c->nome();
        // Taken out of the list so that it can follow "ou": three names A, B and C read "A, B ou
        // C".
        const QString ultimo = nomes.takeLast();
        r.erro = QStringLiteral("falta o comando (%1 ou %2)")
                     .arg(nomes.join(QLatin1String(", ")), ultimo);
        return r;
    }
    const QString &nome = antes.posicionais.constFirst();
    const auto it = std::find_if(Comandos().cbegin(), Comandos().cend(),
                                 [&](const TComando *c) { return c->nome() == nome; });
    if (it == Comandos().cend()) {
        r.erro = QStringLiteral("comando desconhecido: %1").arg(nome);
        return r;
    }
    // Set before the command reads its options, so that an error or a request for help in them
    // brings up this command's help and not the program's.
    r.comando = *it;
    r.erro = r.comando->ler(antes.posicionais.mid(1), a, vistas, r.ajuda);
    // Filled only after a reading without error or help; Executar takes its absence as a usage
    // error, once help is ruled out.
    if (!r.ajuda && r.erro.isEmpty())
        r.argumentos = a;
    return r;
}

QString TextoAjuda(const TComando *comando)
{
    if (comando)
        return comando->textoAjuda();
    // The longest name sets the column: with a longest name of 8 letters, one of 4 is padded with
    // 4 spaces, and two more separate it from the description.
    qsizetype largura = 0;
    for (const TComando *c : Comandos())
        largura = std::max(largura, c->nome().size());
    QString lista;
    for (const TComando *c : Comandos())
        lista += QStringLiteral("  ") + c->nome().leftJustified(largura) + QStringLiteral("  ") +
                 c->descricao() + u'\n';
    // The three texts go into one arg call, which replaces the markers in a single pass, so a
    // percent sign inside the lists is not taken for a marker.
    return QStringLiteral(
               "Uso:\n"
               "  zelta-verudurar-cli [--settings ARQUIVO] COMANDO [opções]\n"
               "\n"
               "Comandos:\n"
               "%1\n"
               "Opções:\n"
               "%2\n"
               "\"zelta-verudurar-cli COMANDO --help\" mostra as opções de cada comando.\n"
               "Sem --settings vale o arquivo %3 ao lado do programa, criado com\n"
               "os valores padrão quando falta. Saída: 0 feito; 1 alguma saída não pôde ser\n"
               "gravada (cada uma nomeada na saída de erro) ou o banco de dados não respondeu;\n"
               "2 erro de uso ou de validação. Ctrl+C ou SIGTERM durante audit ou group cancela\n"
               "a geração: os arquivos prontos ficam, nada dos outros; saída 130 (Ctrl+C) ou 143\n"
               "(SIGTERM).\n")
        .arg(lista, TextoOpcoes({OpcaoConfiguracao()}), QLatin1String(configuracao::NomeArquivo));
}

} // namespace cli
