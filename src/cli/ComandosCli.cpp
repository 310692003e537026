#include "cli/ComandosCli.h"

#include "settings/Configuracao.h"
#include "settings/IniFile.h"
#include "archive/ListaGravacoes.h"
#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audio/TBass.h"
#include "audit/CopiaArquivos.h"
#include "audit/GeracaoClipes.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "cli/SaidaTabela.h"
#include "common/TMemTable.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "grouping/GeracaoAgrupamento.h"
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/PesquisaAgrupamento.h"
#include "grouping/TabelaAgrupar.h"
#include "proof/Comprovante.h"
#include "proof/ListaSha256.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace cli {

namespace {

// A fault the window reports in a warning box: its message, then the usage.
struct TErroValidacao
{
    QString mensagem;
};

// Everything a command needs from the settings and the executable's folder.
struct TAmbiente
{
    Configuracao::TValores valores;
    QString pastaTemp;
    QString lamePath;
};

TAmbiente carregarAmbiente(const TArgumentos &a, const QString &pastaExecutavel)
{
    const Configuracao::TPastas pastas = Configuracao::criarPastasDeTrabalho(pastaExecutavel);
    QString arquivo = pastaExecutavel + QLatin1String(Configuracao::NomeArquivo);
    if (!a.configuracao.isEmpty()) {
        // A file named by the user is never made up: a typing error would
        // otherwise run on the defaults.
        arquivo = a.configuracao;
        if (!QFileInfo(arquivo).isFile())
            throw TErroValidacao{QStringLiteral("Arquivo de configuração inexistente: %1").arg(arquivo)};
    }
    const std::unique_ptr<IniFile> ini = Configuracao::abrir(arquivo, pastas.destino);
    TAmbiente amb{Configuracao::carregar(*ini), pastas.temp,
                  pastaExecutavel + QStringLiteral("Encoders/lame")};
    // As the audit page's spin boxes: the seconds change, nothing else.
    if (a.minutosAntes)
        amb.valores.tempoAntes = *a.minutosAntes * 60;
    if (a.minutosDepois)
        amb.valores.tempoDepois = *a.minutosDepois * 60;
    return amb;
}

// A destination folder named on the command line is made when missing.
QString pastaPedida(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return QDir(pasta).absolutePath();
}

void iniciarMotor(TTerminal &t)
{
    TDialogosTerminal dialogos(t.erro);
    TBass::IniciarMotor(dialogos);
}

// The search of the audit page, with its checks and its messages. Null when
// the database could not be reached (the window's message is printed).
std::unique_ptr<TMemTable> pesquisar(const TArgumentos &a, const TAmbiente &amb, TDMBanco &banco,
                                     TTerminal &t)
{
    const Configuracao::TValores &v = amb.valores;
    if (const auto erro = ValidaPesquisa(a.filtro.cliente, a.descricao, v.pastaOrigem))
        throw TErroValidacao{erro->mensagem};

    banco.setDatabaseName(v.database);
    banco.setAccount(v.usuario, v.senha);
    try {
        banco.connect();
    } catch (const TErroBanco &e) {
        t.erro << QStringLiteral("Não foi possível conectar com o banco de dados do zelta play!") << '\n'
               << QString::fromUtf8(e.what()) << '\n';
        return nullptr;
    }

    std::unique_ptr<TMemTable> tabela(RelIrradiacao::novaTabela());
    TQuery consulta(banco);
    consulta.setCamposObrigatorios(RelIrradiacao::camposDaConsulta());
    TProgresso progresso(t, QStringLiteral("Pesquisando irradiações"));
    TEventosPesquisa eventos;
    eventos.linhaPronta = [&](const TLinhaPesquisada &l) { progresso.passo(l.linha + 1, l.total); };
    PesquisaIrradiacao(consulta, a.filtro, *tabela, {v.pastaOrigem, v.fatorPrecisao, v.zevevurezPadrao},
                       eventos);
    return tabela;
}

int comandoPesquisar(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    const auto tabela = pesquisar(a, amb, banco, t);
    if (!tabela)
        return FalhaSaida;
    t.saida << (a.json ? TabelaJson(*tabela) : TabelaCsv(*tabela));
    return Feito;
}

int comandoAuditar(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    iniciarMotor(t);
    TDMBanco banco;
    const auto tabela = pesquisar(a, amb, banco, t);
    if (!tabela)
        return FalhaSaida;
    const Configuracao::TValores &v = amb.valores;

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
    config.tempoAntes = v.tempoAntes;
    config.tempoDepois = v.tempoDepois;
    config.qtdArquivosAnalisar = v.qtdArquivosAnalisar;

    TProgresso progresso(t, QStringLiteral("Gerando clipes"));
    QObject::connect(tabela.get(), &TMemTable::atualChanged, tabela.get(),
                     [&](int linha) { progresso.passo(linha + 1, tabela->count()); });
    clipes::TEventos eventos;
    eventos.log = [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; };
    eventos.pump = [] {};
    t.saida << clipes::LinhaInicioGeracao() << '\n';
    const clipes::TResumo resumo = clipes::GerarClipes(*tabela, config, eventos);
    QStringList falhas = resumo.linhasFalha;
    if (!a.semComprovante) {
        const comprovante::TCabecalho cabecalho{config.titulo,        a.filtro.cliente,
                                                a.filtro.codContrato, a.filtro.material,
                                                a.descricao,          QDateTime::currentDateTime()};
        falhas += comprovante::GravarComprovante(*tabela, resumo.linhas, cabecalho,
                                                 config.pastaDestino, eventos.log)
                      .falhas;
    }
    t.saida << clipes::LinhaFimGeracao() << '\n';
    for (const QString &falha : falhas)
        t.erro << falha.trimmed() << '\n';
    return falhas.isEmpty() ? Feito : FalhaSaida;
}

// Every file of a SHA-256 list checked: 1 when one changed or is missing,
// 2 when the list itself cannot be used.
int comandoConferir(const TArgumentos &a, TTerminal &t)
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

int comandoCopiar(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    TDMBanco banco;
    const auto tabela = pesquisar(a, amb, banco, t);
    if (!tabela)
        return FalhaSaida;
    const Configuracao::TValores &v = amb.valores;
    const QString destino = a.temporaria ? amb.pastaTemp : pastaPedida(a.destino);
    const auto log = [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; };

    TProgresso progresso(t, QStringLiteral("Copiando gravações"));
    int copiados = 0;
    const copia::Resultado r = copia::CopiarGravacoes(
        *tabela, v.pastaOrigem, destino,
        a.temporaria ? copia::Escopo::AnteriorCertoProximo : copia::Escopo::SomenteCerto, log,
        [&] { progresso.passo(++copiados, 0); });
    if (a.temporaria)
        log(QStringLiteral("Quantidade de arquivos para analisar por irradiação com base no tempo de "
                           "gravação: [ %1 ]")
                .arg(v.qtdArquivosAnalisar));
    t.saida << (a.temporaria ? QStringLiteral("Arquivos copiados para pasta Temporária!")
                             : QStringLiteral("Arquivos copiados para a pasta escolhida!"))
            << ' ' << QDir::toNativeSeparators(destino) << '\n';
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
    return r.falhas.isEmpty() ? Feito : FalhaSaida;
}

int comandoAgrupar(const TArgumentos &a, const TAmbiente &amb, TTerminal &t)
{
    const auto intervalo = agrupar::ValidarIntervalo(a.dataInicial, a.horaInicial, a.dataFinal, a.horaFinal);
    if (intervalo.erro)
        throw TErroValidacao{intervalo.erro->mensagem};
    if (a.horas <= 0)
        throw TErroValidacao{QStringLiteral("O tempo do arquivo deve ser maior que zero!")};
    iniciarMotor(t);
    const Configuracao::TValores &v = amb.valores;

    TMemTable tabela(agrupar::CamposAgrupar());
    {
        TProgresso progresso(t, QStringLiteral("Lendo gravações"));
        int lidas = 0;
        TMPEGaudio leitor;
        agrupar::PesquisarAgrupamento(
            tabela, TIndicePasta(v.pastaOrigem), *intervalo.intervalo,
            [&](const QString &nome) { return LerInformacoesDoArquivo(leitor, v.pastaOrigem, nome); }, {},
            [&] { progresso.passo(++lidas, 0); });
    }

    TProgresso progresso(t, QStringLiteral("Agrupando gravações"));
    QObject::connect(&tabela, &TMemTable::atualChanged, &tabela,
                     [&](int linha) { progresso.passo(linha + 1, tabela.count()); });
    const agrupar::OpcoesAgrupamento opcoes{v.pastaOrigem,
                                            a.destino.isEmpty() ? v.pastaDestino : pastaPedida(a.destino),
                                            amb.lamePath, a.horas};
    const agrupar::ResultadoAgrupamento r = agrupar::GerarAgrupamento(
        tabela, opcoes, [&t](const QString &linha) { t.saida << linha << '\n' << Qt::flush; }, [] {});
    for (const QString &falha : r.falhas)
        t.erro << falha.trimmed() << '\n';
    return r.falhas.isEmpty() ? Feito : FalhaSaida;
}

} // namespace

int Executar(const QStringList &args, const QString &pastaExecutavel, TTerminal &t)
{
    const TLeitura leitura = LerArgumentos(args);
    if (leitura.ajuda) {
        t.saida << TextoUso();
        return Feito;
    }
    if (!leitura.argumentos) {
        t.erro << leitura.erro << "\n\n" << TextoUso();
        return ErroUso;
    }
    const TArgumentos &a = *leitura.argumentos;
    if (a.comando == TComando::Conferir)
        return comandoConferir(a, t);
    try {
        const TAmbiente amb = carregarAmbiente(a, pastaExecutavel);
        switch (a.comando) {
        case TComando::Pesquisar: return comandoPesquisar(a, amb, t);
        case TComando::Auditar: return comandoAuditar(a, amb, t);
        case TComando::Copiar: return comandoCopiar(a, amb, t);
        case TComando::Agrupar: return comandoAgrupar(a, amb, t);
        case TComando::Conferir:
            break;
        }
    } catch (const TErroValidacao &e) {
        t.erro << e.mensagem << "\n\n" << TextoUso();
        return ErroUso;
    } catch (const std::exception &e) {
        t.erro << QString::fromUtf8(e.what()) << '\n';
    }
    return FalhaSaida;
}

} // namespace cli
