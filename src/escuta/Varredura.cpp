/*
 * Finds where the chosen materials sound in a period's recordings and reconciles those soundings
 * with the broadcast log. Varrer fingerprints the materials, searches one recording at a time,
 * joins the pieces of a sounding split between two recordings, measures each result with the audio
 * check, and pairs what survives with the logged airings. The stages refer to materials,
 * recordings and soundings by list position, so a list must keep its order while such positions
 * are in use. A warning raised along the way marks the result incomplete, and tudoCerto then
 * refuses it. TabelaVarredura turns the findings into rows of text for output.
 */
#include "escuta/Varredura.h"

#include "audio/ExecucaoParalela.h"
#include "audit/TIrradiacao.h"
#include "common/TMemTable.h"
#include "conferencia/AudioConferencia.h"
#include "conferencia/ConferenciaIrradiacao.h"
#include "conferencia/IndiceMateriais.h"
#include "conferencia/PareamentoSoandos.h"
#include "db/TQuery.h"
#include "escuta/Comparacao.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/IndiceImpressoes.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace escuta {

namespace {

// A material whose audio could not be used stays in the list with an empty fingerprint and a null
// profile, so that positions hold. It is kept out of the search by its absence from porCodigo,
// which is why the profile can be dereferenced later without a test.
struct TMaterialVarrido
{
    TMaterialBanco banco;
    TMaterialImpressao impressao;
    std::shared_ptr<const conferencia::TPerfilMaterial> perfil;
};

// A sounding on the wall clock, before it meets the log: where the
// fingerprints heard it, then as the audio check measures it.
struct TSoandoNoAr
{
    int material = 0; // index in the list of materials
    int gravacao = 0; // index in the period's recordings
    // Holds the fingerprint's estimate until the measure replaces it. It can fall before the start
    // of its recording when the sounding began in the previous one.
    QDateTime inicio;
    TSoando soando;
    conferencia::TAudicao medida;
};

// Rounds to the nearest millisecond, so 12.3456 s adds 12346 ms. Negative seconds are valid and
// move the time back.
QDateTime somaSegundos(const QDateTime &t, double segundos)
{
    return t.addMSecs(qint64(std::llround(segundos * 1000)));
}

// One sounding cut by a recording's end is found in both recordings, with
// about the same start (each part's own estimate, the shorter one's less
// sure): one sounding, its heard parts joined.
QList<TSoandoNoAr> juntar(QList<TSoandoNoAr> soandos)
{
    // Ordering by material and then by start puts the two halves of a cut sounding side by side,
    // so comparing with the last kept entry is enough.
    std::stable_sort(
        soandos.begin(), soandos.end(), [](const TSoandoNoAr &a, const TSoandoNoAr &b) {
            return a.material != b.material ? a.material < b.material : a.inicio < b.inicio;
        });
    QList<TSoandoNoAr> r;
    for (TSoandoNoAr &s : soandos) {
        // Two finds in the same recording are never joined here, however close they are. Across
        // recordings the limit is inclusive: starts 900 ms or 1000 ms apart join, 1001 ms apart
        // stay separate.
        if (!r.isEmpty() && r.last().material == s.material && r.last().gravacao != s.gravacao &&
            std::abs(r.last().inicio.msecsTo(s.inicio)) <= 1000) {
            TSoando &a = r.last().soando;
            const TSoando &b = s.soando;
            const double pesoA = a.semelhanca, pesoB = b.semelhanca;
            // The start is taken from the part with the higher score, not averaged, since the
            // weaker estimate would only pull it away.
            if (pesoB > pesoA)
                r.last().inicio = s.inicio;
            // Tempo is averaged by score: 1.00 scored 0.6 and 1.02 scored 0.2 give 1.005. With
            // both scores zero the first tempo stays, which avoids a division by zero.
            if (pesoA + pesoB > 0)
                a.andamento = (a.andamento * pesoA + b.andamento * pesoB) / (pesoA + pesoB);
            // A stretch counts as heard if either part heard it. The loop stops at the shorter
            // list, and further flags of the kept part are left as they were.
            for (std::size_t k = 0; k < a.trechos.size() && k < b.trechos.size(); ++k)
                a.trechos[k] = a.trechos[k] || b.trechos[k];
            // The scores add up because each part contributes its own share, capped to stay within
            // 0..1: 0.7 and 0.5 give 1.0.
            a.semelhanca = std::min(1.0, a.semelhanca + b.semelhanca);
            continue;
        }
        r.append(std::move(s));
    }
    return r;
}

// The audio check's measure of a sounding the fingerprints heard starting at
// `inicio`, in the recordings around it. A recording that cannot be decoded
// there is said, and the sounding is not heard.
conferencia::TResultadoConferencia MedirSoando(const QList<conferencia::TGravacaoJanela> &gravacoes,
                                               const conferencia::TPerfilMaterial &perfil,
                                               const QDateTime &inicio, const QString &nomeGravacao,
                                               const std::function<void(const QString &)> &aviso,
                                               conferencia::TCacheAr &ar)
{
    // The heard start serves as both the played time and the candidate, so the check looks at this
    // place and not around a time from the log.
    conferencia::TPedidoConferencia pedido;
    pedido.horaTocado = inicio;
    pedido.candidato = inicio;
    const conferencia::TJanela janela = conferencia::CalcularJanelaDeBusca(
        pedido, perfil.amostras() * 1000 / conferencia::TaxaConferencia);
    QList<conferencia::TGravacaoJanela> perto;
    // Keeps the recordings that overlap the window, two of them when it crosses a boundary. The
    // comparisons are strict, so a recording ending exactly where the window opens is left out.
    for (const conferencia::TGravacaoJanela &g : gravacoes)
        if (g.inicio < janela.ate && g.fim > janela.de)
            perto.append(g);
    conferencia::TResultadoConferencia r =
        conferencia::ConferirIrradiacao(perto, perfil, pedido, &ar);
    // Only the warning is raised here. The result goes back unchanged, and Varrer discards it
    // because it is neither Confirmado nor Parcial.
    if (r.situacao == TSituacaoAudio::SemGravacao)
        aviso(QStringLiteral("Gravação %1 ilegível: não decodificada em %2")
                  .arg(nomeGravacao, TextoInicio(inicio)));
    return r;
}

} // namespace

QString TextoSituacao(TSituacaoVarredura situacao)
{
    switch (situacao) {
    case TSituacaoVarredura::RegistradoOuvido:
        return QStringLiteral("Registrado e ouvido");
    case TSituacaoVarredura::RegistradoNaoOuvido:
        return QStringLiteral("Registrado, não ouvido");
    // Leaves the switch for the return below it, so the function has a value on every path.
    case TSituacaoVarredura::OuvidoNaoRegistrado:
        break;
    }
    return QStringLiteral("Ouvido, não registrado");
}

// An empty list of findings passes when nothing was left out or cancelled. A single unlogged
// sounding, unheard airing or partly heard airing is enough to fail.
bool TResultadoVarredura::tudoCerto() const
{
    if (incompleto || cancelado)
        return false;
    return std::all_of(achados.begin(), achados.end(), [](const TAchadoVarredura &a) {
        // A logged airing heard only in part is not confirmed, as in the check.
        return a.situacao == TSituacaoVarredura::RegistradoOuvido && a.inteiro;
    });
}

TConfigVarredura ConfigVarredura(const configuracao::TValores &valores, const QString &pastaTemp,
                                 const QString &programa, std::optional<int> processos)
{
    TConfigVarredura c;
    c.pastaOrigem = valores.pastaOrigem;
    c.pastaMateriais = valores.pastaMateriais;
    c.pastaIndice = TIndiceImpressoes::PastaEm(pastaTemp);
    c.fatorPrecisao = valores.fatorPrecisao;
    c.tolerancia = valores.toleranciaConferencia;
    // A number given by the caller wins over the setting, even when it is zero; the setting counts
    // only when none was given.
    c.processos = audio::ProcessosEfetivos(processos.value_or(valores.processos));
    c.programa = programa;
    return c;
}

// Returns the first problem found. Both dates are checked for validity before they are compared,
// and equal dates pass as a period of one day.
QString ValidarVarredura(const TSelecaoVarredura &selecao, const QString &pastaOrigem)
{
    if (selecao.cliente.isEmpty() && selecao.materiais.isEmpty())
        return QStringLiteral("O cliente ou o material é obrigatório!");
    if (!selecao.dataInicial.isValid())
        return QStringLiteral("A data inicial é inválida!");
    if (!selecao.dataFinal.isValid())
        return QStringLiteral("A data final é inválida!");
    if (selecao.dataFinal < selecao.dataInicial)
        return QStringLiteral("A data final deve ser posterior à inicial!");
    if (pastaOrigem.isEmpty() || !QDir(pastaOrigem).exists())
        return QStringLiteral("Pasta de origem dos arquivos de censura inexistente!");
    return {};
}

// Cancellation is looked at while indexing, before each recording and before each measure. In all
// these cases the function returns with the counts so far and no findings, since findings are only
// added after the last of these checks.
TResultadoVarredura Varrer(TDMBanco &banco, const TSelecaoVarredura &selecao,
                           const TConfigVarredura &config, const TEventosVarredura &eventos)
{
    TResultadoVarredura r;
    // Marks the result incomplete even when nobody listens to the warnings, so tudoCerto does not
    // depend on the callback.
    const auto aviso = [&](const QString &linha) {
        r.incompleto = true;
        if (eventos.aviso)
            eventos.aviso(linha);
    };
    const auto cancelado = [&] { return eventos.cancelado && eventos.cancelado(); };

    QList<TIrradiacaoRegistrada> registradas;
    QList<TMaterialVarrido> materiais;
    {
        // The query lives only in this block, so it is gone before the long audio work starts.
        TQuery consulta(banco);
        for (const TMaterialBanco &m : LerMateriais(consulta, selecao))
            materiais.append({m, {}, nullptr});
        registradas = LerIrradiacoesRegistradas(consulta, selecao);
    }
    // Counts the materials selected, including those that turn out to have no usable audio.
    r.materiais = int(materiais.size());

    // Each material's fingerprint, once.
    const conferencia::TIndiceMateriais indiceMateriais(config.pastaMateriais);
    QHash<int, int> porCodigo; // MAT_CODIGO -> index, of the materials with audio
    for (int i = 0; i < materiais.size(); ++i) {
        TMaterialVarrido &m = materiais[i];
        const QString caminho = indiceMateriais.localiza(m.banco.arquivo);
        QString motivo;
        if (caminho.isEmpty()) {
            motivo = config.pastaMateriais.isEmpty()
                         ? QStringLiteral("Pasta Materiais não configurada")
                         : QStringLiteral("arquivo %1 não encontrado")
                               .arg(conferencia::TIndiceMateriais::NomeDoArquivo(m.banco.arquivo));
        } else {
            const conferencia::TMaterial lido =
                conferencia::LerMaterial(caminho, config.pastaMateriais);
            motivo = lido.motivo;
            // The length is judged only when the reading gave no reason of its own, so the first
            // cause is the one reported.
            if (motivo.isEmpty())
                motivo = conferencia::MotivoMaterialCurto(
                    qint64(lido.amostras.size()) * 1000 / conferencia::TaxaConferencia, 0);
            if (motivo.isEmpty()) {
                m.impressao.marcas = Impressao(lido.amostras);
                m.impressao.segundos = double(lido.amostras.size()) / conferencia::TaxaConferencia;
                m.perfil = std::make_shared<const conferencia::TPerfilMaterial>(lido.amostras);
                // Being in this map is what the rest of the function takes as "searched": the
                // search loop, the pairing and the report all go by it.
                porCodigo.insert(m.banco.codigo, i);
            }
        }
        if (!motivo.isEmpty())
            aviso(QStringLiteral("Sem áudio do material %1: %2").arg(m.banco.nome, motivo));
    }

    // The recordings that can hold a sounding of the period or of its airings.
    const int folga =
        config.tolerancia + std::abs(config.fatorPrecisao) + conferencia::SegundosMaximosMaterial;
    // The margin is the tolerance plus the absolute correction plus the longest material. With a
    // tolerance of 60 and a correction of -30 that is 90 s and a material's length, so an airing
    // logged just after midnight can still be found in the previous day's recording.
    const QList<TGravacaoPeriodo> gravacoes =
        GravacoesDoPeriodo(config.pastaOrigem, selecao.dataInicial, selecao.dataFinal, folga);
    r.gravacoes = int(gravacoes.size());

    TConfigIndexacao indexacao;
    indexacao.pastaIndice = config.pastaIndice;
    indexacao.processos = config.processos;
    indexacao.programa = config.programa;
    indexacao.progresso = eventos.indexadas;
    indexacao.cancelado = eventos.cancelado;
    indexacao.pump = eventos.pump;
    // Only the recordings missing from the index are built, by the workers.
    if (!config.programa.isEmpty() && config.processos > 1 && !porCodigo.isEmpty()) {
        // When this step is skipped, the search below still gets each recording's marks one by one
        // through indice.obter.
        const TResultadoIndexacao ri = Indexar(gravacoes, indexacao);
        if (ri.cancelado) {
            r.cancelado = true;
            return r;
        }
    }

    const TIndiceImpressoes indice(config.pastaIndice);
    // The recording searched and its two neighbours, whose marks a sounding
    // cut by its ends may need: three recordings in memory at most.
    QHash<int, std::shared_ptr<const TImpressaoGravacao>> carregadas;
    // An unreadable recording is stored as a null pointer. Asking for it again, as itself or as a
    // neighbour, finds that entry and does not repeat the warning.
    const auto marcasDe = [&](int g) -> std::shared_ptr<const TImpressaoGravacao> {
        if (const auto it = carregadas.constFind(g); it != carregadas.cend())
            return *it;
        const TIndiceImpressoes::TObtida o = indice.obter(gravacoes[g].caminho);
        std::shared_ptr<const TImpressaoGravacao> m;
        if (o.impressao)
            m = std::make_shared<const TImpressaoGravacao>(std::move(*o.impressao));
        else
            aviso(QStringLiteral("Gravação %1 ilegível: %2").arg(gravacoes[g].nome, o.motivo));
        carregadas.insert(g, m);
        return m;
    };
    // Neighbours must touch exactly: one ends at the instant the other starts. Across a gap the
    // offsets would still be right, but the air between would be missing, so no extension is
    // tried.
    const auto vizinha = [&](int g, int k) {
        return k >= 0 && k < gravacoes.size() &&
               (k < g ? gravacoes[k].fim == gravacoes[g].inicio
                      : gravacoes[g].fim == gravacoes[k].inicio);
    };
    QList<TSoandoNoAr> soandos;
    // With no searchable material the loop does not run, and no recording is opened.
    for (int g = 0; g < gravacoes.size() && !porCodigo.isEmpty(); ++g) {
        if (cancelado()) {
            r.cancelado = true;
            return r;
        }
        // At recording 5 the entries below 4 are dropped, leaving 4, 5 and perhaps 6. Keeping the
        // previous one matters because a sounding may have begun there.
        for (auto it = carregadas.begin(); it != carregadas.end();)
            it = it.key() < g - 1 ? carregadas.erase(it) : std::next(it);
        // An unreadable recording is passed over, yet progress still advances so that the count
        // reaches the total.
        if (const auto marcas = marcasDe(g)) {
            for (const int i : porCodigo)
                for (TSoando &s : Procurar(materiais[i].impressao, marcas->marcas)) {
                    const QDateTime inicio = somaSegundos(gravacoes[g].inicio, s.inicio);
                    // Tempo shortens or stretches the sounding: 30 s of material at 1.02 last
                    // about 29.4 s of air.
                    const QDateTime fim =
                        somaSegundos(inicio, materiais[i].impressao.segundos / s.andamento);
                    // Only the side where the sounding spills over is consulted. Its start is
                    // passed relative to that neighbour: for a start at 10:59:50, a neighbour
                    // opening at 11:00:00 gets -10 s, while one opening at 10:00:00 would get 3590
                    // s.
                    for (const int k : {g - 1, g + 1})
                        if (vizinha(g, k) &&
                            (k < g ? inicio < gravacoes[g].inicio : fim > gravacoes[g].fim))
                            if (const auto outra = marcasDe(k))
                                Estender(s, materiais[i].impressao, outra->marcas,
                                         gravacoes[k].inicio.msecsTo(inicio) / 1000.0);
                    soandos.append({i, g, inicio, std::move(s), {}});
                }
        }
        if (eventos.progresso)
            eventos.progresso(g + 1, int(gravacoes.size()));
        if (eventos.pump)
            eventos.pump();
    }
    // Joining has to come before measuring, or both halves of a cut sounding would be measured and
    // could be reported as two.
    soandos = juntar(std::move(soandos));
    // The fingerprints only say where to look: each sounding is measured as
    // the audio check of a logged airing measures it (its start, tempo,
    // seconds heard and score), and one measured as not heard is none.
    QList<conferencia::TGravacaoJanela> janelas;
    for (const TGravacaoPeriodo &g : gravacoes)
        janelas.append({g.caminho, g.inicio, g.fim});
    // In time order, so that the air of soundings near each other (a break's
    // spots) is decoded once and each recording opened once.
    std::vector<int> ordem(std::size_t(soandos.size()));
    std::iota(ordem.begin(), ordem.end(), 0);
    // Sorts positions and not the soundings, so k still addresses the same entry in soandos and
    // medido.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return soandos[a].inicio < soandos[b].inicio; });
    conferencia::TCacheAr ar;
    ar.usarIndice(IndiceAr(indice));
    std::vector<bool> medido(std::size_t(soandos.size()), false);
    for (const int k : ordem) {
        if (cancelado()) {
            r.cancelado = true;
            return r;
        }
        TSoandoNoAr &s = soandos[k];
        const conferencia::TResultadoConferencia m =
            MedirSoando(janelas, *materiais[s.material].perfil, s.inicio,
                        gravacoes[s.gravacao].nome, aviso, ar);
        if (eventos.pump)
            eventos.pump();
        // A partial hearing is kept as a sounding; its inteiro flag later stops it from counting
        // as confirmed.
        if (m.situacao != TSituacaoAudio::Confirmado && m.situacao != TSituacaoAudio::Parcial)
            continue;
        // Changing the start here does not disturb the loop, whose order is already fixed. Both
        // copies are set because pairing reads medida while the report reads inicio.
        s.inicio = m.inicio;
        s.medida = m.audicao;
        s.medida.inicio = m.inicio;
        medido[std::size_t(k)] = true;
    }
    QList<TSoandoNoAr> medidos;
    for (qsizetype k = 0; k < soandos.size(); ++k)
        if (medido[std::size_t(k)])
            medidos.append(std::move(soandos[k]));
    // Echoes dropped and the log's lines paired as the audio check pairs them.
    {
        QList<conferencia::TSoandoMedido> medidas;
        for (const TSoandoNoAr &s : medidos)
            medidas.append({s.material, s.medida});
        soandos.clear();
        // The positions returned refer to medidas, which was filled in the same order as medidos,
        // so they pick the right soundings to move back.
        for (const int k : conferencia::SemEcos(medidas))
            soandos.append(std::move(medidos[k]));
    }
    // Built again after the echoes are gone, so that entry n here is entry n of soandos and the
    // pairing's answers can index it.
    QList<conferencia::TSoandoMedido> medidas;
    for (const TSoandoNoAr &s : soandos)
        medidas.append({s.material, s.medida});
    QList<conferencia::TLinhaPareada> linhas;
    // Each airing keeps its line so that results match by position; one without searchable audio
    // gets -1, which no sounding carries. The correction is subtracted: with a factor of 5, a log
    // time of 10:00:05 is expected on the air at 10:00:00.
    for (const TIrradiacaoRegistrada &a : registradas)
        linhas.append({porCodigo.value(a.material, -1), a.momento.addSecs(-config.fatorPrecisao)});
    const std::vector<int> soandoDe =
        conferencia::ParearSoandos(linhas, medidas, config.tolerancia);
    std::vector<bool> usado(std::size_t(soandos.size()), false);
    // A negative value means that the airing found no sounding.
    for (const int s : soandoDe)
        if (s >= 0)
            usado[std::size_t(s)] = true;

    // Fills what a heard finding has in common, logged or not; the caller sets the situation and
    // the log code.
    const auto ouvido = [&](TAchadoVarredura &a, const TSoandoNoAr &s) {
        a.material = materiais[s.material].banco.nome;
        a.inicio = s.inicio;
        a.andamento = s.medida.andamento;
        a.ouvidos = s.medida.segundosOuvidos;
        a.semelhanca = s.medida.semelhanca;
        a.inteiro = s.medida.inteiro;
    };
    for (int a = 0; a < registradas.size(); ++a) {
        if (!porCodigo.contains(registradas[a].material))
            continue; // not searched: said once for its material
        TAchadoVarredura achado;
        achado.horCodigo = registradas[a].horCodigo;
        const int s = soandoDe[std::size_t(a)];
        if (s >= 0) {
            achado.situacao = TSituacaoVarredura::RegistradoOuvido;
            ouvido(achado, soandos[s]);
        } else {
            achado.situacao = TSituacaoVarredura::RegistradoNaoOuvido;
            achado.material = materiais[porCodigo.value(registradas[a].material)].banco.nome;
            // The time shown is the one in the log, without the correction used for pairing.
            achado.inicio = registradas[a].momento;
        }
        r.achados.append(achado);
    }
    // Soundings of the period no log line claims (those of the margin belong to other days).
    const QDateTime de(selecao.dataInicial, QTime(0, 0), Qt::UTC);
    // The end is exclusive, at midnight after the last day, so that whole day is covered. Both
    // limits are built in UTC and compare correctly only with times that carry the wall clock the
    // same way.
    const QDateTime ate(selecao.dataFinal.addDays(1), QTime(0, 0), Qt::UTC);
    for (int s = 0; s < soandos.size(); ++s)
        if (!usado[std::size_t(s)] && soandos[s].inicio >= de && soandos[s].inicio < ate) {
            TAchadoVarredura achado;
            achado.situacao = TSituacaoVarredura::OuvidoNaoRegistrado;
            ouvido(achado, soandos[s]);
            r.achados.append(achado);
        }
    // Logged airings and unlogged soundings were added in two runs; this merges them by time, with
    // logged ones first on a tie.
    std::stable_sort(
        r.achados.begin(), r.achados.end(),
        [](const TAchadoVarredura &a, const TAchadoVarredura &b) { return a.inicio < b.inicio; });
    return r;
}

// Used for the table and for the warning about undecodable air, so both show a time alike.
QString TextoInicio(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
}

TMemTable *TabelaVarredura(const QList<TAchadoVarredura> &achados, QObject *parent)
{
    // The rows below address these names by position, so a new or moved column means changing
    // those indexes too.
    const QStringList nomes{QStringLiteral("SITUACAO"),  QStringLiteral("HOR_CODIGO"),
                            QStringLiteral("MATERIAL"),  QStringLiteral("INICIO"),
                            QStringLiteral("ANDAMENTO"), QStringLiteral("DURACAO_OUVIDA"),
                            QStringLiteral("SEMELHANCA")};
    QList<TCampo> campos;
    for (const QString &n : nomes)
        campos.append({n, n == nomes[1] ? QMetaType::Int : QMetaType::QString, 0});
    auto *tabela = new TMemTable(campos, parent);
    for (const TAchadoVarredura &a : achados) {
        const int l = tabela->append();
        tabela->setValor(l, nomes[0], TextoSituacao(a.situacao));
        // No value at all (not a null number) when not logged: empty in the
        // CSV, null in the JSON.
        tabela->setValor(l, nomes[1], a.horCodigo ? QVariant(*a.horCodigo) : QVariant());
        tabela->setValor(l, nomes[2], a.material);
        tabela->setValor(l, nomes[3], TextoInicio(a.inicio));
        // An airing that was not heard has no tempo, seconds or score, and these cells stay empty
        // instead of showing zero.
        tabela->setValor(l, nomes[4], a.andamento ? TextoDecimal(*a.andamento, 2) : QString());
        tabela->setValor(l, nomes[5], a.ouvidos ? TextoDecimal(*a.ouvidos, 1) : QString());
        tabela->setValor(l, nomes[6],
                         a.semelhanca ? QString::number(*a.semelhanca, 'f', 2) : QString());
    }
    // Leaves the table on its first row for whoever reads it next.
    tabela->first();
    return tabela;
}

} // namespace escuta
