#include "cli/ComandosCli.h"

#include "archive/CacheDuracoes.h"
#include "archive/CoberturaArquivo.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audio/CaminhoEncoder.h"
#include "audio/TBass.h"
#include "audio/TEncoder.h"
#include "audit/CopiaArquivos.h"
#include "audit/GeracaoClipes.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "cli/SaidaTabela.h"
#include "cli/TComando.h"
#include "common/EmAndamento.h"
#include "common/TMemTable.h"
#include "common/TempoAritmetica.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/ConferenciaTabela.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/PesquisaAgrupamento.h"
#include "grouping/TabelaAgrupar.h"
#include "proof/Comprovante.h"
#include "proof/ListaSha256.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>

namespace cli {

namespace {

// A fault the window reports in a warning box: its message, then the help.
struct TErroValidacao
{
    QString mensagem;
};

// A destination folder named on the command line is made when missing.
QString pastaPedida(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return QDir(pasta).absolutePath();
}

void iniciarMotor(TTerminal &t)
{
    TDialogosTerminal dialogos(t.erro);
    TBass::IniciarMotor(dialogos);
}

// The search of the audit page, with its checks and its messages. Null when
// the database could not be reached (the window's message is printed). A row
// that stops the search is named on standard error; *linhasProntas then
// counts the rows before it (else all of them).
std::unique_ptr<TModeloIrradiacoes> pesquisar(const TArgumentos &a, const TAmbiente &amb,
                                              TDMBanco &banco, TTerminal &t,
                                              int *linhasProntas = nullptr)
{
    const configuracao::TValores &v = amb.valores;
    if (const auto erro = ValidarPesquisa(a.filtro.cliente, a.descricao, v.pastaOrigem))
        throw TErroValidacao{erro->mensagem};

    banco.setDatabaseName(v.database);
    banco.setAccount(v.usuario, v.senha);
    try {
        banco.connect();
    } catch (const TErroBanco &e) {
        t.erro << QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!")
               << '\n'
               << QString::fromUtf8(e.what()) << '\n';
        return nullptr;
    }

    std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    TQuery consulta(banco);
    consulta.setCamposObrigatorios(relirradiacao::camposDaConsulta());
    TProgresso progresso(t, QStringLiteral("Pesquisando irradiações"));
    TEventosPesquisa eventos;
    eventos.linhaPronta = [&](const TLinhaPesquisada &l) { progresso.passo(l.linha + 1, l.total); };
    try {
        PesquisaIrradiacao(consulta, a.filtro, *tabela,
                           {v.pastaOrigem, v.fatorPrecisao, v.zevevurezPadrao}, eventos);
    } catch (const TErroConversao &e) {
        t.erro << QString::fromUtf8(e.what()) << '\n';
        if (!linhasProntas)
            return nullptr;
        *linhasProntas = tabela->atual();
        return tabela;
    }
    if (a.conferir) {
        TProgresso conferindo(t, QStringLiteral("Conferindo no áudio"));
        TQuery qryMaterial(banco);
        conferencia::ConferirTabela(
            *tabela, {v.pastaOrigem, v.pastaMateriais, v.fatorPrecisao, v.toleranciaConferencia},
            [&](int prc) { return conferencia::LerArquivoDoMaterial(qryMaterial, prc); },
            [&](int linha, int total) { conferindo.passo(linha + 1, total); },
            [&](const QString &linha) { t.erro << linha << '\n'; });
    }
    // The rows are read: the embedded database is free for others from here.
    consulta.close();
    banco.disconnect();
    if (linhasProntas)
        *linhasProntas = tabela->count();
    return tabela;
}

// Without --verify the output stays as it was: the check's fields are left out.
QList<QString> camposOmitidos(const TArgumentos &a)
{
    return a.conferir ? QList<QString>() : relirradiacao::camposConferencia();
}

// One line per airing the check did not hear, for standard error.
QStringList linhasNaoEncontradas(const TModeloIrradiacoes &tabela)
{
    namespace R = relirradiacao;
    const QString naoEncontrado = TextoSituacao(TSituacaoAudio::NaoEncontrado);
    QStringList linhas;
    for (int linha = 0; linha < tabela.count(); ++linha)
        if (tabela.irradiacao(linha).audio.situacao == TSituacaoAudio::NaoEncontrado)
            linhas << QStringLiteral("%1 no áudio: %2 %3 %4 (HOR_CODIGO %5, semelhança %6)")
                          .arg(naoEncontrado,
                               tabela.valor(linha, R::HOR_DATA)
                                   .toDate()
                                   .toString(QStringLiteral("dd/MM/yyyy")),
                               tabela.texto(linha, R::HOR_HORTOCADO),
                               tabela.texto(linha, R::CLI_NOME), tabela.texto(linha, R::HOR_CODIGO),
                               tabela.texto(linha, R::AUDIO_SEMELHANCA));
    return linhas;
}

} // namespace

TAmbiente CarregarAmbiente(const TArgumentos &a, const QString &pastaExecutavel)
{
    const configuracao::TPastas pastas = configuracao::criarPastasDeTrabalho(pastaExecutavel);
    QString arquivo = pastaExecutavel + QLatin1String(configuracao::NomeArquivo);
    if (!a.configuracao.isEmpty()) {
        // A file named by the user is never made up: a typing error would
        // otherwise run on the defaults.
        arquivo = a.configuracao;
        if (!QFileInfo(arquivo).isFile())
            throw TErroValidacao{
                QStringLiteral("Arquivo de configuração inexistente: %1").arg(arquivo)};
    }
    const std::unique_ptr<IniFile> ini = configuracao::abrir(arquivo, pastas.destino);
    TAmbiente amb{configuracao::carregar(*ini), pastas.temp, CaminhoEncoder(pastaExecutavel)};
    // The encoder's messages stay in the program's own folder.
    audio::TEncoder::SetLogPath(QDir(pastas.temp).filePath(QStringLiteral("ZeltaEncoder.log")));
    configuracao::TValores &v = amb.valores;
    TCacheDuracoes::UsarArquivoDoPrograma(TCacheDuracoes::ArquivoEm(pastas.temp));
    // --before/--after (minutes, checked against the settings' range) replace
    // the settings' seconds for this run only; the settings file is not written.
    if (a.minutosAntes)
        v.tempoAntes = *a.minutosAntes * 60;
    if (a.minutosDepois)
        v.tempoDepois = *a.minutosDepois * 60;
    return amb;
}

int RodarPesquisa(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    int prontas = 0;
    const auto tabela = pesquisar(a, amb, banco, t, &prontas);
    if (!tabela)
        return FalhaSaida;
    // After a row that stopped the search, the rows before it, as the window keeps them.
    const QList<QString> omitidos = camposOmitidos(a);
    t.saida << (a.json ? TabelaJson(*tabela, omitidos, prontas)
                       : TabelaCsv(*tabela, omitidos, prontas));
    return prontas == tabela->count() ? Feito : FalhaSaida;
}

int RodarAuditoria(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    iniciarMotor(t);
    TDMBanco banco;
    const auto tabela = pesquisar(a, amb, banco, t);
    if (!tabela)
        return FalhaSaida;
    const configuracao::TValores &v = amb.valores;

    clipes::TConfig config;
    config.pastaOrigem = v.pastaOrigem;
    config.pastaDestino = a.destino.isEmpty() ? v.pastaDestino : pastaPedida(a.destino);
    config.lamePath = amb.lamePath;
    config.macro = v.macro;
    config.descricao = a.descricao;
    {
        TQuery qryTemp(banco);
        config.titulo = LerNomeRadio(qryTemp);
    }
    // Clips take minutes to hours: the database is not held meanwhile.
    banco.disconnect();
    config.tempoAntes = v.tempoAntes;
    config.tempoDepois = v.tempoDepois;
    config.fatorPrecisao = v.fatorPrecisao;
    config.clipeNoInicioMedido = v.clipeNoInicioMedido;
    config.processos = a.processos.value_or(v.processos);

    TProgresso progresso(t, QStringLiteral("Gerando clipes"));
    QObject::connect(tabela.get(), &TModeloIrradiacoes::atualChanged, tabela.get(),
                     [&](int linha) { progresso.passo(linha + 1, tabela->count()); });
    clipes::TEventos eventos;
    eventos.log = [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; };
    eventos.pump = [] {};
    eventos.cancelado = [] { return emandamento::ParadaPedida() != 0; };
    t.saida << clipes::LinhaInicioGeracao() << '\n';
    const clipes::TResumo resumo = [&] {
        const emandamento::TOuvirParada ouvir;
        return clipes::GerarClipes(*tabela, config, eventos);
    }();
    if (resumo.cancelado) {
        // A stopped run proves nothing of the airings it did not reach: no proof.
        t.saida << clipes::LinhaFimGeracao() << '\n';
        return 128 + emandamento::ParadaPedida();
    }
    QStringList falhas = resumo.linhasFalha;
    if (!a.semComprovante) {
        const comprovante::TCabecalho cabecalho{config.titulo,        a.filtro.cliente,
                                                a.filtro.codContrato, a.filtro.material,
                                                a.descricao,          QDateTime::currentDateTime(),
                                                config.pastaOrigem};
        falhas +=
            comprovante::GravarComprovante(*tabela, cabecalho, config.pastaDestino, eventos.log)
                .falhas;
    }
    t.saida << clipes::LinhaFimGeracao() << '\n';
    for (const QString &falha : falhas)
        t.erro << falha.trimmed() << '\n';
    // An airing without a recording has no clip either: that is no success.
    int semClipe = 0;
    for (const Irradiacao &irradiacao : tabela->irradiacoes())
        if (irradiacao.gravacao && !irradiacao.temGravacao()) {
            ++semClipe;
            t.erro << QStringLiteral("Sem clipe: irradiação %1: %2")
                          .arg(DescricaoIrradiacao(irradiacao), relirradiacao::SEM_GRAVACAO)
                   << '\n';
        }
    const QStringList naoEncontradas = linhasNaoEncontradas(*tabela);
    for (const QString &linha : naoEncontradas)
        t.erro << linha << '\n';
    return falhas.isEmpty() && semClipe == 0 && naoEncontradas.isEmpty() ? Feito : FalhaSaida;
}

// Every file of a SHA-256 list checked: 1 when one changed or is missing,
// 2 when the list itself cannot be used.
int RodarConferencia(const TArgumentos &a, TTerminal &t)
{
    const sha256::TConferencia c = sha256::Conferir(a.lista);
    if (!c.erro.isEmpty()) {
        t.erro << c.erro << '\n';
        return ErroUso;
    }
    for (const QString &linha : c.linhasFalha())
        t.erro << linha << '\n';
    t.saida << c.resumo(a.lista) << '\n';
    return c.ok() ? Feito : FalhaSaida;
}

int RodarCopia(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    const auto tabela = pesquisar(a, amb, banco, t);
    if (!tabela)
        return FalhaSaida;
    const configuracao::TValores &v = amb.valores;
    const QString destino = a.temporaria ? amb.pastaTemp : pastaPedida(a.destino);
    const auto log = [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; };

    TProgresso progresso(t, QStringLiteral("Copiando gravações"));
    int copiados = 0;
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
    if (intervalo.erro)
        throw TErroValidacao{intervalo.erro->mensagem};
    if (a.horas <= 0)
        throw TErroValidacao{QStringLiteral("O tempo do arquivo deve ser maior que zero!")};
    iniciarMotor(t);
    const configuracao::TValores &v = amb.valores;
    if (v.pastaOrigem.isEmpty() || !QDir(v.pastaOrigem).exists())
        throw TErroValidacao{
            QStringLiteral("Pasta de origem dos arquivos de censura inexistente!")};

    TMemTable tabela(agrupar::CamposAgrupar());
    {
        TProgresso progresso(t, QStringLiteral("Lendo gravações"));
        int lidas = 0;
        TMPEGaudio leitor;
        agrupar::PesquisarAgrupamento(
            tabela, TIndicePasta(v.pastaOrigem), *intervalo.intervalo,
            [&](const QString &nome) {
                return LerInformacoesDoArquivo(leitor, v.pastaOrigem, nome);
            },
            {}, [&] { progresso.passo(++lidas, 0); });
    }

    if (tabela.isEmpty()) {
        t.erro << QStringLiteral("Nenhuma gravação no intervalo de %1 %2 a %3 %4: nada a agrupar.")
                      .arg(a.dataInicial, a.horaInicial, a.dataFinal, a.horaFinal)
               << '\n';
        return FalhaSaida;
    }
    TProgresso progresso(t, QStringLiteral("Agrupando gravações"));
    QObject::connect(&tabela, &TMemTable::atualChanged, &tabela,
                     [&](int linha) { progresso.passo(linha + 1, tabela.count()); });
    const agrupar::TOpcoesAgrupamento opcoes{
        v.pastaOrigem, a.destino.isEmpty() ? v.pastaDestino : pastaPedida(a.destino), amb.lamePath,
        a.horas, a.processos.value_or(v.processos)};
    const emandamento::TOuvirParada ouvir;
    const agrupar::TResultadoAgrupamento r = agrupar::GerarAgrupamento(
        tabela, opcoes, [&t](const QString &linha) { t.saida << linha << '\n'
                                                             << Qt::flush; },
        [] {}, [] { return emandamento::ParadaPedida() != 0; });
    if (r.cancelado)
        return 128 + emandamento::ParadaPedida();
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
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
    if (intervalo.intervalo->fim <= intervalo.intervalo->inicio)
        throw TErroValidacao{QStringLiteral("A data e hora final deve ser posterior à inicial!")};
    const QString &pasta = amb.valores.pastaOrigem;
    if (pasta.isEmpty() || !QDir(pasta).exists())
        throw TErroValidacao{
            QStringLiteral("Pasta de origem dos arquivos de censura inexistente!")};

    cobertura::TResultado r;
    {
        TProgresso progresso(t, QStringLiteral("Verificando gravações"));
        cobertura::TOpcoes opcoes;
        opcoes.profundo = a.profundo;
        opcoes.progresso = [&](int feitos, int total) { progresso.passo(feitos, total); };
        r = cobertura::VerificarCobertura(pasta, intervalo.intervalo->inicio,
                                          intervalo.intervalo->fim, opcoes);
    }
    const std::unique_ptr<TMemTable> tabela(cobertura::TabelaAchados(r.achados));
    t.saida << (a.json ? TabelaJson(*tabela) : TabelaCsv(*tabela));
    t.erro << cobertura::TextoResumo(r.resumo) << '\n';
    return r.achados.isEmpty() ? Feito : FalhaSaida;
}

int Executar(const QStringList &args, const QString &pastaExecutavel, TTerminal &t)
{
    const TLeitura leitura = LerArgumentos(args);
    if (leitura.ajuda) {
        t.saida << TextoAjuda(leitura.comando);
        return Feito;
    }
    if (!leitura.argumentos) {
        t.erro << leitura.erro << "\n\n" << TextoAjuda(leitura.comando);
        return ErroUso;
    }
    // Lengths counted during the command are kept for the next runs.
    struct TSalvaCache
    {
        ~TSalvaCache()
        {
            if (TCacheDuracoes *cache = TCacheDuracoes::DoPrograma())
                cache->salvar();
        }
    } salvaCache;
    try {
        return leitura.comando->executar(*leitura.argumentos, pastaExecutavel, t);
    } catch (const TErroValidacao &e) {
        t.erro << e.mensagem << "\n\n" << TextoAjuda(leitura.comando);
        return ErroUso;
    } catch (const std::exception &e) {
        t.erro << QString::fromUtf8(e.what()) << '\n';
    }
    return FalhaSaida;
}

} // namespace cli
