/*
 * Proposes when a sound may have aired by searching its fingerprint in the kept ones of the
 * recordings. candidatos joins the two sides and gives start times, nearest the centre first.
 * Fingerprinted sounds and loaded recordings stay in the object between calls. The functions from
 * funcao and indiceAr refer to this object, which must outlive them.
 */
#include "escuta/LocalizadorIndice.h"

#include <algorithm>
#include <cmath>

namespace escuta {

namespace {

// Recordings kept read: a window of air spans two or three.
constexpr int GravacoesGuardadas = 4;

} // namespace

TLocalizadorIndice::TLocalizadorIndice(const QString &pastaIndice) : m_indice(pastaIndice) {}

std::shared_ptr<const TImpressaoGravacao> TLocalizadorIndice::gravacao(const QString &caminho)
{
    for (const auto &[nome, impressao] : m_gravacoes)
        if (nome == caminho)
            return impressao;
    std::optional<TImpressaoGravacao> lida = m_indice.carregar(caminho);
    if (!lida)
        return nullptr;
    auto impressao = std::make_shared<const TImpressaoGravacao>(std::move(*lida));
    // The one loaded first goes, however lately used; whoever still holds its pointer keeps it
    // alive.
    if (m_gravacoes.size() >= GravacoesGuardadas)
        m_gravacoes.removeFirst();
    m_gravacoes.append({caminho, impressao});
    return impressao;
}

std::optional<QList<QDateTime>>
TLocalizadorIndice::candidatos(const QString &chave, const conferencia::TAmostras &audio,
                               const QList<conferencia::TGravacaoJanela> &gravacoes,
                               const conferencia::TJanela &janela, const QDateTime &centro)
{
    if (gravacoes.isEmpty())
        return std::nullopt;
    // `chave` must stand for one audio: a later call with the same key reuses the first marks
    // without looking at `audio`.
    auto material = m_materiais.value(chave);
    if (!material) {
        auto m = std::make_shared<TMaterialImpressao>();
        m->marcas = Impressao(audio);
        m->segundos = double(audio.size()) / conferencia::TaxaConferencia;
        material = m;
        m_materiais.insert(chave, material);
    }
    QList<QDateTime> r;
    for (const conferencia::TGravacaoJanela &g : gravacoes) {
        const auto impressao = gravacao(g.caminho);
        // One recording without an entry voids the answer, since a partial list would look
        // complete. An empty list means searched and not found.
        if (!impressao)
            return std::nullopt;
        for (const TSoando &s : Procurar(*material, impressao->marcas)) {
            const QDateTime inicio = g.inicio.addMSecs(qint64(std::llround(s.inicio * 1000)));
            if (inicio >= janela.de && inicio < janela.ate)
                r.append(inicio);
        }
    }
    std::sort(r.begin(), r.end(), [&](const QDateTime &a, const QDateTime &b) {
        return std::abs(centro.msecsTo(a)) < std::abs(centro.msecsTo(b));
    });
    // A sounding cut by a recording's end is found in both: once.
    QList<QDateTime> unicos;
    // `r` is already sorted, so of starts within a second of each other the one nearest the centre
    // stays.
    for (const QDateTime &t : r)
        if (std::none_of(unicos.cbegin(), unicos.cend(),
                         [&](const QDateTime &u) { return std::abs(u.msecsTo(t)) <= 1000; }))
            unicos.append(t);
    return unicos;
}

conferencia::TCandidatos TLocalizadorIndice::funcao()
{
    return [this](const QString &chave, const conferencia::TAmostras &audio,
                  const QList<conferencia::TGravacaoJanela> &gravacoes,
                  const conferencia::TJanela &janela, const QDateTime &centro) {
        return candidatos(chave, audio, gravacoes, janela, centro);
    };
}

conferencia::TCacheAr::TIndiceAr TLocalizadorIndice::indiceAr() const
{
    return IndiceAr(m_indice);
}

} // namespace escuta
