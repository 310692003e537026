// zelta-verudurar-cli index and scan on a small demo station (its spots at
// their logged seconds, one four seconds late and one never aired): the
// index built by worker processes and reused, two runs at once leaving it
// whole, and the scan's rows and exit statuses.
#include "demo/EstacaoDemo.h"
#include "escuta/IndexacaoArquivo.h"
#include "escuta/IndiceImpressoes.h"

#include "EstacaoDemoCli.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The station is built once and shared by all tests here, and so is the index under bin/Temp. A
// test that depends on whether the index exists must therefore remove or build it itself, since
// tests can be filtered or shuffled.
class VarreduraCli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Four 2-minute recordings, a break every 2 minutes.
        estacao = EstacaoDemoCli(dir->path(),
                                 {QDateTime(QDate(2016, 3, 1), QTime(8, 0), Qt::UTC), 4, 120, 120});
    }
    // Deletes the folder as the suite ends; the paths held in estacao are of no use after this.
    static void TearDownTestSuite() { dir.reset(); }

    static QString programa() { return QDir(dir->path()).filePath("bin/zelta-verudurar-cli"); }
    // The index folder beside the copied program, where its runs leave their files; tests use it
    // to remove the index and to look inside it.
    static QString pastaIndice()
    {
        return escuta::TIndiceImpressoes::PastaEm(QDir(dir->path()).filePath("bin/Temp"));
    }
    static TExecucao rodar(const QStringList &args)
    {
        return ExecutarPrograma(programa(), QStringList{"--settings", estacao.configuracao} + args,
                                180000);
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline demo::TEstacaoDemo estacao;
};

// Both ends are the same date and the whole day is included: the recordings of 08:00 to 08:08 are
// all found.
const QStringList Dia{"--from", "01/03/2016", "--to", "01/03/2016"};

TEST_F(VarreduraCli, IndexBuildsEachRecordingOnceByItsWorkers)
{
    // Starting without an index makes the count of four new recordings independent of the tests
    // that ran before.
    QDir(pastaIndice()).removeRecursively();
    const TExecucao primeira = rodar(QStringList{"index"} + Dia + QStringList{"--jobs", "2"});
    ASSERT_EQ(primeira.status, 0) << primeira.erro.toStdString();
    EXPECT_EQ(primeira.saida, "Gravações no período: 4; já no índice: 0; indexadas agora: 4; "
                              "ilegíveis: 0\n");
    // No --jobs this time: with the four entries already there, nothing is left to index.
    const TExecucao segunda = rodar(QStringList{"index"} + Dia);
    ASSERT_EQ(segunda.status, 0) << segunda.erro.toStdString();
    EXPECT_EQ(segunda.saida, "Gravações no período: 4; já no índice: 4; indexadas agora: 0; "
                             "ilegíveis: 0\n");
}

TEST_F(VarreduraCli, TwoIndexRunsAtOnceLeaveAWholeIndex)
{
    QDir(pastaIndice()).removeRecursively();
    QProcess a, b;
    const QStringList args =
        QStringList{"--settings", estacao.configuracao, "index"} + Dia + QStringList{"--jobs", "2"};
    // start returns without waiting for the program to finish, so both processes work on the same
    // empty index together. Calling rodar twice would run them one after the other and test
    // nothing of this.
    a.start(programa(), args);
    b.start(programa(), args);
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    const escuta::TIndiceImpressoes indice(pastaIndice());
    const auto gravacoes =
        escuta::GravacoesDoPeriodo(estacao.gravacoes, QDate(2016, 3, 1), QDate(2016, 3, 1));
    // Without this check an empty list would skip the loop below and pass without loading a single
    // entry.
    ASSERT_EQ(gravacoes.size(), 4);
    for (const auto &g : gravacoes)
        EXPECT_TRUE(indice.carregar(g.caminho)) << g.nome.toStdString();
    // One entry per recording and no temporary file left.
    EXPECT_EQ(QDir(pastaIndice()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(VarreduraCli, ScanFindsTheAiringNotHeardAndFails)
{
    const TExecucao r = rodar(QStringList{"scan", "--client", "Loja Azul Modas"} + Dia);
    // One logged airing that is not heard is enough for status 1, although the run itself worked.
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    const QStringList linhas = r.saida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 2) << r.saida.toStdString();
    EXPECT_EQ(linhas[0], "SITUACAO,HOR_CODIGO,MATERIAL,INICIO,ANDAMENTO,DURACAO_OUVIDA,SEMELHANCA");
    // This status contains a comma, so the CSV has it in quotes and the filter looks for them too.
    // The filters match parts of a line and are case-sensitive.
    EXPECT_EQ(linhas.filter("\"Registrado, não ouvido\"").size(), 1) << r.saida.toStdString();
    EXPECT_EQ(linhas.filter("01/03/2016 08:06:37.000").size(), 1) << r.saida.toStdString();
    EXPECT_EQ(linhas.filter("Ouvido, não registrado").size(), 0) << r.saida.toStdString();
}

TEST_F(VarreduraCli, ScanOfAClientHeardWhereLoggedSucceedsAsJson)
{
    const TExecucao r = rodar(QStringList{"scan", "--client", "Farmácia Saúde Já", "--json"} + Dia);
    EXPECT_EQ(r.status, 0) << r.erro.toStdString() << r.saida.toStdString();
    EXPECT_TRUE(r.saida.startsWith("[")) << r.saida.toStdString();
    // The count relies on the space after the colon, as in indented JSON; compact output would
    // give zero matches. This client has three airings, all of them heard.
    EXPECT_EQ(r.saida.count("\"SITUACAO\": \"Registrado e ouvido\""), 3) << r.saida.toStdString();
}

// `--verify` reads the index where it exists, and says what it said without it.
TEST_F(VarreduraCli, SearchVerifySaysTheSameWithTheIndexAsWithout)
{
    const QStringList busca =
        QStringList{"search", "--client", "Loja Azul Modas", "--description", "Prova", "--verify"} +
        Dia;
    // The run without the index must come first, and the check after it shows that searching does
    // not create one. The index that the second search reads is thus the one built in between.
    QDir(pastaIndice()).removeRecursively();
    const TExecucao sem = rodar(busca);
    EXPECT_FALSE(QDir(pastaIndice()).exists());
    ASSERT_EQ(rodar(QStringList{"index"} + Dia).status, 0);
    const TExecucao com = rodar(busca);
    EXPECT_EQ(com.status, sem.status) << com.erro.toStdString();
    // Both outcomes must occur, so that the comparison covers a confirmed airing as well as one
    // not found.
    ASSERT_TRUE(sem.saida.contains("Confirmado")) << sem.saida.toStdString();
    ASSERT_TRUE(sem.saida.contains("Não encontrado")) << sem.saida.toStdString();
    // The same rows; the score measured on fewer seconds of air may move by a hundredth.
    const QRegularExpression semelhanca(QStringLiteral(",(\\d\\.\\d\\d),\""));
    // Takes the text by value, so the scores are masked in a copy and the originals can still be
    // read below. For example ,0.91," becomes ,-,".
    const auto semNota = [&](QString saida) { return saida.replace(semelhanca, ",-,\""); };
    EXPECT_EQ(semNota(com.saida).toStdString(), semNota(sem.saida).toStdString());
    // With the masked texts equal, the scores pair up in row order; 0.91 against 0.92 passes, 0.91
    // against 0.95 does not.
    auto a = semelhanca.globalMatch(com.saida), b = semelhanca.globalMatch(sem.saida);
    while (a.hasNext() && b.hasNext())
        EXPECT_NEAR(a.next().captured(1).toDouble(), b.next().captured(1).toDouble(), 0.02);
}

struct ErroUso
{
    const char *nome;
    QStringList args;
};

TEST_F(VarreduraCli, UsageErrorsAreStatusTwo)
{
    // scan needs a period and either a client or a material, but not both; index needs a period.
    const ErroUso casos[] = {
        {"SemPeriodo", {"scan", "--client", "Loja Azul Modas"}},
        {"SemClienteNemMaterial", QStringList{"scan"} + Dia},
        {"ClienteEMaterial",
         QStringList{"scan", "--client", "Loja Azul Modas", "--material", "X"} + Dia},
        {"IndexSemPeriodo", {"index"}},
    };
    // EXPECT lets the loop go on after a failure, and nome tells which command line it was.
    for (const ErroUso &c : casos) {
        const TExecucao r = rodar(c.args);
        EXPECT_EQ(r.status, 2) << c.nome << ": " << r.erro.toStdString();
    }
}

} // namespace
