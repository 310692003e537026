/*
 * Keeps the airings of a search in one list, m_linhas, and serves it to Qt views as a flat table
 * with fixed columns. Each cell can be read in two ways: exibido gives the text for display and
 * edit, and tipado gives the value behind it for RoleValor. Writing goes the other way: setValor
 * finds the column from a field's name, turns the text back into typed fields and makes the change
 * through alterar, which announces the row. Rows are added and removed inside callbacks handed to
 * the base class, which also provides the cursor.
 */
#include "audit/ModeloIrradiacoes.h"

#include "audit/TabelaRelIrradiacao.h"
#include "common/StrToInt.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

using C = TModeloIrradiacoes;

// An airing without a recording gives an empty text, so it can't be mistaken for a recording whose
// number is 0. The callers test g themselves because their argument is evaluated before this
// check.
QString textoDoNumero(const std::optional<TGravacaoDaIrradiacao> &g, qint64 valor)
{
    return g ? QString::number(valor) : QString();
}

// What the grid shows, as the results table held it.
QVariant exibido(const TIrradiacao &i, int coluna)
{
    const auto &g = i.gravacao;
    const auto &a = i.audio;
    switch (coluna) {
    case C::HorCodigo:
        return ValorDoCodigo(i.horCodigo);
    case C::HorBreak:
        return i.horBreak;
    case C::PrcCodigo:
        return ValorDoCodigo(i.prcCodigo);
    case C::HorData:
        return i.horData;
    case C::ComTempo:
        return i.comTempo;
    case C::HorHortocado:
        return i.horHortocado;
    case C::CliNome:
        return i.cliNome;
    case C::ArquivoCerto:
        // Three cases: no recording data at all shows nothing, recording data with an empty file
        // name shows SEM_GRAVACAO, and otherwise the name is shown.
        if (!g)
            return QString();
        return g->arquivo.isEmpty() ? relirradiacao::SEM_GRAVACAO : g->arquivo;
    case C::SampleRate:
        return textoDoNumero(g, g ? g->sampleRate : 0);
    case C::BitRate:
        return textoDoNumero(g, g ? g->bitRate : 0);
    case C::Duracao:
        // Up to 15 significant digits with no trailing zeros, so a length of 3600 shows as "3600"
        // and 12.5 as "12.5".
        return g ? QString::number(g->duracao, 'g', 15) : QString();
    case C::PosicaoTocado:
        return textoDoNumero(g, g ? g->posicao : 0);
    case C::ArquivoAnterior:
        return g ? g->anterior : QString();
    case C::ArquivoProximo:
        return g ? g->proximo : QString();
    case C::AudioSituacao:
        return TextoConferencia(a);
    case C::AudioInicio:
        return a.inicio ? a.inicio->toString(QStringLiteral("HH:mm:ss.zzz")) : QString();
    case C::AudioDesvioMs:
        return a.desvioMs ? QString::number(*a.desvioMs) : QString();
    case C::AudioSemelhanca:
        return a.semelhanca ? QString::number(*a.semelhanca, 'f', 2) : QString();
    case C::AudioDuracaoOuvida:
        return a.segundosOuvidos ? TextoDecimal(*a.segundosOuvidos, 1) : QString();
    case C::AudioAndamento:
        return a.andamento ? TextoDecimal(*a.andamento, 2) : QString();
    case C::Cobertura:
        return i.cobertura;
    }
    return {};
}

// An absent measurement becomes an invalid QVariant, which keeps it apart from a measured 0.
template <typename T> QVariant opcional(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// The typed value behind the text shown.
QVariant tipado(const TIrradiacao &i, int coluna)
{
    const auto &g = i.gravacao;
    const auto &a = i.audio;
    switch (coluna) {
    case C::ComTempo:
        // The logged text is parsed on each read and may not be readable. The exception is stopped
        // here, since data() is called from Qt's views; the cell then has no typed value, while
        // exibido still shows the raw text.
        try {
            return i.segundosComercial();
        } catch (const std::exception &) {
            return {};
        }
    case C::HorHortocado:
        try {
            return i.horaTocado();
        } catch (const std::exception &) {
            return {};
        }
    case C::ArquivoCerto:
        // Without the SEM_GRAVACAO text: an empty string means there is recording data but no
        // file, an invalid value that there is no recording data.
        return g ? QVariant(g->arquivo) : QVariant();
    case C::SampleRate:
        return g ? QVariant(g->sampleRate) : QVariant();
    case C::BitRate:
        return g ? QVariant(g->bitRate) : QVariant();
    case C::Duracao:
        return g ? QVariant(g->duracao) : QVariant();
    case C::PosicaoTocado:
        return g ? QVariant(g->posicao) : QVariant();
    case C::AudioSituacao:
        return a.situacao ? QVariant(int(*a.situacao)) : QVariant();
    case C::AudioInicio:
        return opcional(a.inicio);
    case C::AudioDesvioMs:
        return opcional(a.desvioMs);
    case C::AudioSemelhanca:
        return opcional(a.semelhanca);
    case C::AudioDuracaoOuvida:
        return opcional(a.segundosOuvidos);
    case C::AudioAndamento:
        return opcional(a.andamento);
    default:
        // The remaining columns have no separate typed form, so both roles give the same value.
        return exibido(i, coluna);
    }
}

int inteiro(const QVariant &valor)
{
    return StrToInt(valor.toString());
}

// A number as TextoDecimal wrote it (or with a point); none when empty or not one.
std::optional<double> decimal(const QString &texto)
{
    bool ok = false;
    const double v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

TModeloIrradiacoes::TModeloIrradiacoes(QObject *parent) : TTabelaComCursor(parent) {}

int TModeloIrradiacoes::append(const TIrradiacao &irradiacao)
{
    return inserirNoFim([&] { m_linhas.append(irradiacao); });
}

void TModeloIrradiacoes::clear()
{
    esvaziarCom([this] { m_linhas.clear(); });
}

void TModeloIrradiacoes::alterar(int linha, const std::function<void(TIrradiacao &)> &mudanca)
{
    // Checked before the row is touched, as QList's own index check is only a debug assertion.
    if (linha < 0 || linha >= count())
        throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    // The row is edited in place first and announced afterwards, so that listeners read the new
    // values. All the columns are announced because the callback may have changed any of them.
    mudanca(m_linhas[linha]);
    avisarAlteracao(linha, 0, NumeroDeColunas - 1);
}

void TModeloIrradiacoes::setClipe(int linha, const clipes::TResultadoLinha &clipe)
{
    if (linha < 0 || linha >= count())
        throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    // Unlike alterar, this announces nothing: no column's text or typed value is taken from the
    // clip.
    m_linhas[linha].clipe = clipe;
}

void TModeloIrradiacoes::setValor(int linha, const QString &campo, const QVariant &valor)
{
    const int coluna = campoOuErro(campo);
    const QString texto = valor.toString();
    // A null value clears the code instead of storing 0.
    const auto codigo = [&] { return valor.isNull() ? std::optional<int>() : valor.toInt(); };
    alterar(linha, [&](TIrradiacao &i) {
        // Writing any recording field creates the recording data if there is none. From then on
        // the row no longer counts as lacking it, and ArquivoCerto shows SEM_GRAVACAO until a file
        // name is set.
        const auto gravacao = [&i]() -> TGravacaoDaIrradiacao & {
            if (!i.gravacao)
                i.gravacao.emplace();
            return *i.gravacao;
        };
        switch (coluna) {
        case HorCodigo:
            i.horCodigo = codigo();
            break;
        case HorBreak:
            i.horBreak = texto;
            break;
        case PrcCodigo:
            i.prcCodigo = codigo();
            break;
        case HorData:
            i.horData = valor.toDateTime();
            break;
        case ComTempo:
            i.setComTempo(texto);
            break;
        case HorHortocado:
            i.setHorHortocado(texto);
            break;
        case CliNome:
            i.cliNome = texto;
            break;
        case ArquivoCerto: {
            TGravacaoDaIrradiacao &g = gravacao();
            // The no-recording text is itself 29 characters long, like a recording's name.
            const bool sem = texto == relirradiacao::SEM_GRAVACAO;
            g.horario = sem ? std::nullopt : HorarioDoNome(texto);
            // The empty name is what exibido turns back into SEM_GRAVACAO, so the shown text
            // survives being written back.
            g.arquivo = sem ? QString() : texto;
            break;
        }
        case SampleRate:
            gravacao().sampleRate = inteiro(valor);
            break;
        case BitRate:
            gravacao().bitRate = inteiro(valor);
            break;
        case Duracao:
            gravacao().duracao = inteiro(valor);
            break;
        case PosicaoTocado:
            gravacao().posicao = inteiro(valor);
            break;
        case ArquivoAnterior:
            gravacao().anterior = texto;
            break;
        case ArquivoProximo:
            gravacao().proximo = texto;
            break;
        case AudioSituacao: {
            // Cleared first, so a text that matches no situation leaves the field empty instead of
            // keeping the old one.
            i.audio.situacao.reset();
            for (const TSituacaoAudio s : kSituacoesAudio)
                if (texto == TextoSituacao(s))
                    i.audio.situacao = s;
            // "Parcial: 10,0 de 20,0 s"
            static const QRegularExpression parcial(
                QStringLiteral("^Parcial: ([0-9]+,[0-9]) de ([0-9]+,[0-9]) s$"));
            const QRegularExpressionMatch m = parcial.match(texto);
            if (texto == TextoSituacao(TSituacaoAudio::Parcial) || m.hasMatch())
                i.audio.situacao = TSituacaoAudio::Parcial;
            // "Parcial: 10,0 de 20,0 s" sets 10.0 seconds heard and 20.0 of material. The bare
            // situation text carries no numbers and leaves both as they were.
            if (m.hasMatch()) {
                i.audio.segundosOuvidos = decimal(m.captured(1));
                i.audio.segundosMaterial = decimal(m.captured(2));
            }
            break;
        }
        case AudioInicio: {
            // The text must fit the format exibido writes, such as "08:15:30.250"; anything else,
            // the empty text included, clears the start.
            const QTime t = QTime::fromString(texto, QStringLiteral("HH:mm:ss.zzz"));
            i.audio.inicio = t.isValid() ? std::optional<QTime>(t) : std::nullopt;
            break;
        }
        case AudioDesvioMs:
            // Empty means not measured, which differs from a deviation of 0 ms.
            i.audio.desvioMs = texto.isEmpty() ? std::optional<qint64>() : inteiro(valor);
            break;
        case AudioSemelhanca: {
            bool ok = false;
            const double s = texto.toDouble(&ok);
            i.audio.semelhanca = ok ? std::optional<double>(s) : std::nullopt;
            break;
        }
        case AudioDuracaoOuvida:
            // The same field that a "Parcial: ..." situation fills, so whichever of the two
            // columns is written last decides it.
            i.audio.segundosOuvidos = decimal(texto);
            break;
        case AudioAndamento:
            i.audio.andamento = decimal(texto);
            break;
        case Cobertura:
            i.cobertura = texto;
            break;
        }
    });
}

int TModeloIrradiacoes::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows; Qt's views rely on this.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int TModeloIrradiacoes::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(NumeroDeColunas);
}

QVariant TModeloIrradiacoes::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= NumeroDeColunas)
        return {};
    const TIrradiacao &i = m_linhas[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return exibido(i, index.column());
    if (role == RoleValor)
        return tipado(i, index.column());
    return {};
}

QVariant TModeloIrradiacoes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Fetched once and kept. Names are matched to columns by position alone, so campos() must list
    // them in the order of the column enumeration.
    static const QList<QString> nomes = relirradiacao::campos();
    if (orientation == Qt::Horizontal && section >= 0 && section < nomes.size())
        return nomes[section];
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}
