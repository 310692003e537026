#include "escuta/IndiceImpressoes.h"

#include "common/ArquivoSaida.h"
#include "common/ResumoSha256.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace escuta {

namespace {

constexpr char Assinatura[8] = {'Z', 'V', 'I', 'M', 'P', '0', '0', '1'};
constexpr int TamanhoResumo = 32; // SHA-256 of everything before it
// More marks than this per byte of the recording is no fingerprint of ours
// (about 40 marks a second from 3 KB a second at 24 kbit/s).
constexpr qint64 MarcasPorByteMaximo = 1;
constexpr qint64 CaminhoMaximo = 16 * 1024;

struct TIdentidade
{
    qint64 tamanho = 0;
    qint64 modificado = 0; // ns since the epoch
};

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

QString chave(const QString &gravacao)
{
    return QFileInfo(gravacao).absoluteFilePath();
}

template <typename T> void poe(QByteArray &b, const T &v)
{
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
}

class TLeitura
{
public:
    explicit TLeitura(const QByteArray &b) : m_b(b) {}
    template <typename T> bool tira(T &v)
    {
        if (m_pos + qsizetype(sizeof v) > m_b.size())
            return false;
        std::memcpy(&v, m_b.constData() + m_pos, sizeof v);
        m_pos += qsizetype(sizeof v);
        return true;
    }
    qsizetype pos() const { return m_pos; }
    void pula(qsizetype n) { m_pos += n; }

private:
    const QByteArray &m_b;
    qsizetype m_pos = 0;
};

// The whole file, read without following a link or waiting on a FIFO, when
// it is a regular file of at most `maximo` bytes.
std::optional<QByteArray> lerArquivo(const QString &caminho, qint64 maximo)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maximo)
        return std::nullopt;
    QByteArray b = f.readAll();
    if (b.size() != st.st_size)
        return std::nullopt;
    return b;
}

} // namespace

TIndiceImpressoes::TIndiceImpressoes(QString pasta) : m_pasta(std::move(pasta))
{
    QDir().mkpath(m_pasta);
}

QString TIndiceImpressoes::PastaEm(const QString &pastaTemp)
{
    return QDir(pastaTemp).filePath(QStringLiteral("ZeltaVedirudZevevurez.impressoes"));
}

QString TIndiceImpressoes::arquivoDe(const QString &gravacao) const
{
    const QByteArray resumo =
        QCryptographicHash::hash(chave(gravacao).toUtf8(), QCryptographicHash::Sha256);
    return QDir(m_pasta).filePath(QString::fromLatin1(resumo.toHex().left(40)) +
                                  QStringLiteral(".imp"));
}

std::optional<TImpressaoGravacao> TIndiceImpressoes::carregar(const QString &gravacao) const
{
    const auto id = identidade(gravacao);
    if (!id)
        return std::nullopt;
    const qint64 maximo = 4096 + CaminhoMaximo + id->tamanho * MarcasPorByteMaximo * 8;
    const auto dados = lerArquivo(arquivoDe(gravacao), maximo);
    if (!dados || dados->size() < qsizetype(sizeof Assinatura) + TamanhoResumo)
        return std::nullopt;
    const qsizetype corpo = dados->size() - TamanhoResumo;
    if (TResumoSha256::De(QByteArrayView(*dados).first(corpo)) != dados->sliced(corpo))
        return std::nullopt;

    TLeitura l(*dados);
    char assinatura[sizeof Assinatura];
    TIdentidade guardada;
    quint32 tamanhoCaminho = 0;
    if (!l.tira(assinatura) || std::memcmp(assinatura, Assinatura, sizeof Assinatura) != 0 ||
        !l.tira(guardada.tamanho) || !l.tira(guardada.modificado) || !l.tira(tamanhoCaminho) ||
        tamanhoCaminho > CaminhoMaximo || l.pos() + qsizetype(tamanhoCaminho) > corpo)
        return std::nullopt;
    const QString caminho =
        QString::fromUtf8(dados->constData() + l.pos(), qsizetype(tamanhoCaminho));
    l.pula(qsizetype(tamanhoCaminho));
    if (caminho != chave(gravacao) || guardada.tamanho != id->tamanho ||
        guardada.modificado != id->modificado)
        return std::nullopt;
    TImpressaoGravacao g;
    quint64 n = 0;
    if (!l.tira(g.segundos) || !l.tira(n) || !(g.segundos >= 0) ||
        n > quint64(id->tamanho * MarcasPorByteMaximo) ||
        l.pos() + qsizetype(n * sizeof(TMarca)) != corpo)
        return std::nullopt;
    g.marcas.resize(std::size_t(n));
    std::memcpy(static_cast<void *>(g.marcas.data()), dados->constData() + l.pos(),
                n * sizeof(TMarca));
    if (!std::is_sorted(g.marcas.begin(), g.marcas.end()))
        return std::nullopt;
    return g;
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
    r.construida = true;

    QByteArray b;
    const QByteArray caminho = chave(gravacao).toUtf8();
    b.append(Assinatura, sizeof Assinatura);
    poe(b, id->tamanho);
    poe(b, id->modificado);
    poe(b, quint32(caminho.size()));
    b.append(caminho);
    poe(b, r.impressao->segundos);
    poe(b, quint64(r.impressao->marcas.size()));
    b.append(reinterpret_cast<const char *>(r.impressao->marcas.data()),
             qsizetype(r.impressao->marcas.size() * sizeof(TMarca)));
    b.append(TResumoSha256::De(b));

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

} // namespace escuta
