// The fingerprints' index on disk: made once and read back, made again when
// its recording changes, and never trusted when its file is not exactly what
// the program wrote.
#include "escuta/IndiceImpressoes.h"
#include "conferencia/AudioConferencia.h"
#include "conferencia/DecodificacaoMono.h"
#include "support/ArProcessado.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace escuta;

class Gravacoes
{
public:
    Gravacoes()
    {
        ArProcessado ar(dir.path());
        const auto spot = ar.spot("Auto Peças Veloz, tudo para o seu carro.", 523);
        nomes = ar.gravaAr(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC), 4, 2,
                           {{spot, 30.0, 0.5}, {spot, 150.0, 0.5}});
        pasta = ar.pastaGravacoes();
    }
    QString caminho(int i) const { return QDir(pasta).filePath(nomes[i]); }

    QTemporaryDir dir;
    QStringList nomes;
    QString pasta;
};

std::unique_ptr<Gravacoes> gravacoes;

class IndiceImpressoes : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gravacoes = std::make_unique<Gravacoes>(); }
    static void TearDownTestSuite() { gravacoes.reset(); }

    // A copy of a recording of its own, so that changing it touches no other case.
    QString copia(int i)
    {
        const QString destino = QDir(trabalho.path()).filePath(gravacoes->nomes[i]);
        EXPECT_TRUE(QFile::copy(gravacoes->caminho(i), destino));
        return destino;
    }

    QTemporaryDir trabalho;
    TIndiceImpressoes indice{QDir(trabalho.path()).filePath("indice")};
};

TEST_F(IndiceImpressoes, MadeOnceThenReadBack)
{
    const QString g = copia(0);
    const TIndiceImpressoes::TObtida primeira = indice.obter(g);
    ASSERT_TRUE(primeira.impressao) << primeira.motivo.toStdString();
    EXPECT_TRUE(primeira.construida);
    EXPECT_FALSE(primeira.impressao->marcas.empty());
    const TIndiceImpressoes::TObtida segunda = indice.obter(g);
    ASSERT_TRUE(segunda.impressao);
    EXPECT_FALSE(segunda.construida);
    EXPECT_EQ(segunda.impressao->marcas, primeira.impressao->marcas);
    EXPECT_EQ(segunda.impressao->segundos, primeira.impressao->segundos);
    // Nothing else is left in the folder: no temporary file.
    EXPECT_EQ(QDir(indice.pasta()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

struct Mudanca
{
    const char *nome;
    std::function<void(const QString &gravacao, const QString &outra)> fazer;
};

void poeHorario(const QString &caminho, time_t segundos)
{
    const timespec t[2] = {{segundos, 0}, {segundos, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(caminho).constData(), t, 0), 0);
}

// Each change of the recording makes its fingerprint again.
const Mudanca Mudancas[] = {
    {"OutraHoraDeModificacao",
     [](const QString &g, const QString &) { poeHorario(g, 1700000000); }},
    {"CortadaNoFim",
     [](const QString &g, const QString &) {
         QFile f(g);
         ASSERT_TRUE(f.resize(f.size() - 50000));
     }},
    {"TrocadaPorOutraComAMesmaHora",
     [](const QString &g, const QString &outra) {
         struct stat st
         {
         };
         ASSERT_EQ(::stat(QFile::encodeName(g).constData(), &st), 0);
         ASSERT_TRUE(QFile::remove(g));
         ASSERT_TRUE(QFile::copy(outra, g));
         QFile(g).resize(QFile(g).size() - 417); // one frame fewer: its size tells them apart
         poeHorario(g, st.st_mtim.tv_sec);
     }},
};

class MudancaGravacao : public IndiceImpressoes, public ::testing::WithParamInterface<Mudanca>
{
};

TEST_P(MudancaGravacao, TheFingerprintIsMadeAgain)
{
    const QString g = copia(0);
    const QString outra = copia(1);
    ASSERT_TRUE(indice.obter(g).construida);
    GetParam().fazer(g, outra);
    const TIndiceImpressoes::TObtida o = indice.obter(g);
    ASSERT_TRUE(o.impressao) << o.motivo.toStdString();
    EXPECT_TRUE(o.construida);
    EXPECT_FALSE(indice.obter(g).construida);
}

INSTANTIATE_TEST_SUITE_P(Mudancas, MudancaGravacao, ::testing::ValuesIn(Mudancas),
                         [](const auto &info) { return std::string(info.param.nome); });

// Each damage of the index's file: it is made again, never read.
struct Dano
{
    const char *nome;
    std::function<void(QByteArray &arquivo, const QByteArray &deOutra)> fazer;
};

// Where an entry's parts lie: its head (the key, the counts, the envelope's
// block digests, what opening the recording found) and digest, its marks and
// digest, its envelope.
struct Partes
{
    qsizetype fimCabeca = 0, inicioMarcas = 0, fimMarcas = 0, inicioEnvelope = 0;
};

Partes partesDe(const QByteArray &a)
{
    quint32 caminho = 0, abertura = 0;
    quint64 marcas = 0, quadros = 0;
    std::memcpy(&caminho, a.constData() + 24, 4);
    std::memcpy(&marcas, a.constData() + 28 + caminho + 8, 8);
    std::memcpy(&quadros, a.constData() + 28 + caminho + 16, 8);
    std::memcpy(&abertura, a.constData() + 28 + caminho + 24, 4);
    Partes p;
    p.fimCabeca = 28 + qsizetype(caminho) + 28 + qsizetype((quadros + 1023) / 1024) * 32 +
                  qsizetype(abertura);
    p.inicioMarcas = p.fimCabeca + 32;
    p.fimMarcas = p.inicioMarcas + qsizetype(marcas) * 8;
    p.inicioEnvelope = p.fimMarcas + 32;
    return p;
}

// The digest after [de, ate) made right for what it now follows.
void redigerir(QByteArray &a, qsizetype de, qsizetype ate)
{
    a.replace(ate, 32, QCryptographicHash::hash(a.mid(de, ate - de), QCryptographicHash::Sha256));
}

const Dano Danos[] = {
    {"UmByteTrocadoNaCabeca",
     [](QByteArray &a, const QByteArray &) { a[partesDe(a).fimCabeca - 40] ^= 0x40; }},
    {"UmByteTrocadoNasMarcas",
     [](QByteArray &a, const QByteArray &) {
         const Partes p = partesDe(a);
         a[(p.inicioMarcas + p.fimMarcas) / 2] ^= 0x40;
     }},
    {"CortadoPelaMetade", [](QByteArray &a, const QByteArray &) { a.truncate(a.size() / 2); }},
    {"UmQuadroAMais", [](QByteArray &a, const QByteArray &) { a.append(QByteArray(16, 0)); }},
    {"Vazio", [](QByteArray &a, const QByteArray &) { a.clear(); }},
    {"DeOutraGravacao", [](QByteArray &a, const QByteArray &outra) { a = outra; }},
    {"ContagemAbsurdaComDigestoCerto",
     [](QByteArray &a, const QByteArray &) {
         quint32 caminho = 0;
         std::memcpy(&caminho, a.constData() + 24, 4);
         const Partes p = partesDe(a);
         const quint64 enorme = quint64(1) << 40;
         std::memcpy(a.data() + 28 + caminho + 8, &enorme, 8);
         redigerir(a, 0, p.fimCabeca);
     }},
    {"MarcasForaDeOrdemComDigestoCerto",
     [](QByteArray &a, const QByteArray &) {
         // The last mark changes places with one a hundred marks before it: two
         // marks that far apart in the sorted list always differ.
         const Partes p = partesDe(a);
         char *ultima = a.data() + p.fimMarcas - 8;
         std::swap_ranges(ultima, ultima + 8, ultima - 100 * 8);
         redigerir(a, p.inicioMarcas, p.fimMarcas);
     }},
};

class DanoIndice : public IndiceImpressoes, public ::testing::WithParamInterface<Dano>
{
};

TEST_P(DanoIndice, TheEntryIsMadeAgainNotTrusted)
{
    const QString g = copia(0);
    const QString outra = copia(1);
    const auto certa = indice.obter(g).impressao;
    ASSERT_TRUE(certa);
    ASSERT_TRUE(indice.obter(outra).construida);
    QFile f(indice.arquivoDe(g));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray dados = f.readAll();
    f.close();
    QFile o(indice.arquivoDe(outra));
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    GetParam().fazer(dados, o.readAll());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
    f.close();

    EXPECT_FALSE(indice.carregar(g));
    const TIndiceImpressoes::TObtida refeita = indice.obter(g);
    ASSERT_TRUE(refeita.impressao);
    EXPECT_TRUE(refeita.construida);
    EXPECT_EQ(refeita.impressao->marcas, certa->marcas);
    EXPECT_TRUE(indice.carregar(g)); // written whole again
}

INSTANTIATE_TEST_SUITE_P(Danos, DanoIndice, ::testing::ValuesIn(Danos),
                         [](const auto &info) { return std::string(info.param.nome); });

// The envelope is read by pieces, each checked: a damaged one is refused
// (the marks stay good) and its entry goes, to be made again.
TEST_F(IndiceImpressoes, TheEnvelopeIsTheDecodedAirsAndADamagedPieceIsRefused)
{
    const QString g = copia(0);
    ASSERT_TRUE(indice.obter(g).construida);
    const auto inteiro = indice.envelope(g, 0, 1 << 30);
    ASSERT_TRUE(inteiro);
    // Two minutes of air: a frame every 128 samples whose 512 samples are there.
    const auto decodificado = conferencia::DecodificarTrecho(g, 0, 1000);
    ASSERT_TRUE(decodificado);
    const conferencia::TQuadrosEnvelope esperado =
        conferencia::EnvelopeDe(decodificado->data(), decodificado->size());
    ASSERT_EQ(inteiro->quadros, qint64(conferencia::QuadrosEm(esperado)));
    ASSERT_EQ(inteiro->valores.size(), esperado.size());
    std::size_t iguais = 0;
    for (std::size_t i = 0; i < esperado.size(); ++i)
        iguais += std::abs(inteiro->valores[i] - esperado[i]) <= 1;
    EXPECT_GE(double(iguais) / double(esperado.size()), 0.999);

    // Any stretch is that part of the whole, and past the end there is less.
    const auto trecho = indice.envelope(g, 5000, 5300);
    ASSERT_TRUE(trecho);
    EXPECT_TRUE(std::equal(trecho->valores.begin(), trecho->valores.end(),
                           inteiro->valores.begin() + 5000 * 16));
    EXPECT_EQ(indice.envelope(g, inteiro->quadros - 10, inteiro->quadros + 10)->valores.size(),
              10u * 16);

    QFile f(indice.arquivoDe(g));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dados = f.readAll();
    const Partes p = partesDe(dados);
    dados[p.inicioEnvelope + 5100 * 16] ^= 0x01; // the fifth block
    ASSERT_TRUE(f.seek(0));
    f.write(dados);
    f.close();
    EXPECT_TRUE(indice.carregar(g));
    EXPECT_TRUE(indice.envelope(g, 0, 1000)); // another block
    EXPECT_FALSE(indice.envelope(g, 5000, 5300));
    EXPECT_FALSE(indice.carregar(g));
    EXPECT_TRUE(indice.obter(g).construida);
    EXPECT_EQ(indice.envelope(g, 0, 1 << 30)->valores, inteiro->valores);
}

// What opening the recording found is kept (to open it again without
// walking its frames); one that could not be this program's (a frame's place
// beyond the file), its digest right, is refused.
TEST_F(IndiceImpressoes, WhatOpeningTheRecordingFoundIsKeptAndAWrongOneRefused)
{
    const QString g = copia(0);
    ASSERT_TRUE(indice.obter(g).construida);
    const auto abertura = indice.abertura(g);
    ASSERT_TRUE(abertura);
    QString motivo;
    const auto aberta = conferencia::TDecodificacaoMono::Abrir(g, true, &motivo);
    ASSERT_TRUE(aberta);
    EXPECT_EQ(abertura->exame.amostras, aberta->exame().amostras);
    EXPECT_EQ(abertura->exame.aparado, aberta->exame().aparado);
    EXPECT_EQ(abertura->exame.atrasoDoEncoder, aberta->exame().atrasoDoEncoder);
    EXPECT_GT(abertura->quadros.passo, 0);
    EXPECT_GT(abertura->quadros.posicoes.size(), 100u);

    QFile f(indice.arquivoDe(g));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dados = f.readAll();
    const Partes p = partesDe(dados);
    // The last frame's place, the head's last 8 bytes: far past the file's end.
    const qint64 longe = qint64(1) << 40;
    std::memcpy(dados.data() + p.fimCabeca - 8, &longe, 8);
    redigerir(dados, 0, p.fimCabeca);
    ASSERT_TRUE(f.seek(0));
    f.write(dados);
    f.close();
    EXPECT_TRUE(indice.carregar(g));
    EXPECT_FALSE(indice.abertura(g));
}

// Silence has no marks: its entry is kept and read back, its envelope too.
TEST_F(IndiceImpressoes, ASilentRecordingsEntryHasNoMarksAndReadsBack)
{
    const QString g = QDir(trabalho.path()).filePath("010326120000a010326120010.mp3");
    QProcess lame;
    lame.start("lame", {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                        "--little-endian", "-m", "m", "-", g});
    ASSERT_TRUE(lame.waitForStarted()) << "lame is needed";
    lame.write(QByteArray(44100 * 2 * 10, '\0'));
    lame.closeWriteChannel();
    ASSERT_TRUE(lame.waitForFinished() && lame.exitCode() == 0);
    const auto feita = indice.obter(g);
    ASSERT_TRUE(feita.impressao) << feita.motivo.toStdString();
    EXPECT_TRUE(feita.impressao->marcas.empty());
    const auto lida = indice.carregar(g);
    ASSERT_TRUE(lida);
    EXPECT_TRUE(lida->marcas.empty());
    const auto envelope = indice.envelope(g, 0, 1 << 30);
    ASSERT_TRUE(envelope);
    EXPECT_GT(envelope->quadros, 800);
    EXPECT_TRUE(std::all_of(envelope->valores.begin(), envelope->valores.end(),
                            [](std::int8_t v) { return v == 0; }));
}

TEST_F(IndiceImpressoes, ALinkAtTheEntrysNameIsNotFollowed)
{
    const QString g = copia(0);
    const QString outra = copia(1);
    ASSERT_TRUE(indice.obter(g).construida);
    ASSERT_TRUE(indice.obter(outra).construida);
    // The entry of `g` made a link to a true entry: refused, made again, the link replaced.
    const QString entrada = indice.arquivoDe(g);
    const QString guardada = QDir(trabalho.path()).filePath("guardada.imp");
    ASSERT_TRUE(QFile::rename(entrada, guardada));
    ASSERT_TRUE(QFile::link(guardada, entrada));
    EXPECT_FALSE(indice.carregar(g));
    EXPECT_TRUE(indice.obter(g).construida);
    EXPECT_FALSE(QFileInfo(entrada).isSymLink());
}

TEST_F(IndiceImpressoes, AnUnreadableRecordingHasItsReasonAndNoEntry)
{
    const QString texto = QDir(trabalho.path()).filePath("010326120000a010326121000.mp3");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const TIndiceImpressoes::TObtida o = indice.obter(texto);
    EXPECT_FALSE(o.impressao);
    EXPECT_EQ(o.motivo, "não é áudio MPEG");
    EXPECT_FALSE(QFile::exists(indice.arquivoDe(texto)));
}

} // namespace
