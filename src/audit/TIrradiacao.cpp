/*
 * Holds how an airing reads its length and played time and how its codes, verdicts and name become
 * text. The setters keep the database's text and try to read it once; the getters return that
 * value or repeat the reading so that its error reaches the caller. A bad text therefore can be
 * stored and shown, and fails only where its value is needed.
 */
#include "audit/TIrradiacao.h"

#include "common/TempoAritmetica.h"
#include "common/U_Funcoes.h"

#include <stdexcept>

QString TextoSituacao(TSituacaoAudio situacao)
{
    switch (situacao) {
    case TSituacaoAudio::Confirmado:
        return QStringLiteral("Confirmado");
    case TSituacaoAudio::NaoEncontrado:
        return QStringLiteral("Não encontrado");
    case TSituacaoAudio::SemAudioMaterial:
        return QStringLiteral("Sem áudio do material");
    case TSituacaoAudio::Parcial:
        return QStringLiteral("Parcial");
    case TSituacaoAudio::SemGravacao:
        break;
    }
    // Outside the switch, so that a value matching no case still gets a text.
    return QStringLiteral("Sem gravação");
}

QString TextoDecimal(double valor, int casas)
{
    // QString::number writes a point whatever the locale, so the replacement is enough: 1.024 with
    // two places gives "1,02".
    return QString::number(valor, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TextoConferencia(const TConferenciaDaIrradiacao &audio)
{
    if (!audio.situacao)
        return {};
    // Without both lengths a partial verdict falls through to its bare name. With 12.5 and 30 it
    // reads "Parcial: 12,5 de 30,0 s".
    if (*audio.situacao == TSituacaoAudio::Parcial && audio.segundosOuvidos &&
        audio.segundosMaterial)
        return QStringLiteral("%1: %2 de %3 s")
            .arg(TextoSituacao(*audio.situacao), TextoDecimal(*audio.segundosOuvidos, 1),
                 TextoDecimal(*audio.segundosMaterial, 1));
    return TextoSituacao(*audio.situacao);
}

bool TConferenciaDaIrradiacao::naoConfirmada() const
{
    // An empty optional equals no verdict, so an unchecked airing gives false.
    return situacao == TSituacaoAudio::NaoEncontrado || situacao == TSituacaoAudio::Parcial;
}

void TIrradiacao::setComTempo(const QString &texto)
{
    // Set the text through here: assigning comTempo directly would leave the length of the older
    // text in place.
    comTempo = texto;
    try {
        m_segundosComercial = TempoEmSegundos(texto);
    } catch (const std::invalid_argument &) {
        m_segundosComercial.reset(); // said where the length is needed
    }
}

void TIrradiacao::setHorHortocado(const QString &texto)
{
    horHortocado = texto;
    try {
        m_horaTocado = LeHora(texto).time();
    } catch (const TErroConversao &) {
        // Without the reset, the time of the previous text would answer for this one.
        m_horaTocado.reset(); // said where the time is needed
    }
}

int TIrradiacao::segundosComercial() const
{
    // Read again only to throw the reading's own error, naming the text.
    return m_segundosComercial ? *m_segundosComercial : TempoEmSegundos(comTempo);
}

QTime TIrradiacao::horaTocado() const
{
    return m_horaTocado ? *m_horaTocado : LeHora(horHortocado).time();
}

QVariant ValorDoCodigo(const std::optional<int> &codigo)
{
    return codigo ? QVariant(*codigo) : QVariant(QMetaType::fromType<int>());
}

QString DescricaoIrradiacao(const TIrradiacao &irradiacao)
{
    // Uses the played time as text, so an airing whose time cannot be read can still be named in
    // an error.
    return QStringLiteral("%1 de %2 às %3")
        .arg(ValorDoCodigo(irradiacao.horCodigo).toString(),
             irradiacao.horData.toString(QStringLiteral("dd/MM/yyyy")), irradiacao.horHortocado);
}
