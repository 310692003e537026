/*
 * Declares the command line's options as tables and reads arguments through them. Each TOpcao
 * pairs a QCommandLineOption with a reader that stores one value in TArgumentos and returns an
 * error text, empty when the value was taken. LerOpcoes hands the declarations to
 * QCommandLineParser, then looks each given option up by name and runs its reader; when the parse
 * fails, erroDeSintaxe walks the raw arguments again to word the message. TArgumentos and the set
 * of options seen belong to the caller, so successive calls build on them. TextoOpcoes lays out
 * the help from the same tables.
 */
#include "cli/OpcoesCli.h"

#include "settings/Configuracao.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace cli {

namespace {

std::optional<QDate> lerData(const QString &texto)
{
    // The pattern fixes the shape, two digits for day and month, so "1/2/2024" is refused; the
    // calendar check comes after it: "31/02/2024" matches here but gives an invalid date, hence
    // none.
    static const QRegularExpression re(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional(d) : std::nullopt;
}

// Without `valor` the option has no value name, which is how the parser, erroDeSintaxe and
// LerOpcoes all recognise a flag.
QCommandLineOption opcao(const QString &nome, const QString &ajuda, const QString &valor = {})
{
    return QCommandLineOption(nome, ajuda, valor);
}

// The pointer to member picks the field of a.filtro to fill, so one reader serves every text
// filter. The text is stored as given, even when empty.
TOpcao textoFiltro(const QString &nome, const QString &valor, const QString &ajuda,
                   QString TFiltroIrradiacao::*campo)
{
    return {opcao(nome, ajuda, valor), [campo](TArgumentos &a, const QString &v) {
                a.filtro.*campo = v;
                return QString();
            }};
}

TOpcao dataSelecao(const QString &nome, const QString &ajuda, QDate TFiltroIrradiacao::*campo)
{
    return {opcao(nome, ajuda, QStringLiteral("DD/MM/AAAA")),
            [nome, campo](TArgumentos &a, const QString &v) {
                const auto d = lerData(v);
                // A refused date returns before the assignment, so the field keeps what it had.
                if (!d)
                    return ErroValor(QStringLiteral("--") + nome, v, QStringLiteral("DD/MM/AAAA"));
                a.filtro.*campo = *d;
                return QString();
            }};
}

TOpcao dataHora(const QString &nome, const QString &ajuda, QString TArgumentos::*data,
                QString TArgumentos::*hora)
{
    // A missing part stays empty, for the page's own messages.
    return {opcao(nome, ajuda, QStringLiteral("\"DD/MM/AAAA HH:MM\"")),
            [data, hora](TArgumentos &a, const QString &v) {
                // simplified() trims the ends and reduces each run of spaces to one, so "
                // 01/02/2024   08:30" splits into "01/02/2024" and "08:30". Whatever follows the
                // first space goes to the time: nothing is validated here and this reader reports
                // no error.
                const QString t = v.simplified();
                a.*data = t.section(u' ', 0, 0);
                a.*hora = t.section(u' ', 1);
                return QString();
            }};
}

// Names are compared without dashes. The pointer leads into `opcoes`, so it holds only while that
// list lives unchanged; null when no option has the name.
const TOpcao *procurar(const QList<TOpcao> &opcoes, const QString &nome)
{
    const auto it = std::find_if(opcoes.cbegin(), opcoes.cend(),
                                 [&](const TOpcao &o) { return o.opcao.names().contains(nome); });
    return it == opcoes.cend() ? nullptr : &*it;
}

// Help is added by LerOpcoes itself and is not in the option lists, so erroDeSintaxe must step
// over it or it would be reported as unknown.
bool ehAjuda(const QString &nome)
{
    return nome == QLatin1String("h") || nome == QLatin1String("help");
}

// QCommandLineParser's own errors are in English and do not say which
// argument: the first faulty one is found again here, in the order given.
QString erroDeSintaxe(const QStringList &args, const QList<TOpcao> &opcoes,
                      bool ateOPrimeiroPosicional, const QString &desconhecida,
                      const QString &doParser)
{
    // This walk has to split the arguments by the same rules that LerOpcoes sets on the parser;
    // otherwise it would blame the wrong argument.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--"))
            break;
        // A lone "-" counts as a positional argument, not as an option.
        if (!arg.startsWith(u'-') || arg == QLatin1String("-")) {
            if (ateOPrimeiroPosicional)
                break;
            continue;
        }
        // "--from=01/02/2024" gives `dado` "--from", quoted in the messages with its dashes, and
        // `nome` "from", used for the lookup. One dash is accepted too: "-from" also gives "from".
        const QString dado = arg.section(u'=', 0, 0);
        const QString nome = dado.mid(dado.startsWith(QLatin1String("--")) ? 2 : 1);
        if (ehAjuda(nome))
            continue;
        const TOpcao *o = procurar(opcoes, nome);
        if (!o)
            return desconhecida.arg(dado);
        const bool comIgual = arg.contains(u'=');
        if (o->opcao.valueName().isEmpty()) {
            // Without "=" the next argument is the value, and ++i steps over it, so in "--dest -x"
            // the "-x" is not examined as an option. With "--dest" as the last argument, i reaches
            // args.size() and the value is missing. With "=" the test stops early and i stays put.
            if (comIgual)
                return QStringLiteral("%1 não leva valor").arg(dado);
        } else if (!comIgual && ++i == args.size()) {
            return QStringLiteral("%1 precisa de um valor").arg(dado);
        }
    }
    // No faulty argument was recognised, so the parser's own text is better than none.
    return doParser;
}

} // namespace

QString ErroValor(const QString &opcao, const QString &valor, const QString &esperado)
{
    // The three-argument arg() replaces all the places in one pass, so a "%1" typed by the user
    // inside the value is left as it is.
    return QStringLiteral("%1: valor inválido \"%2\" (esperado %3)").arg(opcao, valor, esperado);
}

std::optional<int> LerInteiro(const QString &texto, configuracao::TFaixa faixa)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    // `ok` must be tested first: "abc" or a number too big for an int converts to 0, which could
    // lie within the range.
    return ok && faixa.contem(n) ? std::optional(n) : std::nullopt;
}

// `guardar` runs only with a number already checked against the range, so callers just store it.
// The lambda copies everything it uses, since it outlives this call.
TOpcao OpcaoNumero(const QCommandLineOption &opcao, configuracao::TFaixa faixa,
                   const QString &esperado, std::function<void(TArgumentos &, int)> guardar)
{
    // The error names the option by its first name, so `opcao` must have at least one.
    const QString nome = QStringLiteral("--") + opcao.names().constFirst();
    return {opcao, [=](TArgumentos &a, const QString &v) {
                const auto n = LerInteiro(v, faixa);
                if (!n)
                    return ErroValor(nome, v, esperado.arg(faixa.minimo).arg(faixa.maximo));
                guardar(a, *n);
                return QString();
            }};
}

TOpcao OpcaoTexto(const QString &nome, const QString &valor, const QString &ajuda,
                  QString TArgumentos::*campo)
{
    return {opcao(nome, ajuda, valor), [campo](TArgumentos &a, const QString &v) {
                a.*campo = v;
                return QString();
            }};
}

// The reader ignores its value and can only set the field to true; when the option is absent, the
// field's initial value stands.
TOpcao OpcaoFlag(const QString &nome, const QString &ajuda, bool TArgumentos::*campo)
{
    return {opcao(nome, ajuda), [campo](TArgumentos &a, const QString &) {
                a.*campo = true;
                return QString();
            }};
}

// "Obrigatório" is only help text here: LerOpcoes does not report an option that is absent, so
// required ones have to be checked after it.
QList<TOpcao> OpcoesSelecao()
{
    return {
        textoFiltro(QStringLiteral("client"), QStringLiteral("NOME"),
                    QStringLiteral("o cliente (obrigatório)"), &TFiltroIrradiacao::cliente),
        OpcaoTexto(QStringLiteral("description"), QStringLiteral("TEXTO"),
                   QStringLiteral("a descrição do arquivo (obrigatória)"), &TArgumentos::descricao),
        textoFiltro(QStringLiteral("material"), QStringLiteral("NOME"),
                    QStringLiteral("só as irradiações deste material"),
                    &TFiltroIrradiacao::material),
        {opcao(QStringLiteral("contract"), QStringLiteral("só as irradiações deste contrato"),
               QStringLiteral("CÓDIGO")),
         [](TArgumentos &a, const QString &v) {
             // The number is parsed only to check it: "-1" and "3000000000" are refused, while
             // "007" is kept as the text "007".
             if (!LerInteiro(v, {0, std::numeric_limits<int>::max()}))
                 return ErroValor(QStringLiteral("--contract"), v,
                                  QStringLiteral("o código do contrato"));
             a.filtro.codContrato = v;
             return QString();
         }},
        dataSelecao(QStringLiteral("from"), QStringLiteral("o primeiro dia do período"),
                    &TFiltroIrradiacao::dataInicial),
    };
}

TOpcao OpcaoFimSelecao(const QString &nome)
{
    return dataSelecao(nome, QStringLiteral("o último dia do período"),
                       &TFiltroIrradiacao::dataFinal);
}

TOpcao OpcaoMinutos(const QString &nome, const QString &quando,
                    std::optional<int> TArgumentos::*campo)
{
    using configuracao::FaixaMinutos;
    // The line break inside the text is deliberate: TextoOpcoes indents what follows it under the
    // description column.
    const QString ajuda = QStringLiteral("os minutos %1 de cada irradiação (de %2 a %3;\n"
                                         "padrão: a configuração)")
                              .arg(quando)
                              .arg(FaixaMinutos.minimo)
                              .arg(FaixaMinutos.maximo);
    // %1 and %2 stay unfilled in this text because OpcaoNumero puts the bounds in when it words an
    // error.
    return OpcaoNumero(opcao(nome, ajuda, QStringLiteral("MIN")), FaixaMinutos,
                       QStringLiteral("minutos de %1 a %2"),
                       [campo](TArgumentos &a, int n) { a.*campo = n; });
}

QList<TOpcao> OpcoesPeriodo()
{
    // These go to the text fields of TArgumentos itself, not to the QDate fields of a.filtro that
    // the other --from options fill.
    return {dataHora(QStringLiteral("from"), QStringLiteral("o início do período"),
                     &TArgumentos::dataInicial, &TArgumentos::horaInicial),
            dataHora(QStringLiteral("to"), QStringLiteral("o fim do período"),
                     &TArgumentos::dataFinal, &TArgumentos::horaFinal)};
}

TOpcao OpcaoConferirAudio()
{
    return OpcaoFlag(QStringLiteral("verify"),
                     QStringLiteral("confere cada irradiação no áudio gravado (Pasta Materiais,\n"
                                    "Tolerancia Conferencia)"),
                     &TArgumentos::conferir);
}

TOpcao OpcaoDestino(const QString &doQue)
{
    return OpcaoTexto(QStringLiteral("dest"), QStringLiteral("PASTA"),
                      QStringLiteral("a pasta %1, criada quando falta (padrão: a\n"
                                     "configuração)")
                          .arg(doQue),
                      &TArgumentos::destino);
}

TOpcao OpcaoProcessos()
{
    return OpcaoNumero(opcao(QStringLiteral("jobs"),
                             QStringLiteral("quantos codificadores ao mesmo tempo (0: um por "
                                            "núcleo;\npadrão: Processos da configuração)"),
                             QStringLiteral("N")),
                       configuracao::FaixaProcessos, QStringLiteral("de %1 (um por núcleo) a %2"),
                       [](TArgumentos &a, int n) { a.processos = n; });
}

// OpcoesSelecao, OpcoesPeriodo and this list each declare --from, so a command can use only one of
// them: the parser refuses a name already added, and procurar stops at the first match.
QList<TOpcao> OpcoesDias()
{
    return {dataSelecao(QStringLiteral("from"), QStringLiteral("o primeiro dia (obrigatório)"),
                        &TFiltroIrradiacao::dataInicial),
            dataSelecao(QStringLiteral("to"), QStringLiteral("o último dia (obrigatório)"),
                        &TFiltroIrradiacao::dataFinal)};
}

QList<TOpcao> OpcoesMateriais()
{
    // Unlike --material in OpcoesSelecao, which sets the single a.filtro.material, this one
    // appends to a.materiais; the final `true` marks it repeatable.
    TOpcao material{opcao(QStringLiteral("material"),
                          QStringLiteral("um material procurado (repetível)"),
                          QStringLiteral("NOME")),
                    [](TArgumentos &a, const QString &v) {
                        a.materiais << v;
                        return QString();
                    },
                    true};
    return {textoFiltro(QStringLiteral("client"), QStringLiteral("NOME"),
                        QStringLiteral("os materiais deste cliente"), &TFiltroIrradiacao::cliente),
            material};
}

TOpcao OpcaoConfiguracao()
{
    return OpcaoTexto(QStringLiteral("settings"), QStringLiteral("ARQUIVO"),
                      QStringLiteral("o arquivo de configuração (padrão: %1\nao lado do programa)")
                          .arg(QLatin1String(configuracao::NomeArquivo)),
                      &TArgumentos::configuracao);
}

// On an error the options read before it have already been stored in `a` and in `vistas`, so the
// caller should not use them. Positional arguments are filled in only on success.
TOpcoesLidas LerOpcoes(const QStringList &args, const QList<TOpcao> &opcoes,
                       bool ateOPrimeiroPosicional, const QString &desconhecida, TArgumentos &a,
                       QSet<QString> &vistas)
{
    TOpcoesLidas r;
    QCommandLineParser p;
    // "-x" is an option named x, not the letters' flags: nothing here is one letter long.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // With "--settings x search --client y" the parser then stops at "search" and returns
    // "search", "--client" and "y" as positionals, ready for a second call with the command's own
    // options.
    if (ateOPrimeiroPosicional)
        p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    p.addOption(ajuda);
    for (const TOpcao &o : opcoes)
        p.addOption(o.opcao);
    // The parser takes the first argument for the program's name.
    const bool ok = p.parse(QStringList{QString()} + args);
    // Help is tested before `ok`, so asking for it works even when other arguments are faulty.
    if (p.isSet(ajuda)) {
        r.ajuda = true;
        return r;
    }
    if (!ok) {
        r.erro = erroDeSintaxe(args, opcoes, ateOPrimeiroPosicional, desconhecida, p.errorText());
        return r;
    }
    // optionNames() keeps the order given and every repetition.
    for (const QString &nome : p.optionNames()) {
        // Never null here: the parser lists only names that were declared, and help, the one
        // declared outside `opcoes`, has already returned.
        const TOpcao *o = procurar(opcoes, nome);
        const QString dado = QStringLiteral("--") + nome;
        if (o->repetivel) {
            for (const QString &valor : p.values(o->opcao)) {
                r.erro = o->ler(a, valor);
                if (!r.erro.isEmpty())
                    return r;
            }
            continue;
        }
        // The key always has two dashes, so "-client" and "--client" count as the same option.
        if (vistas.contains(dado)) {
            r.erro = QStringLiteral("opção repetida: %1").arg(dado);
            return r;
        }
        vistas.insert(dado);
        // value() would give the last of several values, but a second occurrence ends in the error
        // above.
        r.erro = o->ler(a, o->opcao.valueName().isEmpty() ? QString() : p.value(o->opcao));
        if (!r.erro.isEmpty())
            return r;
    }
    r.posicionais = p.positionalArguments();
    return r;
}

QString TextoOpcoes(const QList<TOpcao> &opcoes)
{
    QList<std::pair<QString, QString>> linhas;
    for (const TOpcao &o : opcoes) {
        QString nome = QStringLiteral("--") + o.opcao.names().constFirst();
        if (!o.opcao.valueName().isEmpty())
            nome += u' ' + o.opcao.valueName();
        linhas.append({nome, o.opcao.description()});
    }
    // Added before the width is measured, so that the help line is aligned with the others.
    linhas.append({QStringLiteral("-h, --help"), QStringLiteral("mostra esta ajuda")});
    qsizetype largura = 0;
    for (const auto &l : linhas)
        largura = std::max(largura, l.first.size());
    QString texto;
    // With "--client NOME" (13 characters) as the longest name, "--dest PASTA" is padded from 12
    // to 13 and continuation lines are indented by 17: the 2 leading spaces, the column and the 2
    // spaces after it. The description is copied because replace() changes the string in place.
    for (const auto &[nome, ajuda] : linhas)
        texto += QStringLiteral("  ") + nome.leftJustified(largura) + QStringLiteral("  ") +
                 QString(ajuda).replace(u'\n', u'\n' + QString(largura + 4, u' ')) + u'\n';
    return texto;
}

} // namespace cli
