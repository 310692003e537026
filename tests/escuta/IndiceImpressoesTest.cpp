// The fingerprints' index on disk: made once and read back, made again when
// its recording changes, and never trusted when its file is not exactly what
// the program wrote.
#include "escuta/IndiceImpressoes.h"
#include "support/ArProcessado.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A file of the right form and digest that claims `marcas` marks.
QByteArray comDigestoNovo(QByteArray corpo)
{
    return corpo + QCryptographicHash::hash(corpo, QCryptographicHash::Sha256);
}

const Dano Danos[] = {
    {"UmByteTrocado", [](QByteArray &a, const QByteArray &) { a[a.size() / 2] ^= 0x40; }},
    {"CortadoPelaMetade", [](QByteArray &a, const QByteArray &) { a.truncate(a.size() / 2); }},
    {"Vazio", [](QByteArray &a, const QByteArray &) { a.clear(); }},
    {"DeOutraGravacao", [](QByteArray &a, const QByteArray &outra) { a = outra; }},
    {"ContagemAbsurdaComDigestoCerto",
     [](QByteArray &a, const QByteArray &) {
         // The count sits just before the marks, 8 bytes after the seconds.
         QByteArray corpo = a.left(a.size() - 32);
         const qsizetype cabeca = 8 + 8 + 8 + 4;
         quint32 tamanho = 0;
         std::memcpy(&tamanho, corpo.constData() + 24, 4);
         const qsizetype contagem = cabeca + qsizetype(tamanho) + 8;
         const quint64 enorme = quint64(1) << 40;
         std::memcpy(corpo.data() + contagem, &enorme, 8);
         a = comDigestoNovo(corpo);
     }},
    {"MarcasForaDeOrdemComDigestoCerto",
     [](QByteArray &a, const QByteArray &) {
         // The last mark changes places with one a hundred marks before it: two
         // marks that far apart in the sorted list always differ.
         QByteArray corpo = a.left(a.size() - 32);
         char *ultima = corpo.data() + corpo.size() - 8;
         std::swap_ranges(ultima, ultima + 8, ultima - 100 * 8);
         a = comDigestoNovo(corpo);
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
