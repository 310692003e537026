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
    static const int iniciada = mpg123_init();
    (void)iniciada;
#endif
    int err = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &err));
    if (!m_handle)
        throw std::runtime_error(std::string("libmpg123: ") + mpg123_plain_strerror(err));
    mpg123_handle *mh = get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
    mpg123_param(mh, opcoes.gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0.);
    if (opcoes.estereo16) {
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO, 0.);
        mpg123_format_none(mh);
        const long *taxas = nullptr;
        size_t nTaxas = 0;
        mpg123_rates(&taxas, &nTaxas);
        for (size_t i = 0; i < nTaxas; ++i)
            mpg123_format(mh, taxas[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
}

TMpg123::~TMpg123()
{
    // The stream must close before its file does.
    m_handle.reset();
}

bool TMpg123::abre(const QString &caminho, Leitor leitor)
{
    fecha();
    if (leitor == Leitor::Padrao)
        return mpg123_open(get(), QFile::encodeName(caminho).constData()) == MPG123_OK;
    auto arquivo = std::make_unique<TLeitorBufferizado>();
    if (!arquivo->abrir(caminho))
        return false;
    m_leitor = std::move(arquivo);
    mpg123_replace_reader_handle(get(), &TLeitorBufferizado::lerCallback,
                                 &TLeitorBufferizado::posicionarCallback, nullptr);
    return mpg123_open_handle(get(), m_leitor.get()) == MPG123_OK;
}

void TMpg123::fecha()
{
    mpg123_close(get());
    m_leitor.reset();
    m_erroPendente = 0;
    m_quadroBase = -1;
    m_pulos.clear();
}

QString TMpg123::erro() const
{
    return QString::fromUtf8(mpg123_strerror(get()));
}

bool TMpg123::temQuadroInfo() const
{
    // The encoder delay an Info frame declares tells that such a frame was read.
    long atraso = -1;
    double ignorado = 0;
    mpg123_getstate(get(), MPG123_ENC_DELAY, &atraso, &ignorado);
    return atraso >= 0;
}

off_t TMpg123::comprimentoReal()
{
    mpg123_handle *mh = get();
    if (!temQuadroInfo()) {
        const off_t aqui = mpg123_tell(mh);
        if (mpg123_scan(mh) != MPG123_OK)
            return -1;
        posiciona(aqui > 0 ? aqui : 0);
    }
    return mpg123_length(mh);
}

off_t TMpg123::posiciona(off_t amostra)
{
    m_erroPendente = 0;
    m_quadroBase = -1;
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
    if (r == MPG123_OK || r == MPG123_NEW_FORMAT)
        notaPulos(std::int64_t(mpg123_tell(get())));
    if (falhou && *feito > 0) {
        m_erroPendente = r;
        return MPG123_OK;
    }
    return r;
}

// A constant-rate stream advances its input by a known number of bytes per
// frame; more than that between two reads is damage the decoder skipped.
void TMpg123::notaPulos(std::int64_t amostra)
{
    mpg123_frameinfo2 info{};
    const std::int64_t quadro = mpg123_tellframe(get());
    const std::int64_t posicao = mpg123_framepos(get());
    if (mpg123_info2(get(), &info) != MPG123_OK || info.vbr != MPG123_CBR || info.bitrate <= 0 ||
        info.rate <= 0 || quadro < 0 || posicao < 0) {
        m_quadroBase = -1;
        return;
    }
    const int amostrasPorQuadro = info.layer == 1                        ? 384
                                  : info.layer == 2 || info.version == 0 ? 1152
                                                                         : 576;
    const double bytesPorQuadro =
        double(amostrasPorQuadro) * info.bitrate * 125.0 / double(info.rate);
    if (m_quadroBase >= 0 && quadro > m_quadroBase) {
        const double esperado = double(quadro - m_quadroBase) * bytesPorQuadro;
        const std::int64_t sobra = posicao - m_posicaoBase - std::int64_t(esperado + 0.5);
        // Padding moves a frame by one byte; a skipped frame is far more.
        if (sobra > std::int64_t(bytesPorQuadro / 2))
            m_pulos.append({amostra, sobra, double(sobra) / (info.bitrate * 125.0)});
    }
    m_quadroBase = quadro;
    m_posicaoBase = posicao;
}
