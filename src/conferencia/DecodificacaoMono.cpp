/*
 * Decodes a recording to mono float samples at a reduced rate. An exam of the file, made here or
 * kept from an earlier opening, settles the rate reduction, trimming and patches handed to the
 * decoder. Seeking and reading then share one position bounded by amostrasExatas(), and a
 * successful seek clears the end and error left by a read.
 */
#include "conferencia/DecodificacaoMono.h"

#include "conferencia/AudioConferencia.h"

#include <mpg123.h>

#include <algorithm>

namespace conferencia {

std::unique_ptr<TDecodificacaoMono> TDecodificacaoMono::Abrir(const QString &caminho,
                                                              bool misturado, QString *motivo)
{
    TMpg123 exame;
    TAbertura a;
    a.exame = gravacao::Examinar(exame, caminho, gravacao::TProfundidade::Quadros, nullptr);
    exame.fecha();
    return Abrir(caminho, misturado, a, motivo);
}

std::unique_ptr<TDecodificacaoMono> TDecodificacaoMono::Abrir(const QString &caminho,
                                                              bool misturado,
                                                              const TAbertura &abertura,
                                                              QString *motivo)
{
    const gravacao::TExame &e = abertura.exame;
    if (!e.legivel) {
        *motivo = e.motivo;
        return nullptr;
    }
    int reducao = 0;
    // Each step halves the rate, twice at most: for 48000 the candidates are 24000, then 12000,
    // each taken only if not below TaxaConferencia.
    while (reducao < 2 && e.taxa / (2 << reducao) >= TaxaConferencia)
        ++reducao;
    TMpg123::Opcoes opcoes;
    opcoes.monoReduzido = true;
    opcoes.reducao = reducao;
    opcoes.misturado = misturado;
    std::unique_ptr<TDecodificacaoMono> d(new TDecodificacaoMono(opcoes));
    d->m_reducao = reducao;
    d->m_mpg.aparar(e.aparado);
    if (!d->m_mpg.abre(caminho, TMpg123::Leitor::Bufferizado, e.remendos)) {
        *motivo = QStringLiteral("não foi possível abrir o arquivo");
        return nullptr;
    }
    // An opening made from the exam alone carries no frame places, so the decoder is then left
    // without an index.
    if (!abertura.quadros.posicoes.empty())
        d->m_mpg.usarIndiceQuadros(abertura.quadros);
    d->m_exame = e;
    return d;
}

bool TDecodificacaoMono::posicionar(std::int64_t amostra)
{
    // The exact end itself is accepted; the next ler() there returns 0.
    if (amostra < 0 || amostra > amostrasExatas())
        return false;
    if (m_mpg.posiciona(off_t(amostra)) != off_t(amostra))
        return false;
    m_posicao = amostra;
    m_fim = false;
    m_erro.clear();
    return true;
}

std::int64_t TDecodificacaoMono::ler(float *destino, std::size_t n)
{
    const std::int64_t falta = amostrasExatas() - m_posicao;
    // With 1000 samples left, a request for 4096 becomes 1000.
    n = std::size_t(std::clamp<std::int64_t>(falta, 0, std::int64_t(n)));
    if (n == 0)
        return 0;
    std::size_t feito = 0;
    // Once the decoder has ended it is not called again; samples still owed then lead to the -1
    // below.
    int r = m_fim ? MPG123_DONE : MPG123_NEW_FORMAT;
    // The first read only tells the format.
    for (int vez = 0; vez < 4 && r == MPG123_NEW_FORMAT && feito == 0; ++vez)
        r = m_mpg.ler(destino, n * sizeof(float), &feito);
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT && r != MPG123_DONE) {
        m_erro = m_mpg.erro();
        return -1;
    }
    // The end may arrive together with samples: these are returned now and the flag serves the
    // next call.
    m_fim = r == MPG123_DONE;
    const auto lidas = std::int64_t(feito / sizeof(float));
    m_posicao += lidas;
    // The decoder ending short of what was counted is no end: the audio
    // told is not there.
    if (lidas == 0) {
        m_erro = QStringLiteral("o decodificador parou em %1 de %2 amostras")
                     .arg(m_posicao)
                     .arg(amostrasExatas());
        return -1;
    }
    return lidas;
}

} // namespace conferencia
