#include "cli/ArgumentosCli.h"

#include "settings/Configuracao.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <limits>

namespace cli {

namespace {

// How one option is read: with a value (the next argument or "=value") or as a
// flag. The function returns a usage error, or an empty text.
struct TOpcao
{
    bool comValor = true;
    std::function<QString(TArgumentos &, const QString &valor)> ler;
};

QString erroValor(const QString &opcao, const QString &valor, const QString &esperado)
{
    return QStringLiteral("%1: valor inválido \"%2\" (esperado %3)").arg(opcao, valor, esperado);
}

std::optional<QDate> lerData(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional(d) : std::nullopt;
}

std::optional<int> lerInteiro(const QString &texto, configuracao::TFaixa faixa)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    return ok && faixa.contem(n) ? std::optional(n) : std::nullopt;
}

TOpcao texto(QString TArgumentos::*campo)
{
    return {true, [campo](TArgumentos &a, const QString &v) {
                a.*campo = v;
                return QString();
            }};
}

TOpcao textoFiltro(QString TFiltroIrradiacao::*campo)
{
    return {true, [campo](TArgumentos &a, const QString &v) {
                a.filtro.*campo = v;
                return QString();
            }};
}

TOpcao data(const QString &nome, QDate TFiltroIrradiacao::*campo)
{
    return {true, [nome, campo](TArgumentos &a, const QString &v) {
                const auto d = lerData(v);
                if (!d)
                    return erroValor(nome, v, QStringLiteral("DD/MM/AAAA"));
                a.filtro.*campo = *d;
                return QString();
            }};
}

// A whole number within its range from the settings; `esperado` says what is
// expected, with the range's bounds as %1 and %2.
TOpcao numero(const QString &nome, configuracao::TFaixa faixa, const QString &esperado,
              std::function<void(TArgumentos &, int)> guardar)
{
    return {true, [=](TArgumentos &a, const QString &v) {
                const auto n = lerInteiro(v, faixa);
                if (!n)
                    return erroValor(nome, v, esperado.arg(faixa.minimo).arg(faixa.maximo));
                guardar(a, *n);
                return QString();
            }};
}

TOpcao minutos(const QString &nome, std::optional<int> TArgumentos::*campo)
{
    return numero(nome, configuracao::FaixaMinutos, QStringLiteral("minutos de %1 a %2"),
                  [campo](TArgumentos &a, int n) { a.*campo = n; });
}

// "DD/MM/YYYY HH:MM" into the page's date and time fields; a missing part
// stays empty, for the page's own messages.
TOpcao dataHora(QString TArgumentos::*dataCampo, QString TArgumentos::*horaCampo)
{
    return {true, [dataCampo, horaCampo](TArgumentos &a, const QString &v) {
                const QString t = v.simplified();
                a.*dataCampo = t.section(u' ', 0, 0);
                a.*horaCampo = t.section(u' ', 1);
                return QString();
            }};
}

TOpcao processos()
{
    return numero(QStringLiteral("--jobs"), configuracao::FaixaProcessos,
                  QStringLiteral("de %1 (um por núcleo) a %2"),
                  [](TArgumentos &a, int n) { a.processos = n; });
}

TOpcao flag(bool TArgumentos::*campo)
{
    return {false, [campo](TArgumentos &a, const QString &) {
                a.*campo = true;
                return QString();
            }};
}

using TTabela = QHash<QString, TOpcao>;

TTabela opcoesSelecao()
{
    return {
        {QStringLiteral("--client"), textoFiltro(&TFiltroIrradiacao::cliente)},
        {QStringLiteral("--description"), texto(&TArgumentos::descricao)},
        {QStringLiteral("--material"), textoFiltro(&TFiltroIrradiacao::material)},
        {QStringLiteral("--contract"),
         {true,
          [](TArgumentos &a, const QString &v) {
              if (!lerInteiro(v, {0, std::numeric_limits<int>::max()}))
                  return erroValor(QStringLiteral("--contract"), v,
                                   QStringLiteral("o código do contrato"));
              a.filtro.codContrato = v;
              return QString();
          }}},
        {QStringLiteral("--from"), data(QStringLiteral("--from"), &TFiltroIrradiacao::dataInicial)},
        {QStringLiteral("--to"), data(QStringLiteral("--to"), &TFiltroIrradiacao::dataFinal)},
        {QStringLiteral("--until"), data(QStringLiteral("--until"), &TFiltroIrradiacao::dataFinal)},
    };
}

TTabela opcoesDoComando(TComando c)
{
    TTabela t;
    switch (c) {
    case TComando::Pesquisar:
        t = opcoesSelecao();
        t.insert(QStringLiteral("--json"), flag(&TArgumentos::json));
        t.insert(QStringLiteral("--verify"), flag(&TArgumentos::conferir));
        break;
    case TComando::Auditar:
        t = opcoesSelecao();
        t.insert(QStringLiteral("--before"),
                 minutos(QStringLiteral("--before"), &TArgumentos::minutosAntes));
        t.insert(QStringLiteral("--after"),
                 minutos(QStringLiteral("--after"), &TArgumentos::minutosDepois));
        t.insert(QStringLiteral("--dest"), texto(&TArgumentos::destino));
        t.insert(QStringLiteral("--verify"), flag(&TArgumentos::conferir));
        t.insert(QStringLiteral("--no-report"), flag(&TArgumentos::semComprovante));
        t.insert(QStringLiteral("--jobs"), processos());
        break;
    case TComando::Copiar:
        // Here --to names the target folder; the period ends with --until.
        t = opcoesSelecao();
        t.insert(QStringLiteral("--to"), texto(&TArgumentos::destino));
        t.insert(QStringLiteral("--temp"), flag(&TArgumentos::temporaria));
        break;
    case TComando::Agrupar:
        t.insert(QStringLiteral("--from"),
                 dataHora(&TArgumentos::dataInicial, &TArgumentos::horaInicial));
        t.insert(QStringLiteral("--to"),
                 dataHora(&TArgumentos::dataFinal, &TArgumentos::horaFinal));
        t.insert(QStringLiteral("--hours"),
                 numero(QStringLiteral("--hours"), configuracao::FaixaHorasAgrupamento,
                        QStringLiteral("horas de %1 a %2"),
                        [](TArgumentos &a, int n) { a.horas = n; }));
        t.insert(QStringLiteral("--dest"), texto(&TArgumentos::destino));
        t.insert(QStringLiteral("--jobs"), processos());
        break;
    case TComando::Cobertura:
        t.insert(QStringLiteral("--from"),
                 dataHora(&TArgumentos::dataInicial, &TArgumentos::horaInicial));
        t.insert(QStringLiteral("--to"),
                 dataHora(&TArgumentos::dataFinal, &TArgumentos::horaFinal));
        t.insert(QStringLiteral("--deep"), flag(&TArgumentos::profundo));
        t.insert(QStringLiteral("--json"), flag(&TArgumentos::json));
        break;
    case TComando::Conferir:
        break;
    }
    t.insert(QStringLiteral("--settings"), texto(&TArgumentos::configuracao));
    return t;
}

std::optional<TComando> comandoDoNome(const QString &nome)
{
    static const QHash<QString, TComando> nomes{{QStringLiteral("search"), TComando::Pesquisar},
                                                {QStringLiteral("audit"), TComando::Auditar},
                                                {QStringLiteral("copy"), TComando::Copiar},
                                                {QStringLiteral("group"), TComando::Agrupar},
                                                {QStringLiteral("coverage"), TComando::Cobertura},
                                                {QStringLiteral("verify"), TComando::Conferir}};
    const auto it = nomes.constFind(nome);
    return it == nomes.cend() ? std::nullopt : std::optional(*it);
}

} // namespace

TLeitura LerArgumentos(const QStringList &args)
{
    TLeitura r;
    TArgumentos a;
    std::optional<TComando> comando;
    // Before the command only the settings file may be named.
    TTabela opcoes{{QStringLiteral("--settings"), texto(&TArgumentos::configuracao)}};
    QSet<QString> vistas;

    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            r.ajuda = true;
            return r;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            if (comando == TComando::Conferir && a.lista.isEmpty()) {
                a.lista = arg;
                continue;
            }
            if (comando) {
                r.erro = QStringLiteral("argumento inesperado: %1").arg(arg);
                return r;
            }
            comando = comandoDoNome(arg);
            if (!comando) {
                r.erro = QStringLiteral("comando desconhecido: %1").arg(arg);
                return r;
            }
            opcoes = opcoesDoComando(*comando);
            continue;
        }
        const qsizetype igual = arg.indexOf(u'=');
        const QString nome = igual < 0 ? arg : arg.left(igual);
        const auto it = opcoes.constFind(nome);
        if (it == opcoes.cend()) {
            r.erro = comando ? QStringLiteral("opção desconhecida para este comando: %1").arg(nome)
                             : QStringLiteral("falta o comando antes de %1").arg(nome);
            return r;
        }
        if (vistas.contains(nome)) {
            r.erro = QStringLiteral("opção repetida: %1").arg(nome);
            return r;
        }
        vistas.insert(nome);
        QString valor;
        if (it->comValor) {
            if (igual >= 0) {
                valor = arg.mid(igual + 1);
            } else if (i + 1 < args.size()) {
                valor = args[++i];
            } else {
                r.erro = QStringLiteral("%1 precisa de um valor").arg(nome);
                return r;
            }
        } else if (igual >= 0) {
            r.erro = QStringLiteral("%1 não leva valor").arg(nome);
            return r;
        }
        r.erro = it->ler(a, valor);
        if (!r.erro.isEmpty())
            return r;
    }

    if (!comando) {
        r.erro = QStringLiteral("falta o comando (search, audit, copy, group, coverage ou verify)");
        return r;
    }
    a.comando = *comando;
    if (a.comando == TComando::Copiar && a.destino.isEmpty() == !a.temporaria) {
        r.erro = QStringLiteral("copy precisa de --to PASTA ou de --temp (um dos dois)");
        return r;
    }
    if (a.comando == TComando::Conferir && a.lista.isEmpty()) {
        r.erro = QStringLiteral("verify precisa do arquivo .sha256");
        return r;
    }
    if (a.comando == TComando::Agrupar && !vistas.contains(QStringLiteral("--hours"))) {
        r.erro = QStringLiteral("group precisa de --hours N");
        return r;
    }
    r.argumentos = a;
    return r;
}

QString TextoUso()
{
    const QString uso = QStringLiteral(
        "Uso:\n"
        "  zelta-verudurar-cli [--settings ARQUIVO] search --client NOME --description TEXTO\n"
        "        [--material NOME] [--contract CÓDIGO] [--from DD/MM/AAAA] [--to DD/MM/AAAA] "
        "[--json]\n"
        "        [--verify]\n"
        "  zelta-verudurar-cli [--settings ARQUIVO] audit  (a mesma seleção)\n"
        "        [--before MIN] [--after MIN] [--dest PASTA] [--verify] [--no-report] [--jobs N]\n"
        "  zelta-verudurar-cli [--settings ARQUIVO] copy   (a mesma seleção, o fim do período em\n"
        "        --until DD/MM/AAAA) (--to PASTA | --temp)\n"
        "  zelta-verudurar-cli [--settings ARQUIVO] group  --from \"DD/MM/AAAA HH:MM\"\n"
        "        --to \"DD/MM/AAAA HH:MM\" --hours N [--dest PASTA] [--jobs N]\n"
        "  zelta-verudurar-cli [--settings ARQUIVO] coverage --from \"DD/MM/AAAA HH:MM\"\n"
        "        --to \"DD/MM/AAAA HH:MM\" [--deep] [--json]\n"
        "  zelta-verudurar-cli verify ARQUIVO.sha256\n"
        "\n"
        "Sem --settings vale o arquivo ZeltaVedirudZevevurez.ini ao lado do programa, criado com "
        "os\n"
        "valores padrão quando falta. --before e --after: minutos de %1 a %2 (padrão: a\n"
        "configuração). --verify confere cada irradiação no áudio gravado (Pasta Materiais,\n"
        "Tolerancia Conferencia). audit grava ao lado dos clipes o comprovante (PDF, página, CSV "
        "e\n"
        "lista SHA-256), salvo com --no-report. Saída: 0 feito; 1 alguma saída não pôde ser\n"
        "gravada, ou com audit --verify alguma irradiação não encontrada no áudio (verify: algum\n"
        "arquivo alterado ou ausente); 2 erro de uso ou de validação (verify: lista ilegível ou\n"
        "malformada). coverage: 0 o arquivo de gravações está inteiro no período; 1 há achados.\n"
        "--jobs N: quantos codificadores ao mesmo tempo (0: um por núcleo; padrão: Processos da\n"
        "configuração). Ctrl+C ou SIGTERM durante audit ou group cancela a geração: os arquivos\n"
        "prontos ficam, nada dos outros; saída 130 (Ctrl+C) ou 143 (SIGTERM).\n");
    return uso.arg(configuracao::FaixaMinutos.minimo).arg(configuracao::FaixaMinutos.maximo);
}

} // namespace cli
