/*
 * Carries out the command line: the arguments are read, the command they name is run, and its
 * outcome becomes the exit status. Search, audit and copy each build an audit object and share one
 * search helper that leaves its table filled, while grouping, coverage, indexing and scan call
 * their own routines directly. Results and logs go to standard output, progress and failures to
 * standard error, so the output can be piped. Invalid input is thrown as a local type and caught
 * in one place, which adds the command's help; other standard exceptions become one line and a
 * failure status.
 */
#include "cli/ComandosCli.h"

#include "archive/CacheDuracoes.h"
#include "archive/CoberturaArquivo.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audio/ExecucaoParalela.h"
#include "audio/TBass.h"
#include "audit/CopiaArquivos.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "auditoria/AmbientePrograma.h"
#include "auditoria/ConfigAuditoria.h"
#include "auditoria/TAuditoria.h"
#include "cli/TComando.h"
#include "common/EmAndamento.h"
#include "common/SaidaTabela.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/IndiceImpressoes.h"
#include "escuta/Varredura.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/PesquisaAgrupamento.h"
#include "grouping/TabelaAgrupar.h"
#include "proof/ListaSha256.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace cli {

namespace {

// A fault the window reports in a warning box: its message, then the help.
struct TErroValidacao
{
    // Already worded for the user. The type does not derive from std::exception, so a handler for
    // that class does not take it.
    QString mensagem;
};

// A destination folder named on the command line is made when missing.
QString pastaPedida(const QString &pasta)
{
    // mkpath() also succeeds when the folder is already there, so only a real failure throws.
    // Being a runtime_error, it ends the command with the failure status and without the help,
    // unlike a TErroValidacao. The text travels as UTF-8, which is how Executar reads it back.
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return QDir(pasta).absolutePath();
}

void iniciarMotor(TTerminal &t)
{
    // The dialogs write to standard error, which keeps the engine's messages out of a table or log
    // sent to standard output.
    TDialogosTerminal dialogos(t.erro);
    TBass::IniciarMotor(dialogos);
}

// The audit page's selection and choices as the command line gives them.
// --before/--after replace the minutes as the page's spin boxes do: the
// seconds change, nothing else.
auditoria::TEscolhas escolhasDe(const TArgumentos &a)
{
    auditoria::TEscolhas e;
    e.filtro = a.filtro;
    e.descricao = a.descricao;
    e.contrato = a.filtro.codContrato;
    e.conferir = a.conferir;
    // The argument is negative and the choice positive: without --no-report the proof is wanted.
    e.comprovante = !a.semComprovante;
    // This tests whether the option was given, not its value: --before 0 sets 0 seconds and
    // --before 2 sets 120, while without the option the field is left as it was built.
    if (a.minutosAntes)
        e.segundosAntes = *a.minutosAntes * 60;
    if (a.minutosDepois)
        e.segundosDepois = *a.minutosDepois * 60;
    // Handed on still optional, so that an explicit 0 (the number of cores) stays distinct from no
    // option at all, which leaves the choice to the setting.
    e.processos = a.processos;
    return e;
}

// The audit's events on a terminal: a progress count per stage on standard
// error, the log on standard output, a signal stops the clips, and no question
// is asked (the answer is yes).
class TEventosTerminal
{
public:
    // The callbacks capture this, and the audit keeps a reference to `e`: the object must stay
    // where it was built and outlive the audit. perguntar is left unset, and that is what makes
    // confirmarGeracao answer yes here.
    explicit TEventosTerminal(TTerminal &t) : m_terminal(t)
    {
        e.inicioEtapa = [this](auditoria::TEtapa etapa) {
            m_progresso.emplace(m_terminal, rotulo(etapa));
            // Ctrl+C or SIGTERM cancels the clips; at any other moment it ends
            // the program at once.
            if (etapa == auditoria::TEtapa::Clipes)
                m_ouvir.emplace();
        };
        e.fimEtapa = [this](auditoria::TEtapa) {
            // Signals stop being listened to as soon as the stage ends. The commands read
            // ParadaPedida() after this point, so the request must not be lost with the listener.
            m_ouvir.reset();
            m_progresso.reset();
        };
        // Both kinds of row reach passo() 0-based; the conversion to a count is made there alone.
        e.linhaPesquisada = [this](const TLinhaPesquisada &l) { passo(l.linha, l.total); };
        e.progresso = [this](auditoria::TEtapa, int linha, int total) { passo(linha, total); };
        // Flushed at each line, so that a log sent to a file or a pipe can be followed while the
        // clips are still being made.
        e.log = [this](const QString &linha) { m_terminal.saida << linha << '\n' << Qt::flush; };
        e.aviso = [this](const QString &linha) { m_terminal.erro << linha << '\n'; };
        // A callable that does nothing rather than an empty function, so it can be invoked without
        // a test.
        e.pump = [] {};
        e.cancelado = [] { return emandamento::ParadaPedida() != 0; };
    }

    auditoria::TEventos e;

private:
    static QString rotulo(auditoria::TEtapa etapa)
    {
        // Clipes leaves the switch for the return below, which also gives the function a value on
        // all paths. With no default label, a compiler can warn when a new stage is missing here.
        switch (etapa) {
        case auditoria::TEtapa::Pesquisa:
            return QStringLiteral("Pesquisando irradiações");
        case auditoria::TEtapa::Conferencia:
            return QStringLiteral("Conferindo no áudio");
        case auditoria::TEtapa::Varredura:
            return QStringLiteral("Ouvindo o arquivo");
        case auditoria::TEtapa::Clipes:
            break;
        }
        return QStringLiteral("Gerando clipes");
    }

    void passo(int linha, int total)
    {
        // A row reported outside a stage is dropped, as there is no counter to show it. Row 0 of
        // 40 is shown as 1 of 40.
        if (m_progresso)
            m_progresso->passo(linha + 1, total);
    }

    TTerminal &m_terminal;
    // Holds a value only between the start and the end of a stage; each stage gets a new one with
    // its own label.
    std::optional<TProgresso> m_progresso;
    // Holds a value only during the clips, so in the other stages a signal keeps its usual effect.
    std::optional<emandamento::TOuvirParada> m_ouvir;
};

// The playout database of the settings; false, with the window's message
// and the database's reason on standard error, when it cannot be reached.
bool conectar(TDMBanco &banco, const configuracao::TValores &v, TTerminal &t)
{
    banco.setDatabaseName(v.database);
    banco.setAccount(v.usuario, v.senha);
    try {
        // Only database errors are turned into the window's message; another exception goes on to
        // Executar. The false returned means the user has been told, and callers just leave with
        // the failure status.
        banco.connect();
    } catch (const TErroBanco &e) {
        t.erro << QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!")
               << '\n'
               << QString::fromUtf8(e.what()) << '\n';
        return false;
    }
    return true;
}

// The search of the audit page, with its checks and its messages. False when
// the database could not be reached (the window's message is printed). A row
// that stops the search is named on standard error; *linhasProntas then
// counts the rows before it (else all of them), or without linhasProntas the
// search fails.
bool pesquisar(auditoria::TAuditoria &aud, const TAmbiente &amb, TDMBanco &banco, TTerminal &t,
               int *linhasProntas = nullptr)
{
    const configuracao::TValores &v = amb.valores;
    const auditoria::TEscolhas &escolhas = aud.config().escolhas;
    // Checked before connecting, so a wrong selection is answered with the help even when the
    // database is down.
    if (const auto erro =
            ValidarPesquisa(escolhas.filtro.cliente, escolhas.descricao, v.pastaOrigem))
        throw TErroValidacao{erro->mensagem};

    if (!conectar(banco, v, t))
        return false;

    const TModeloIrradiacoes &tabela = aud.tabela();
    TQuery consulta(banco);
    consulta.setCamposObrigatorios(relirradiacao::camposDaConsulta());
    try {
        // An empty result is no error: the search is skipped and the command goes on with an empty
        // table.
        if (aud.consultar(consulta) > 0)
            aud.localizar();
    } catch (const TErroConversao &e) {
        // The row's fault is printed in both modes; linhasProntas only decides whether the rows
        // before it are still worth something to the caller.
        t.erro << QString::fromUtf8(e.what()) << '\n';
        if (!linhasProntas)
            return false;
        *linhasProntas = tabela.atual();
        return true;
    }
    // Outside the try block, so that a fault in the check is not taken for a row that stopped the
    // search. Without --verify the call returns at once.
    aud.conferir(banco);
    // The rows are read: the embedded database is free for others from here.
    banco.disconnect();
    if (linhasProntas)
        *linhasProntas = tabela.count();
    return true;
}

// Without --verify the output stays as it was: the check's fields are left out.
QList<QString> camposOmitidos(const TArgumentos &a)
{
    return a.conferir ? QList<QString>() : relirradiacao::camposConferencia();
}

// One line per airing the check did not hear whole, for standard error:
// "Não encontrado no áudio: ..." or "Parcial: 16,0 de 30,0 s no áudio: ...".
QStringList linhasNaoConfirmadas(const TModeloIrradiacoes &tabela)
{
    namespace R = relirradiacao;
    // The six values go into the text in a single arg() call: a client's name that happens to
    // contain "%1" is then left as it is, where chained calls would replace it.
    QStringList linhas;
    for (int linha = 0; linha < tabela.count(); ++linha)
        if (const TConferenciaDaIrradiacao &audio = tabela.irradiacao(linha).audio;
            audio.naoConfirmada())
            linhas << QStringLiteral("%1 no áudio: %2 %3 %4 (HOR_CODIGO %5, semelhança %6)")
                          .arg(TextoConferencia(audio),
                               tabela.valor(linha, R::HOR_DATA)
                                   .toDate()
                                   .toString(QStringLiteral("dd/MM/yyyy")),
                               tabela.texto(linha, R::HOR_HORTOCADO),
                               tabela.texto(linha, R::CLI_NOME), tabela.texto(linha, R::HOR_CODIGO),
                               tabela.texto(linha, R::AUDIO_SEMELHANCA));
    return linhas;
}

// One line per airing without a recording, hence without a clip, for standard error.
QStringList linhasSemClipe(const TModeloIrradiacoes &tabela)
{
    // Both conditions count: a row whose gravacao is not set gives no line here, only one that has
    // it set and still has no recording.
    QStringList linhas;
    for (const TIrradiacao &irradiacao : tabela.irradiacoes())
        if (irradiacao.gravacao && !irradiacao.temGravacao())
            linhas << QStringLiteral("Sem clipe: irradiação %1: %2")
                          .arg(DescricaoIrradiacao(irradiacao), relirradiacao::SEM_GRAVACAO);
    return linhas;
}

} // namespace

TAmbiente CarregarAmbiente(const TArgumentos &a, const QString &pastaExecutavel)
{
    // Comes first because the settings are opened with the destination folder it supplies.
    const auditoria::TAmbiente programa = auditoria::PrepararAmbiente(pastaExecutavel);
    // Folder and name are joined as they stand, so the separator has to come from one of the two.
    QString arquivo = pastaExecutavel + QLatin1String(configuracao::NomeArquivo);
    if (!a.configuracao.isEmpty()) {
        // A file named by the user is never made up: a typing error would
        // otherwise run on the defaults.
        arquivo = a.configuracao;
        // isFile() refuses a folder as well as a missing path, and it does so before abrir() is
        // given the name.
        if (!QFileInfo(arquivo).isFile())
            throw TErroValidacao{
                QStringLiteral("Arquivo de configuração inexistente: %1").arg(arquivo)};
    }
    const std::unique_ptr<IniFile> ini = configuracao::abrir(arquivo, programa.pastaDestino);
    return {configuracao::carregar(*ini), programa.pastaTemp, programa.lamePath,
            escuta::ProgramaTrabalhador(pastaExecutavel)};
}

int RodarPesquisa(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    int prontas = 0;
    const std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    // Declared before `aud`, which keeps references to the table and to these events: locals are
    // destroyed in reverse order, so the audit goes first.
    TEventosTerminal eventos(t);
    auditoria::TAuditoria aud(
        *tabela, auditoria::Configurar(amb.valores, escolhasDe(a), amb.lamePath, amb.pastaTemp),
        eventos.e);
    if (!pesquisar(aud, amb, banco, t, &prontas))
        return FalhaSaida;
    // After a row that stopped the search, the rows before it, as the window keeps them.
    const QList<QString> omitidos = camposOmitidos(a);
    // Only the first `prontas` rows are written, so after a stopped search the output holds no row
    // without its recording looked up.
    t.saida << (a.json ? TabelaJson(*tabela, omitidos, prontas)
                       : TabelaCsv(*tabela, omitidos, prontas));
    // Output and status are independent: with 12 airings and a stop at row 5, five rows are
    // printed and the status is still a failure. An empty table compares 0 with 0 and succeeds.
    return prontas == tabela->count() ? Feito : FalhaSaida;
}

int RodarAuditoria(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    // Done before the search, so an engine that cannot start ends the command before the database
    // is queried.
    iniciarMotor(t);
    TDMBanco banco;
    const std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    TEventosTerminal eventos(t);
    auditoria::TAuditoria aud(
        *tabela, auditoria::Configurar(amb.valores, escolhasDe(a), amb.lamePath, amb.pastaTemp),
        eventos.e);
    // Called without a place for the row count: one row that cannot be converted ends the whole
    // audit, since a proof of part of the selection is not wanted.
    if (!pesquisar(aud, amb, banco, t))
        return FalhaSaida;
    // A reference into the audit's own configuration: the destination and title set below are what
    // gerar() reads later.
    clipes::TConfig &config = aud.config().clipes;
    // The folder is made only after the search succeeded, so a failed search leaves no empty
    // folder behind.
    if (!a.destino.isEmpty())
        config.pastaDestino = pastaPedida(a.destino);
    {
        // The block ends the query before the database is disconnected further down. The title
        // read here goes into the proof's header, so it must be set before gerar().
        TQuery qryTemp(banco);
        config.titulo = LerNomeRadio(qryTemp);
    }
    // Has to come before gerar(), which puts the findings into the proof, and before the
    // disconnection, as the scan reads from the database.
    aud.ouvirNaoRegistradas(banco, amb.pastaTemp, amb.programa);
    // Clips take minutes to hours: the database is not held meanwhile.
    banco.disconnect();

    if (!aud.confirmarGeracao())
        return FalhaSaida;
    t.saida << clipes::LinhaInicioGeracao() << '\n';
    const auditoria::TResultadoGeracao r = aud.gerar();
    t.saida << clipes::LinhaFimGeracao() << '\n';
    // The shell's convention for a run ended by a signal: 128 plus its number, so Ctrl+C (2) gives
    // 130 and SIGTERM (15) gives 143. The failures gathered until then are not listed.
    if (r.resumo.cancelado)
        return 128 + emandamento::ParadaPedida();
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
    // An airing without a recording has no clip either: that is no success.
    const QStringList semClipe = linhasSemClipe(*tabela);
    for (const QString &linha : semClipe)
        t.erro << linha << '\n';
    const QStringList naoConfirmadas = linhasNaoConfirmadas(*tabela);
    for (const QString &linha : naoConfirmadas)
        t.erro << linha << '\n';
    // All three lists are printed in full before the status is chosen. An airing not heard whole
    // makes the run a failure even though its clip was written.
    return r.falhas.isEmpty() && semClipe.isEmpty() && naoConfirmadas.isEmpty() ? Feito
                                                                                : FalhaSaida;
}

// Every file of a SHA-256 list checked: 1 when one changed or is missing,
// 2 when the list itself cannot be used.
int RodarConferencia(const TArgumentos &a, TTerminal &t)
{
    const sha256::TConferencia c = sha256::Conferir(a.lista);
    // A list that cannot be used is told apart from files that fail, so a script can distinguish 2
    // from 1.
    if (!c.erro.isEmpty()) {
        t.erro << c.erro << '\n';
        return ErroUso;
    }
    for (const QString &linha : c.linhasFalha())
        t.erro << linha << '\n';
    t.saida << c.resumo(a.lista) << '\n';
    // The signature line is left out when there is nothing to say about it, and it does not enter
    // the status here: that rests on ok() alone.
    if (const QString linha = c.linhaAssinatura(); !linha.isEmpty())
        t.saida << linha << '\n';
    return c.ok() ? Feito : FalhaSaida;
}

int RodarCopia(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    const std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    TEventosTerminal eventos(t);
    auditoria::TAuditoria aud(
        *tabela, auditoria::Configurar(amb.valores, escolhasDe(a), amb.lamePath, amb.pastaTemp),
        eventos.e);
    if (!pesquisar(aud, amb, banco, t))
        return FalhaSaida;
    const configuracao::TValores &v = amb.valores;
    // Only a folder named by the user is made here; the temporary one comes from the program's
    // environment.
    const QString destino = a.temporaria ? amb.pastaTemp : pastaPedida(a.destino);
    const auto log = [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; };

    // Made after the search, whose stages have closed their own counters by then, so two counts do
    // not share the terminal line.
    TProgresso progresso(t, QStringLiteral("Copiando gravações"));
    int copiados = 0;
    // The two modes differ in reach as well as in place: --temp also takes the neighbouring
    // recordings for study, while --to copies only the right one. The callback brings no total, so
    // 0 is passed in its place.
    const copia::TResultado r = copia::CopiarGravacoes(
        *tabela, v.pastaOrigem, destino,
        a.temporaria ? copia::Escopo::AnteriorCertoProximo : copia::Escopo::SomenteCerto, log,
        [&] { progresso.passo(++copiados, 0); });
    if (a.temporaria)
        log(QStringLiteral(
                "Quantidade de arquivos para analisar por irradiação com base no tempo de "
                "gravação: [ %1 ]")
                .arg(v.qtdArquivosAnalisar));
    t.saida << (a.temporaria ? QStringLiteral("Arquivos copiados para pasta Temporária!")
                             : QStringLiteral("Arquivos copiados para a pasta escolhida!"))
            << ' ' << QDir::toNativeSeparators(destino) << '\n';
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
    return r.falhas.isEmpty() ? Feito : FalhaSaida;
}

int RodarAgrupamento(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    const auto intervalo =
        agrupar::ValidarIntervalo(a.dataInicial, a.horaInicial, a.dataFinal, a.horaFinal);
    // The interval may be dereferenced only after this test; below it is used without another
    // check.
    if (intervalo.erro)
        throw TErroValidacao{intervalo.erro->mensagem};
    if (a.horas <= 0)
        throw TErroValidacao{QStringLiteral("O tempo do arquivo deve ser maior que zero!")};
    iniciarMotor(t);
    const configuracao::TValores &v = amb.valores;
    // The empty path needs its own test, because QDir takes it for the working directory, which
    // exists.
    if (v.pastaOrigem.isEmpty() || !QDir(v.pastaOrigem).exists())
        throw TErroValidacao{
            QStringLiteral("Pasta de origem dos arquivos de censura inexistente!")};

    TMemTable tabela(agrupar::CamposAgrupar());
    {
        // The block closes this counter before the message for an empty range or the next counter
        // is written.
        TProgresso progresso(t, QStringLiteral("Lendo gravações"));
        int lidas = 0;
        // One reader is used again for all the recordings of the search.
        TMPEGaudio leitor;
        agrupar::PesquisarAgrupamento(
            tabela, TIndicePasta(v.pastaOrigem), *intervalo.intervalo,
            [&](const QString &nome) {
                return LerInformacoesDoArquivo(leitor, v.pastaOrigem, nome);
            },
            {}, [&] { progresso.passo(++lidas, 0); });
    }

    // Nothing to group counts as a failure, so that a script does not expect files that were not
    // made.
    if (tabela.isEmpty()) {
        t.erro << QStringLiteral("Nenhuma gravação no intervalo de %1 %2 a %3 %4: nada a agrupar.")
                      .arg(a.dataInicial, a.horaInicial, a.dataFinal, a.horaFinal)
               << '\n';
        return FalhaSaida;
    }
    TProgresso progresso(t, QStringLiteral("Agrupando gravações"));
    // Connected only once the table is filled, so rows added while reading do not show up as
    // grouped.
    QObject::connect(&tabela, &TModeloIrradiacoes::atualChanged, &tabela,
                     [&](int linha) { progresso.passo(linha + 1, tabela.count()); });
    // The command line wins over the settings in both the folder and the number of encoders. The
    // values go in by position.
    const agrupar::TOpcoesAgrupamento opcoes{
        v.pastaOrigem, a.destino.isEmpty() ? v.pastaDestino : pastaPedida(a.destino), amb.lamePath,
        a.horas, a.processos.value_or(v.processos)};
    // From here a signal asks for an orderly stop instead of ending the program; it must exist
    // before the grouping starts and last until the request is read below.
    const emandamento::TOuvirParada ouvir;
    const agrupar::TResultadoAgrupamento r = agrupar::GerarAgrupamento(
        tabela, opcoes, [&t](const QString &linha) { t.saida << linha << '\n'
                                                             << Qt::flush; },
        [] {}, [] { return emandamento::ParadaPedida() != 0; });
    if (r.cancelado)
        return 128 + emandamento::ParadaPedida();
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
    // No failure line is not enough: a run that wrote no file is no success either.
    return r.falhas.isEmpty() && !r.arquivos.isEmpty() ? Feito : FalhaSaida;
}

// The archive's coverage over the range: the findings on standard output,
// the summary on standard error; 0 only when the period is whole.
int RodarCobertura(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    const auto intervalo =
        agrupar::ValidarIntervalo(a.dataInicial, a.horaInicial, a.dataFinal, a.horaFinal);
    if (intervalo.erro)
        throw TErroValidacao{intervalo.erro->mensagem};
    // An empty range is refused along with a reversed one: from 10:00 to 10:00 there is nothing to
    // cover.
    if (intervalo.intervalo->fim <= intervalo.intervalo->inicio)
        throw TErroValidacao{QStringLiteral("A data e hora final deve ser posterior à inicial!")};
    const QString &pasta = amb.valores.pastaOrigem;
    if (pasta.isEmpty() || !QDir(pasta).exists())
        throw TErroValidacao{
            QStringLiteral("Pasta de origem dos arquivos de censura inexistente!")};

    // Declared outside the block, so the result survives while the counter is closed before the
    // table is printed.
    cobertura::TResultado r;
    {
        TProgresso progresso(t, QStringLiteral("Verificando gravações"));
        cobertura::TOpcoes opcoes;
        opcoes.profundo = a.profundo;
        // The check reports how many recordings are done, already a count, so no 1 is added as
        // with the 0-based rows of the audit.
        opcoes.progresso = [&](int feitos, int total) { progresso.passo(feitos, total); };
        r = cobertura::VerificarCobertura(pasta, intervalo.intervalo->inicio,
                                          intervalo.intervalo->fim, opcoes);
    }
    const std::unique_ptr<TMemTable> tabela(cobertura::TabelaAchados(r.achados));
    t.saida << (a.json ? TabelaJson(*tabela) : TabelaCsv(*tabela));
    t.erro << cobertura::TextoResumo(r.resumo) << '\n';
    return r.achados.isEmpty() ? Feito : FalhaSaida;
}

int RodarIndexacao(const TArgumentos &a, const TAmbiente &amb, const QString &pastaExecutavel,
                   TTerminal &t)
{
    escuta::TSelecaoVarredura dias;
    // Indexing has no client, but its dates go through the scan's validation. The dash only fills
    // that field: the recordings below are chosen by the two dates alone.
    dias.cliente = QStringLiteral("-");
    dias.dataInicial = a.filtro.dataInicial;
    dias.dataFinal = a.filtro.dataFinal;
    if (const QString erro = escuta::ValidarVarredura(dias, amb.valores.pastaOrigem);
        !erro.isEmpty())
        throw TErroValidacao{erro};

    escuta::TResultadoIndexacao r;
    {
        TProgresso progresso(t, QStringLiteral("Indexando gravações"));
        escuta::TConfigIndexacao config;
        config.pastaIndice = escuta::TIndiceImpressoes::PastaEm(amb.pastaTemp);
        // --jobs comes before the setting, and ProcessosEfetivos turns the outcome into the number
        // of workers actually used.
        config.processos = audio::ProcessosEfetivos(a.processos.value_or(amb.valores.processos));
        config.programa = escuta::ProgramaTrabalhador(pastaExecutavel);
        config.progresso = [&](int feitas, int total) { progresso.passo(feitas, total); };
        config.cancelado = [] { return emandamento::ParadaPedida() != 0; };
        r = escuta::Indexar(
            escuta::GravacoesDoPeriodo(amb.valores.pastaOrigem, dias.dataInicial, dias.dataFinal),
            config);
    }
    for (const QString &linha : r.ilegiveis)
        t.erro << QStringLiteral("Gravação ilegível: ") << linha << '\n';
    t.saida << escuta::TextoResumoIndexacao(r) << '\n';
    // One unreadable recording is enough for a failure status, though the summary is printed all
    // the same.
    return r.ilegiveis.isEmpty() ? Feito : FalhaSaida;
}

int RodarVarredura(const TArgumentos &a, const TAmbiente &amb, const QString &pastaExecutavel,
                   TTerminal &t)
{
    escuta::TSelecaoVarredura selecao;
    selecao.cliente = a.filtro.cliente;
    // May be empty, in which case the client's own materials are sought.
    selecao.materiais = a.materiais;
    selecao.dataInicial = a.filtro.dataInicial;
    selecao.dataFinal = a.filtro.dataFinal;
    // Validated before the connection, so a wrong selection does not wait for the database.
    if (const QString erro = escuta::ValidarVarredura(selecao, amb.valores.pastaOrigem);
        !erro.isEmpty())
        throw TErroValidacao{erro};

    TDMBanco banco;
    if (!conectar(banco, amb.valores, t))
        return FalhaSaida;
    escuta::TResultadoVarredura r;
    {
        TProgresso progresso(t, QStringLiteral("Ouvindo o arquivo"));
        escuta::TEventosVarredura eventos;
        eventos.progresso = [&](int feitas, int total) { progresso.passo(feitas, total); };
        eventos.aviso = [&](const QString &linha) { t.erro << linha << '\n'; };
        eventos.cancelado = [] { return emandamento::ParadaPedida() != 0; };
        r = escuta::Varrer(banco, selecao,
                           escuta::ConfigVarredura(amb.valores, amb.pastaTemp,
                                                   escuta::ProgramaTrabalhador(pastaExecutavel),
                                                   a.processos),
                           eventos);
    }
    // Everything needed is in `r` by now, so the database is released before the table is built
    // and printed.
    banco.disconnect();
    const std::unique_ptr<TMemTable> tabela(escuta::TabelaVarredura(r.achados));
    t.saida << (a.json ? TabelaJson(*tabela) : TabelaCsv(*tabela));
    // The table is printed whatever the verdict; the status comes from tudoCerto(), not from the
    // number of rows.
    return r.tudoCerto() ? Feito : FalhaSaida;
}

int Executar(const QStringList &args, const QString &pastaExecutavel, TTerminal &t)
{
    const TLeitura leitura = LerArgumentos(args);
    // Tested before the arguments, so a request for help succeeds even when the rest of the line
    // is incomplete. The command may still be null here, and the program's general help is then
    // printed.
    if (leitura.ajuda) {
        t.saida << TextoAjuda(leitura.comando);
        return Feito;
    }
    // Beyond this point leitura.comando is dereferenced without a test, so LerArgumentos must name
    // a command whenever it returns arguments.
    if (!leitura.argumentos) {
        t.erro << leitura.erro << "\n\n" << TextoAjuda(leitura.comando);
        return ErroUso;
    }
    // Lengths counted during the command are kept for the next runs.
    struct TSalvaCache
    {
        // Runs however the command ends, by return or by a caught exception, because the object is
        // declared before the try block. Help and usage errors leave earlier and save nothing.
        ~TSalvaCache()
        {
            if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
                cache->salvar();
        }
    } salvaCache;
    try {
        return leitura.comando->executar(*leitura.argumentos, pastaExecutavel, t);
    } catch (const TErroValidacao &e) {
        // Covers faults found only while the command runs, and answers them like a usage error:
        // message, help, same status.
        t.erro << e.mensagem << "\n\n" << TextoAjuda(leitura.comando);
        return ErroUso;
    } catch (const std::exception &e) {
        // No help here: the command was well written and failed in its work. Control falls to the
        // failure status below.
        t.erro << QString::fromUtf8(e.what()) << '\n';
    }
    return FalhaSaida;
}

} // namespace cli
