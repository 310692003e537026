#pragma once

#include "conferencia/ConferenciaIrradiacao.h"
#include "escuta/Comparacao.h"
#include "escuta/IndiceImpressoes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Where the archive's index hears a material around a logged airing, so that
// the audio check measures the air there only: a spot logged far from where
// it sounded is found, and the measure runs on seconds of air instead of
// minutes. Reads the index only; a recording without an entry leaves the
// check to look as it does without an index.
namespace escuta {

class TLocalizadorIndice
{
public:
    explicit TLocalizadorIndice(const QString &pastaIndice);

    // The starts where `audio` (a material at TaxaConferencia, known by
    // `chave`) sounds in `janela`, nearest `centro` first; nullopt when one
    // of `gravacoes` has no trusted entry in the index.
    std::optional<QList<QDateTime>> candidatos(const QString &chave,
                                               const conferencia::TAmostras &audio,
                                               const QList<conferencia::TGravacaoJanela> &gravacoes,
                                               const conferencia::TJanela &janela,
                                               const QDateTime &centro);

    // As conferencia::TCandidatos; the localizer must outlive it.
    conferencia::TCandidatos funcao();
    // What the index keeps for the measure; the localizer must outlive it.
    conferencia::TCacheAr::TIndiceAr indiceAr() const;

private:
    std::shared_ptr<const TImpressaoGravacao> gravacao(const QString &caminho);

    TIndiceImpressoes m_indice;
    QHash<QString, std::shared_ptr<const TMaterialImpressao>> m_materiais;
    // The recordings read last (airings in time order meet the same ones
    // again); a few, so memory stays flat.
    QList<std::pair<QString, std::shared_ptr<const TImpressaoGravacao>>> m_gravacoes;
};

} // namespace escuta
