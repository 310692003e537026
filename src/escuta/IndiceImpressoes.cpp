/*
 * Stores and reads back one index file per recording. obter is the one writer: it tries carregar
 * first, and on a miss makes the fingerprint, lays out the whole entry in memory and writes it
 * out. The readers all pass through lerCabeca, which ties the entry to the recording as it is now
 * and works out where each part lies; each then checks the part it reads by digest. Nothing but
 * the folder is kept between calls, so the files themselves are the shared state, and the writing
 * and reading sides must agree on order and widths byte for byte.
 */
#include "escuta/IndiceImpressoes.h"

#include "common/ArquivoSaida.h"
#include "common/ResumoSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace escuta {

namespace {

// The file: a head (the key, the counts, a digest of each block of the
// envelope, what opening the recording found) and its digest; the marks and their digest; the
// envelope. The search reads the head and the marks; the measure the head and the blocks of
// envelope it needs, each checked on its own.
constexpr char Assinatura[8] = {'Z', 'V', 'I', 'M', 'P', '0', '0', '3'};
constexpr int TamanhoResumo = 32;        // SHA-256
constexpr qint64 QuadrosPorBloco = 1024; // 16 KB of envelope, 12 s of air
// More marks than this per byte of the recording is no fingerprint of ours
// (about 70 marks a second from 3 KB a second at 24 kbit/s).
constexpr qint64 MarcasPorByteMaximo = 1;
// Nor more envelope frames than one per this many bytes (8 kbit/s gives 11.6).
constexpr qint64 BytesPorQuadroMinimo = 8;
// This and AberturaMaxima bound lengths that are read from the file before its digest is checked,
// so that a damaged length cannot ask for a huge read.
constexpr qint64 CaminhoMaximo = 16 * 1024;
// 28 bytes, with the recording's size at 8, its time at 16 and the path's length at 24; lerCabeca
// reads by these offsets.
constexpr qint64 TamanhoFixo = 8 + 8 + 8 + 4; // the signature, the key's size, time, path's length
constexpr qint64 TamanhoContas = 8 + 8 + 8 + 4; // seconds, marks, frames, the opening's bytes
constexpr qint64 AberturaMaxima = 4 * 1024 * 1024;

// The part of the key that changes with the recording's content; an entry stands only while both
// values are equal to those on disk.
struct TIdentidade
{
    qint64 tamanho = 0;
    qint64 modificado = 0; // ns since the epoch
};

// Follows links, so a linked recording is known by its target's size and time. A folder, a device
// or a missing file gives nullopt.
std::optional<TIdentidade> identidade(const QString &caminho)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TIdentidade{qint64(st.st_size),
                       qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The absolute path makes a relative and a full spelling share one entry. Links are not resolved,
// so a recording reached through a link has an entry of its own.
QString chave(const QString &gravacao)
{
    return QFileInfo(gravacao).absoluteFilePath();
}

// Appends the value as it lies in memory, in this machine's byte order. Its width is that of the
// argument's type, hence the casts to fixed-size types at the calls.
template <typename T> void poe(QByteArray &b, const T &v)
{
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
}

// Copies instead of casting the pointer, since `pos` need not be aligned for T. The bounds are the
// caller's to check.
template <typename T> T tira(const QByteArray &b, qsizetype pos)
{
    T v;
    std::memcpy(&v, b.constData() + pos, sizeof v);
    return v;
}

// Rounds up, the last block being possibly short: 0 frames give 0 blocks, 1024 give 1 and 1025
// give 2.
qint64 blocosDe(quint64 quadros)
{
    return qint64((quadros + QuadrosPorBloco - 1) / QuadrosPorBloco);
}

// What opening the recording found, as the head keeps it.
QByteArray gravarAbertura(const conferencia::TAbertura &a)
{
    // lerAbertura reads these fields in the same order and widths. A change here needs a new
    // Assinatura too: older entries would still pass their digests and be read with the wrong
    // layout.
    QByteArray b;
    const gravacao::TExame &e = a.exame;
    poe(b, qint32(e.taxa));
    poe(b, qint32(e.modo));
    poe(b, qint32(e.layer));
    poe(b, qint32(e.bitRate));
    poe(b, qint64(e.amostras));
    poe(b, qint64(e.atrasoDoEncoder));
    poe(b, quint8(e.vbr));
    poe(b, quint8(e.truncado));
    poe(b, quint8(e.percorrido));
    poe(b, quint8(e.aparado));
    poe(b, quint32(e.danos.size()));
    for (const TPuloDecodificacao &d : e.danos) {
        poe(b, qint64(d.amostra));
        poe(b, qint64(d.amostras));
        poe(b, qint64(d.byte));
        poe(b, qint64(d.bytes));
        poe(b, d.segundos);
        poe(b, quint8(d.exato));
    }
    poe(b, quint32(e.remendos.size()));
    for (const TRemendo &r : e.remendos) {
        poe(b, qint64(r.inicio));
        poe(b, qint64(r.fim));
        poe(b, qint64(r.vezes));
        poe(b, quint32(r.bytes.size()));
        b.append(r.bytes);
    }
    poe(b, qint64(a.quadros.passo));
    poe(b, quint32(a.quadros.posicoes.size()));
    for (const std::int64_t p : a.quadros.posicoes)
        poe(b, qint64(p));
    return b;
}

// Reads what gravarAbertura wrote, every byte of it, or fails.
class TLeituraBytes
{
public:
    // A failure sticks: once a read goes past the end, it and the later ones give zero or empty
    // values and move nothing. A caller can thus read many fields in a row and ask inteiro() once
    // at the end.
    explicit TLeituraBytes(QByteArrayView b) : m_b(b) {}
    template <typename T> T tira()
    {
        T v{};
        if (!m_ok || m_pos + qsizetype(sizeof v) > m_b.size()) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_b.data() + m_pos, sizeof v);
        m_pos += qsizetype(sizeof v);
        return v;
    }
    QByteArray bytes(quint32 n)
    {
        if (!m_ok || qsizetype(n) > m_b.size() - m_pos) {
            m_ok = false;
            return {};
        }
        QByteArray r(m_b.data() + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return r;
    }
    // Whether `n` items of at least `tamanho` bytes each can follow.
    bool cabem(quint32 n, qsizetype tamanho) const
    {
        // Divides rather than multiplies, so a huge count cannot overflow: with 100 bytes left and
        // items of 41, two fit and three do not.
        return m_ok && qsizetype(n) <= (m_b.size() - m_pos) / tamanho;
    }
    bool inteiro() const { return m_ok && m_pos == m_b.size(); }

private:
    QByteArrayView m_b;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// The digest shows only that the bytes are those once written, so the values are checked here as
// well before they are used to open the recording.
std::optional<conferencia::TAbertura> lerAbertura(QByteArrayView b, qint64 tamanhoGravacao)
{
    TLeituraBytes l(b);
    conferencia::TAbertura a;
    gravacao::TExame &e = a.exame;
    e.aberto = e.legivel = true;
    e.taxa = l.tira<qint32>();
    e.modo = l.tira<qint32>();
    e.layer = l.tira<qint32>();
    e.bitRate = l.tira<qint32>();
    e.amostras = l.tira<qint64>();
    e.atrasoDoEncoder = l.tira<qint64>();
    e.vbr = l.tira<quint8>() != 0;
    e.truncado = l.tira<quint8>() != 0;
    e.percorrido = l.tira<quint8>() != 0;
    e.aparado = l.tira<quint8>() != 0;
    const auto danos = l.tira<quint32>();
    // 41 bytes is one item as written: four 64-bit integers, a double and a flag byte. Checking
    // before the loop keeps a bad count from growing the list without data behind it.
    if (!l.cabem(danos, 41))
        return std::nullopt;
    for (quint32 k = 0; k < danos; ++k) {
        TPuloDecodificacao d;
        d.amostra = l.tira<qint64>();
        d.amostras = l.tira<qint64>();
        d.byte = l.tira<qint64>();
        d.bytes = l.tira<qint64>();
        d.segundos = l.tira<double>();
        d.exato = l.tira<quint8>() != 0;
        e.danos.append(d);
    }
    const auto remendos = l.tira<quint32>();
    // 28 bytes is the least a patch takes, three 64-bit integers and a 32-bit length, with no
    // bytes after it.
    if (!l.cabem(remendos, 28))
        return std::nullopt;
    for (quint32 k = 0; k < remendos; ++k) {
        TRemendo r;
        r.inicio = off_t(l.tira<qint64>());
        r.fim = off_t(l.tira<qint64>());
        r.vezes = l.tira<qint64>();
        r.bytes = l.bytes(l.tira<quint32>());
        e.remendos.append(r);
    }
    a.quadros.passo = l.tira<qint64>();
    const auto posicoes = l.tira<quint32>();
    if (!l.cabem(posicoes, 8))
        return std::nullopt;
    for (quint32 k = 0; k < posicoes; ++k)
        a.quadros.posicoes.push_back(l.tira<qint64>());
    if (!l.inteiro() || e.taxa <= 0 || e.amostras < 0 || a.quadros.passo <= 0)
        return std::nullopt;
    // What this program writes: patches in order inside the file, each a
    // frame or so of silence a bounded number of times, and frames inside the
    // stream the decoder then reads.
    qint64 fluxo = tamanhoGravacao;
    // End of the previous patch: the next may start right there but not before, so patches never
    // overlap.
    off_t depois = 0;
    for (const TRemendo &r : e.remendos) {
        if (r.inicio < depois || r.fim < r.inicio || r.fim > tamanhoGravacao || r.vezes < 1 ||
            r.vezes > tamanhoGravacao || r.bytes.size() > 64 * 1024)
            return std::nullopt;
        // Each patch swaps a stretch of the file for its repeated bytes: in a file of 1000,
        // replacing 100 to 200 by 50 bytes three times gives a stream of 1050.
        fluxo += qint64(r.bytes.size()) * r.vezes - (r.fim - r.inicio);
        if (fluxo > 64 * (tamanhoGravacao + 1024 * 1024))
            return std::nullopt;
        depois = r.fim;
    }
    // Positions are places in the patched stream, so the limit is `fluxo` and not the file's size.
    const bool dentro = std::all_of(a.quadros.posicoes.begin(), a.quadros.posicoes.end(),
                                    [&](std::int64_t p) { return p >= 0 && p <= fluxo; });
    const bool danosCertos =
        std::all_of(e.danos.begin(), e.danos.end(), [](const TPuloDecodificacao &d) {
            return d.amostra >= 0 && d.amostras >= 0 && d.byte >= 0 && d.bytes >= 0;
        });
    if (!dentro || !danosCertos)
        return std::nullopt;
    return a;
}

// An entry's file opened without following a link or waiting on a FIFO,
// read by pieces at given places.
class TArquivoEntrada
{
public:
    // The size comes from the open descriptor, not from the name, so an entry renamed over this
    // one meanwhile does not mix with it: later reads still go to the file that was measured.
    explicit TArquivoEntrada(const QString &caminho)
        : m_fd(::open(QFile::encodeName(caminho).constData(),
                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
    {
        struct stat st
        {
        };
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
            m_tamanho = st.st_size;
    }
    ~TArquivoEntrada()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TArquivoEntrada(const TArquivoEntrada &) = delete;
    TArquivoEntrada &operator=(const TArquivoEntrada &) = delete;

    qint64 tamanho() const { return m_tamanho; } // -1: not a regular file
    // `n` bytes at `pos`, all of them, or nullopt.
    std::optional<QByteArray> ler(qint64 pos, qint64 n) const
    {
        if (m_tamanho < 0 || pos < 0 || n < 0 || pos + n > m_tamanho)
            return std::nullopt;
        QByteArray b(qsizetype(n), Qt::Uninitialized);
        qint64 lidos = 0;
        while (lidos < n) {
            const ssize_t r = ::pread(m_fd, b.data() + lidos, size_t(n - lidos), pos + lidos);
            if (r < 0 && errno == EINTR)
                continue;
            // Zero means the file ended early, cut after it was measured; a short piece is refused
            // like an error.
            if (r <= 0)
                return std::nullopt;
            lidos += r;
        }
        return b;
    }

private:
    int m_fd = -1;
    qint64 m_tamanho = -1;
};

// What the head tells, once its digest, the key and the sizes agree.
struct TCabeca
{
    qint64 tamanhoGravacao = 0; // the recording's size, as keyed
    double segundos = 0;
    quint64 marcas = 0;
    quint64 quadros = 0;
    QByteArray resumosBlocos;
    QByteArray abertura;
    qint64 inicioMarcas = 0;
    qint64 inicioEnvelope = 0;
};

// Reads in steps, as each length is needed to find the next part: the fixed part, the counts after
// the path, then the whole head for its digest. What is taken before the digest agrees is only
// bounded, and is used for nothing but sizes.
std::optional<TCabeca> lerCabeca(const TArquivoEntrada &arquivo, const QString &gravacao)
{
    const auto id = identidade(gravacao);
    if (!id)
        return std::nullopt;
    const auto fixo = arquivo.ler(0, TamanhoFixo);
    if (!fixo || std::memcmp(fixo->constData(), Assinatura, sizeof Assinatura) != 0)
        return std::nullopt;
    const auto tamanhoCaminho = qint64(tira<quint32>(*fixo, 24));
    if (tamanhoCaminho > CaminhoMaximo)
        return std::nullopt;
    const auto contas = arquivo.ler(TamanhoFixo + tamanhoCaminho, TamanhoContas);
    if (!contas)
        return std::nullopt;
    TCabeca c;
    c.tamanhoGravacao = id->tamanho;
    c.segundos = tira<double>(*contas, 0);
    c.marcas = tira<quint64>(*contas, 8);
    c.quadros = tira<quint64>(*contas, 16);
    const auto tamanhoAbertura = qint64(tira<quint32>(*contas, 24));
    // These limits also keep the offset sums below from overflowing. The seconds are tested in the
    // negative so that a NaN is refused too.
    if (tamanhoAbertura > AberturaMaxima || c.marcas > quint64(id->tamanho * MarcasPorByteMaximo) ||
        c.quadros > quint64(id->tamanho / BytesPorQuadroMinimo + QuadrosPorBloco) ||
        !(c.segundos >= 0))
        return std::nullopt;
    const qint64 inicioResumos = TamanhoFixo + tamanhoCaminho + TamanhoContas;
    // With a path of 50 bytes, 2000 frames (2 blocks) and an opening of 100 bytes, the digests
    // start at 106, the head ends at 270 and the marks start at 302; 10 marks of 8 bytes put the
    // envelope at 414.
    const qint64 fimCabeca = inicioResumos + blocosDe(c.quadros) * TamanhoResumo + tamanhoAbertura;
    c.inicioMarcas = fimCabeca + TamanhoResumo;
    c.inicioEnvelope = c.inicioMarcas + qint64(c.marcas * sizeof(TMarca)) + TamanhoResumo;
    // The size must match exactly, so a cut or lengthened entry fails before its head is read
    // whole.
    if (arquivo.tamanho() != c.inicioEnvelope + qint64(c.quadros) * conferencia::BandasEnvelope)
        return std::nullopt;
    const auto cabeca = arquivo.ler(0, fimCabeca + TamanhoResumo);
    if (!cabeca ||
        TResumoSha256::De(QByteArrayView(*cabeca).first(fimCabeca)) != cabeca->sliced(fimCabeca))
        return std::nullopt;
    const QString caminho =
        QString::fromUtf8(cabeca->constData() + TamanhoFixo, qsizetype(tamanhoCaminho));
    // The stored path is compared because the file's name holds only part of a digest; size and
    // time tell whether the recording changed since.
    if (caminho != chave(gravacao) || tira<qint64>(*cabeca, 8) != id->tamanho ||
        tira<qint64>(*cabeca, 16) != id->modificado)
        return std::nullopt;
    c.resumosBlocos = cabeca->sliced(inicioResumos, blocosDe(c.quadros) * TamanhoResumo);
    c.abertura =
        cabeca->sliced(inicioResumos + blocosDe(c.quadros) * TamanhoResumo, tamanhoAbertura);
    return c;
}

} // namespace

// A folder that cannot be made is not reported: reads then find no entry, and obter makes each
// fingerprint anew.
TIndiceImpressoes::TIndiceImpressoes(QString pasta) : m_pasta(std::move(pasta))
{
    QDir().mkpath(m_pasta);
}

QString TIndiceImpressoes::PastaEm(const QString &pastaTemp)
{
    return QDir(pastaTemp).filePath(QStringLiteral("ZeltaVedirudZevevurez.impressoes"));
}

// Hashing the path gives a name of fixed length with no separators, whatever the path holds. It
// keeps 40 hex digits, 20 of the digest's 32 bytes.
QString TIndiceImpressoes::arquivoDe(const QString &gravacao) const
{
    const QByteArray resumo = TResumoSha256::De(chave(gravacao).toUtf8());
    return QDir(m_pasta).filePath(QString::fromLatin1(resumo.toHex().left(40)) +
                                  QStringLiteral(".imp"));
}

// Fills only the marks and the length. The envelope is neither read nor checked here, so an entry
// with a damaged envelope still loads.
std::optional<TImpressaoGravacao> TIndiceImpressoes::carregar(const QString &gravacao) const
{
    const TArquivoEntrada arquivo(arquivoDe(gravacao));
    const auto cabeca = lerCabeca(arquivo, gravacao);
    if (!cabeca)
        return std::nullopt;
    const auto bytes = qint64(cabeca->marcas * sizeof(TMarca));
    const auto marcas = arquivo.ler(cabeca->inicioMarcas, bytes + TamanhoResumo);
    if (!marcas || TResumoSha256::De(QByteArrayView(*marcas).first(bytes)) != marcas->sliced(bytes))
        return std::nullopt;
    TImpressaoGravacao g;
    g.segundos = cabeca->segundos;
    g.marcas.resize(std::size_t(cabeca->marcas));
    if (bytes > 0) // silence has no marks
        std::memcpy(static_cast<void *>(g.marcas.data()), marcas->constData(), std::size_t(bytes));
    if (!std::is_sorted(g.marcas.begin(), g.marcas.end()))
        return std::nullopt;
    return g;
}

// Needs no digest of its own, as the opening lies in the head that lerCabeca has checked.
std::optional<conferencia::TAbertura> TIndiceImpressoes::abertura(const QString &gravacao) const
{
    const TArquivoEntrada arquivo(arquivoDe(gravacao));
    const auto cabeca = lerCabeca(arquivo, gravacao);
    if (!cabeca || cabeca->abertura.isEmpty())
        return std::nullopt;
    return lerAbertura(cabeca->abertura, cabeca->tamanhoGravacao);
}

std::optional<conferencia::TTrechoEnvelope>
TIndiceImpressoes::envelope(const QString &gravacao, std::int64_t de, std::int64_t ate) const
{
    const QString entrada = arquivoDe(gravacao);
    const TArquivoEntrada arquivo(entrada);
    const auto cabeca = lerCabeca(arquivo, gravacao);
    if (!cabeca)
        return std::nullopt;
    conferencia::TTrechoEnvelope r;
    r.quadros = std::int64_t(cabeca->quadros);
    // `ate` is clamped from `de` up, so a reversed range becomes empty; an empty one returns just
    // the frame count.
    de = std::clamp<std::int64_t>(de, 0, r.quadros);
    ate = std::clamp<std::int64_t>(ate, de, r.quadros);
    if (de == ate)
        return r;
    constexpr qint64 bytesQuadro = conferencia::BandasEnvelope;
    const qint64 primeiro = de / QuadrosPorBloco, ultimo = (ate - 1) / QuadrosPorBloco;
    // Digests cover whole blocks, so the read widens to them: frames 1000 to 1100 of 5000 read 0
    // to 2048, check two blocks and then copy out only the 100 asked for.
    const qint64 inicio = primeiro * QuadrosPorBloco;
    const qint64 fim = std::min<qint64>((ultimo + 1) * QuadrosPorBloco, r.quadros);
    const auto blocos =
        arquivo.ler(cabeca->inicioEnvelope + inicio * bytesQuadro, (fim - inicio) * bytesQuadro);
    bool certos = bool(blocos);
    for (qint64 b = primeiro; certos && b <= ultimo; ++b) {
        const qint64 de = (b - primeiro) * QuadrosPorBloco * bytesQuadro;
        const qint64 n = std::min<qint64>(QuadrosPorBloco, r.quadros - b * QuadrosPorBloco);
        certos = TResumoSha256::De(QByteArrayView(*blocos).sliced(de, n * bytesQuadro)) ==
                 QByteArrayView(cabeca->resumosBlocos).sliced(b * TamanhoResumo, TamanhoResumo);
    }
    // Removal is what gets the envelope made again: carregar does not look at it, so obter would
    // go on accepting this entry.
    if (!certos) {
        // Not what this program wrote: gone, so that the next run makes it again.
        QFile::remove(entrada);
        return std::nullopt;
    }
    const auto *q = reinterpret_cast<const std::int8_t *>(blocos->constData());
    r.valores.assign(q + (de - inicio) * bytesQuadro, q + (ate - inicio) * bytesQuadro);
    return r;
}

TIndiceImpressoes::TObtida TIndiceImpressoes::obter(const QString &gravacao) const
{
    TObtida r;
    r.impressao = carregar(gravacao);
    if (r.impressao)
        return r;
    // The key is taken before reading: a recording changed meanwhile is
    // found changed at the next run.
    const auto id = identidade(gravacao);
    if (!id) {
        r.motivo = QStringLiteral("não é um arquivo comum");
        return r;
    }
    r.impressao = ImpressaoDaGravacao(gravacao, &r.motivo);
    if (!r.impressao)
        return r;
    // Set even when the entry cannot be written below.
    r.construida = true;

    const QByteArray caminho = chave(gravacao).toUtf8();
    const conferencia::TQuadrosEnvelope &env = r.impressao->envelope;
    const quint64 quadros = conferencia::QuadrosEm(env);
    QByteArray b;
    b.append(Assinatura, sizeof Assinatura);
    poe(b, id->tamanho);
    poe(b, id->modificado);
    poe(b, quint32(caminho.size()));
    b.append(caminho);
    poe(b, r.impressao->segundos);
    poe(b, quint64(r.impressao->marcas.size()));
    poe(b, quadros);
    const QByteArray abertura =
        r.impressao->abertura ? gravarAbertura(*r.impressao->abertura) : QByteArray();
    poe(b, quint32(abertura.size()));
    const auto *bytesEnvelope = reinterpret_cast<const char *>(env.data());
    for (qint64 k = 0; k < blocosDe(quadros); ++k) {
        const qint64 de = k * QuadrosPorBloco * conferencia::BandasEnvelope;
        b.append(TResumoSha256::De(QByteArrayView(
            bytesEnvelope + de, std::min<qint64>(QuadrosPorBloco * conferencia::BandasEnvelope,
                                                 qint64(env.size()) - de))));
    }
    b.append(abertura);
    // Covers all that is in `b` so far, block digests included, so the checked head vouches for
    // each envelope block.
    b.append(TResumoSha256::De(b));
    const QByteArrayView marcas(reinterpret_cast<const char *>(r.impressao->marcas.data()),
                                qsizetype(r.impressao->marcas.size() * sizeof(TMarca)));
    b.append(marcas);
    b.append(TResumoSha256::De(marcas));
    b.append(bytesEnvelope, qsizetype(env.size()));
    // The caller gets the marks; the envelope is read back by pieces.
    r.impressao->envelope = {};
    // Both are dropped only now that `b` holds their bytes, as `env` and `bytesEnvelope` refer to
    // the envelope. The result then has the same parts filled as one from carregar.
    r.impressao->abertura.reset();

    // Kept when it can be: a full disk or a read-only folder costs only speed.
    TArquivoSaida saida(arquivoDe(gravacao));
    QFile f;
    QString motivo;
    if (saida.Criar(f, &motivo) && f.write(b) == b.size() && f.flush()) {
        f.close();
        saida.Concluir(&motivo);
    }
    return r;
}

conferencia::TCacheAr::TIndiceAr IndiceAr(const TIndiceImpressoes &indice)
{
    conferencia::TCacheAr::TIndiceAr r;
    r.envelope = [&indice](const QString &caminho, std::int64_t de, std::int64_t ate) {
        return indice.envelope(caminho, de, ate);
    };
    r.abertura = [&indice](const QString &caminho) { return indice.abertura(caminho); };
    return r;
}

} // namespace escuta
