/*
 * Wraps one libmpg123 handle, from setup through opening and reading to closing. The constructor
 * fixes the flags and output format. abre() then ties the handle to a file, by default through a
 * TLeitorBufferizado that the library calls back for its bytes. ler() and posiciona() share
 * m_erroPendente, an error held back until the samples decoded before it are delivered. The handle
 * keeps a raw pointer to m_leitor, so the stream is closed before that reader is freed.
 */
#include "common/Mpg123.h"

#include "common/LeitorBufferizado.h"

#include <QFile>

#include <mpg123.h>

#include <stdexcept>

void TMpg123::Deleter::operator()(mpg123_handle *h) const noexcept
{
    mpg123_close(h);
    mpg123_delete(h);
}

TMpg123::TMpg123() : TMpg123(Opcoes{}) {}

TMpg123::TMpg123(Opcoes opcoes)
{
#if MPG123_API_VERSION < 46
    // A function-local static runs this once per process, even when several threads build their
    // first decoder together.
    static const int iniciada = mpg123_init();
    (void)iniciada;
#endif
    int err = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &err));
    if (!m_handle)
        throw std::runtime_error(std::string("libmpg123: ") + mpg123_plain_strerror(err));
    mpg123_handle *mh = get();
    // Tags are never read, and an ID3v2 header inside the stream may claim
    // up to 256 MB, which the parser would reserve.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.);
    aparar(opcoes.gapless);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0.);
    // One output form at every rate the library knows.
    const auto somente = [mh](int canais, int codificacao) {
        // Clears the accepted formats first; otherwise the library could still pick an encoding or
        // channel count the caller's buffers do not expect.
        mpg123_format_none(mh);
        const long *taxas = nullptr;
        size_t nTaxas = 0;
        mpg123_rates(&taxas, &nTaxas);
        for (size_t i = 0; i < nTaxas; ++i)
            mpg123_format(mh, taxas[i], canais, codificacao);
    };
    if (opcoes.estereo16) {
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO, 0.);
        somente(MPG123_STEREO, MPG123_ENC_SIGNED_16);
    } else if (opcoes.monoReduzido) {
        mpg123_param(mh, MPG123_ADD_FLAGS,
                     (opcoes.misturado ? MPG123_MONO_MIX : MPG123_FORCE_MONO) | MPG123_FORCE_FLOAT,
                     0.);
        // With reducao 2 a 44100 Hz file comes out at 11025 Hz.
        mpg123_param(mh, MPG123_DOWN_SAMPLE, opcoes.reducao, 0.);
        somente(MPG123_MONO, MPG123_ENC_FLOAT_32);
    }
}

// Members are destroyed in reverse order of declaration, so without this body m_leitor would go
// before m_handle.
TMpg123::~TMpg123()
{
    // The stream must close before its file does.
    m_handle.reset();
}

bool TMpg123::abre(const QString &caminho, Leitor leitor, QList<TRemendo> remendos)
{
    fecha();
    if (leitor == Leitor::Padrao)
        return mpg123_open(get(), QFile::encodeName(caminho).constData()) == MPG123_OK;
    auto arquivo = std::make_unique<TLeitorBufferizado>();
    if (!arquivo->abrir(caminho, std::move(remendos)))
        return false;
    // Kept in the member before opening, since the library already reads through this pointer
    // while it opens the stream.
    m_leitor = std::move(arquivo);
    // No cleanup callback is given: m_leitor alone owns the reader.
    mpg123_replace_reader_handle(get(), &TLeitorBufferizado::lerCallback,
                                 &TLeitorBufferizado::posicionarCallback, nullptr);
    return mpg123_open_handle(get(), m_leitor.get()) == MPG123_OK;
}

void TMpg123::aparar(bool sim)
{
    mpg123_param(get(), sim ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.);
}

void TMpg123::fecha()
{
    mpg123_close(get());
    m_leitor.reset();
    m_erroPendente = 0;
}

QString TMpg123::erro() const
{
    return QString::fromUtf8(mpg123_strerror(get()));
}

bool TMpg123::temQuadroInfo() const
{
    // The encoder delay an Info frame declares tells that such a frame was read.
    return atrasoDoEncoder() >= 0;
}

long TMpg123::atrasoDoEncoder() const
{
    long atraso = -1;
    double ignorado = 0;
    // When the call fails, atraso keeps its -1, which temQuadroInfo() takes as no such frame.
    mpg123_getstate(get(), MPG123_ENC_DELAY, &atraso, &ignorado);
    return atraso;
}

long TMpg123::enchimentoDoEncoder() const
{
    long enchimento = -1;
    double ignorado = 0;
    mpg123_getstate(get(), MPG123_ENC_PADDING, &enchimento, &ignorado);
    return enchimento;
}

TMpg123::TIndiceQuadros TMpg123::indiceQuadros() const
{
    TIndiceQuadros r;
    off_t *posicoes = nullptr;
    off_t passo = 0;
    size_t n = 0;
    if (mpg123_index(get(), &posicoes, &passo, &n) == MPG123_OK && posicoes && passo > 0) {
        r.passo = passo;
        // Copied because the array belongs to the handle.
        r.posicoes.assign(posicoes, posicoes + n);
    }
    return r;
}

bool TMpg123::usarIndiceQuadros(const TIndiceQuadros &indice)
{
    if (indice.passo <= 0 || indice.posicoes.empty())
        return false;
    std::vector<off_t> posicoes(indice.posicoes.begin(), indice.posicoes.end());
    return mpg123_set_index(get(), posicoes.data(), off_t(indice.passo), posicoes.size()) ==
           MPG123_OK;
}

off_t TMpg123::posiciona(off_t amostra)
{
    // A held error belongs to the old position and must not surface after the seek.
    m_erroPendente = 0;
    return mpg123_seek(get(), amostra, SEEK_SET);
}

int TMpg123::ler(void *destino, std::size_t bytes, std::size_t *feito)
{
    *feito = 0;
    if (m_erroPendente != 0) {
        const int erro = m_erroPendente;
        m_erroPendente = 0;
        return erro;
    }
    const int r = mpg123_read(get(), destino, bytes, feito);
    const bool falhou = r != MPG123_OK && r != MPG123_NEW_FORMAT && r != MPG123_DONE;
    // If 4096 bytes are asked for and decoding fails after 1152, this call gives MPG123_OK with
    // *feito 1152; the next gives the error with *feito 0 and reads nothing. MPG123_DONE and
    // MPG123_NEW_FORMAT pass straight through, so *feito counts with them too.
    if (falhou && *feito > 0) {
        m_erroPendente = r;
        return MPG123_OK;
    }
    return r;
}
