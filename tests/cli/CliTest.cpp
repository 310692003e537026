// zelta-verudurar-cli end to end: the program runs as a child process, copied
// into a temporary folder so that its settings file, working folders and
// Encoders/lame beside it belong to the test.
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"

#include "ExecucaoCli.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <memory>

namespace {

// The seed's airings of 01/03/2016: João Calçados at 14:05:10 (three 20-second
// recordings around it) and 18:31:02 (no recording); Loja Azul at 10:15:30,
// whose "recording" is not MPEG audio.
const QString kAnterior = QStringLiteral("010316140440a010316140500.mp3");
// The name holds the start and the end as day, month, year, hour, minute and second: 14:05:00 to
// 14:05:20. The airing at 14:05:10 is therefore 10 seconds into it.
const QString kCerto = QStringLiteral("010316140500a010316140520.mp3");
// Starts at the second where kCerto ends, so the three together hold 14:04:40 to 14:05:40 with no
// gap.
const QString kProximo = QStringLiteral("010316140520a010316140540.mp3");
// The description, the date, the clip's window and the airing's time, cut to the minute. Ten
// minutes either side of 14:05:10 give 13h55 to 14h15, even when the recordings hold less.
const QString kClipeJoao = QStringLiteral("Prova01-03-16-13h55-14h15–executado14h05.mp3");

// Gives each test a new temporary folder with a copy of the program in it, a source folder with
// four files, a settings file and a database. Since googletest makes a new object for each test, a
// test may change the settings, the recordings, the encoder or the tables without touching the
// next one. Tests call rodar and then look at the status, both outputs and the files left on disk.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir raiz(dir.path());
        raiz.mkpath("origem");
        programa = CopiarPrograma(QStringLiteral(ZELTA_CLI), QStringLiteral(ZELTA_ENCODER_LINK),
                                  dir.path());
        // A failed ASSERT in a called function ends only that function, so SetUp has to look for
        // the failure itself before going on.
        ASSERT_FALSE(HasFailure());

        origem = raiz.filePath("origem");
        Mp3Fixture::Recording r;
        // Three recordings of 20 seconds from 14:04:40 on get the names kAnterior, kCerto and
        // kProximo.
        r.start = QDateTime(QDate(2016, 3, 1), QTime(14, 4, 40));
        r.seconds = 20;
        Mp3Fixture(origem).writeSeries(r, 3);
        // The name is well formed and covers 10:15:00 to 10:16:00, so the search picks this file
        // for the airing at 10:15:30. Only reading it as audio fails.
        QFile lixo(QDir(origem).filePath("010316101500a010316101600.mp3"));
        ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
        lixo.write(QByteArray(4096, 'x'));
        lixo.close();

        configuracao = raiz.filePath("zelta.ini");
        IniFile ini(configuracao);
        // The defaults go in first; the source folder and the database are then set to the test's
        // own.
        configuracao::criarINIDefault(ini, raiz.filePath("destino"));
        configuracao::gravarTexto(ini, configuracao::PastaOrigem, origem);
        configuracao::gravarTexto(ini, configuracao::Caminho, banco.path());
    }

    // Puts --settings before the command. With comConfiguracao false the arguments go as they are,
    // for commands that need no settings, for the default file beside the program, or when the
    // arguments carry a --settings of their own.
    TExecucao rodar(const QStringList &args, bool comConfiguracao = true) const
    {
        return ExecutarPrograma(
            programa, comConfiguracao ? QStringList{"--settings", configuracao} + args : args,
            180000);
    }

    // Only builds a path under the test's folder and creates nothing, so it also serves for
    // folders the program must make or must not find.
    QString pasta(const QString &nome) const { return QDir(dir.path()).filePath(nome); }

    QTemporaryDir dir;
    DbFixture banco;
    QString programa, origem, configuracao;
};

TEST_F(CliTest, SearchPrintsTheResultsTableAsCsv)
{
    // The client is asked for in capitals, accented letters included, while the rows print João
    // Calçados: the match ignores case.
    const TExecucao r = rodar({"search", "--client", "JOÃO CALÇADOS", "--description", "x"});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.erro, "") << "no progress when standard error is not a terminal";
    // The whole output is compared; the empty last item stands for the line end after the last
    // row. The second airing has no recording, so the message takes the place of the file name,
    // the numbers are 0, both neighbours are empty and COBERTURA is lacuna.
    EXPECT_EQ(
        r.saida.split(u'\n'),
        QStringList({"HOR_CODIGO,HOR_BREAK,PRC_CODIGO,HOR_DATA,COM_TEMPO,HOR_HORTOCADO,CLI_NOME,"
                     "ARQUIVO_CERTO,SAMPLERATE,BITRARE,DURACAO,POSICAO_TOCADO,ARQUIVO_ANTERIOR,"
                     "ARQUIVO_PROXIMO,"
                     "COBERTURA",
                     "1,14:05,10,01/03/2016,00:30,14:05:10,João Calçados," + kCerto +
                         ",44100,128,20,10," + kAnterior + "," + kProximo + ",",
                     "2,18:30,10,01/03/2016,00:30,18:31:02,João Calçados,Não houve gravação de "
                     "censura,0,0,0,0,,,"
                     "lacuna",
                     ""}));
}

TEST_F(CliTest, SearchPrintsTheSameRowsAsJson)
{
    const TExecucao r = rodar({"search", "--client", "João Calçados", "--description", "x", "--to",
                               "01/03/2016", "--json"});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    // Text that is not JSON gives a null document and so an empty array. The size check then fails
    // and shows the output before any row is indexed.
    const QJsonArray linhas = QJsonDocument::fromJson(r.saida.toUtf8()).array();
    ASSERT_EQ(linhas.size(), 2) << r.saida.toStdString();
    const QJsonObject o = linhas[0].toObject();
    // The fourteen fields of the CSV and COBERTURA. HOR_CODIGO is a JSON number, while
    // POSICAO_TOCADO is a string.
    EXPECT_EQ(o.size(), 15);
    EXPECT_EQ(o["HOR_CODIGO"], QJsonValue(1));
    EXPECT_EQ(o["HOR_DATA"], QJsonValue("01/03/2016"));
    EXPECT_EQ(o["ARQUIVO_CERTO"], QJsonValue(kCerto));
    EXPECT_EQ(o["POSICAO_TOCADO"], QJsonValue("10"));
    EXPECT_EQ(o["COBERTURA"], QJsonValue(""));
    EXPECT_EQ(linhas[1].toObject()["ARQUIVO_CERTO"], QJsonValue("Não houve gravação de censura"));
    EXPECT_EQ(linhas[1].toObject()["COBERTURA"], QJsonValue("lacuna"));
}

TEST_F(CliTest, AuditWritesTheClipsAndPrintsTheLog)
{
    const QString destino = pasta("clipes");
    // With --no-report no proof is written, so the listing of the folder below can be compared
    // with the clip alone.
    const TExecucao r = rodar({"audit", "--client", "João Calçados", "--description", "Prova",
                               "--dest", destino, "--no-report"});
    // The 18:31:02 airing has no recording, so no clip: status 1 and a line.
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    EXPECT_EQ(r.erro,
              "Sem clipe: irradiação 2 de 01/03/2016 às 18:31:02: Não houve gravação de censura\n");
    const QStringList log = r.saida.trimmed().split(u'\n');
    // The start, the clip, the notice of the part it holds, and the end. This must be an ASSERT,
    // since the lines are then read by index.
    ASSERT_EQ(log.size(), 4) << r.saida.toStdString();
    EXPECT_TRUE(log[0].startsWith("# Iniciando geração de arquivos para auditoria em "))
        << log[0].toStdString();
    EXPECT_EQ(log[1], "  >> " + kClipeJoao + "...");
    // The recordings hold a minute around the airing, not the twenty its name says.
    EXPECT_EQ(log[2], "  !! " + kClipeJoao +
                          " contém só de 14:04:40 a 14:05:40: as gravações não cobrem todo o "
                          "intervalo de 13:55:10 a 14:15:10");
    EXPECT_TRUE(log[3].startsWith("# Finalizando geração em ")) << log[3].toStdString();
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{kClipeJoao});

    // Ten minutes either side, cut at the edges of the three recordings: all
    // of them, the airing 30 seconds in.
    const QString clipe = QDir(destino).filePath(kClipeJoao);
    // decodedLength counts samples, 44,100 to the second: three recordings of 20 seconds make 60.
    EXPECT_NEAR(double(Mp3Fixture::decodedLength(clipe)) / 44100, 60.0, 0.1);
    // The length alone would not show a wrong order or a shifted cut. Thirty seconds after
    // 14:04:40 the sound must carry the time 14:05:10, that is second 50,710 of the day.
    const auto tempo = Mp3Fixture::timeCodeAt(clipe, 30 * 44100);
    ASSERT_TRUE(tempo);
    EXPECT_NEAR(*tempo, 14 * 3600 + 5 * 60 + 10, 0.05);
}

TEST_F(CliTest, BeforeAndAfterReplaceTheSettingsMinutes)
{
    // The window is 14:05:10 less 15 minutes and plus 20, so 13:50:10 to 14:25:10, against the
    // 13h55 to 14h15 that the settings give in the test above.
    const QString destino = pasta("clipes");
    const TExecucao r =
        rodar({"audit", "--client", "João Calçados", "--description", "Prova", "--before", "15",
               "--after", "20", "--dest", destino, "--no-report"});
    EXPECT_EQ(r.status, 1) << r.erro.toStdString(); // the 18:31 airing has no recording
    EXPECT_EQ(QDir(destino).entryList(QDir::Files),
              QStringList{"Prova01-03-16-13h50-14h25–executado14h05.mp3"});
}

TEST_F(CliTest, AFailedClipGivesStatusOneAndIsNamed)
{
    const TExecucao r =
        rodar({"audit", "--client", "Loja Azul", "--description", "x", "--dest", pasta("clipes")});
    EXPECT_EQ(r.status, 1);
    // The clip is named on standard error as a failure and in the log as one that was begun: its
    // line is printed before the result is known.
    EXPECT_TRUE(r.erro.contains("x01-03-16-10h05-10h25–executado10h15.mp3"))
        << r.erro.toStdString();
    EXPECT_TRUE(r.saida.contains("  >> x01-03-16-10h05-10h25–executado10h15.mp3..."))
        << r.saida.toStdString();
}

// The covering recording cannot be read (the search gives it a length of 0)
// while the ones around it can: the clip fails, naming it, no clip is left,
// the proof's row says why and the status is 1.
TEST_F(CliTest, AnUnreadableCoveringRecordingFailsTheClipWithStatusOne)
{
    // One-minute recordings at 10:14 and 10:16 leave the unreadable file of 10:15 between two good
    // ones. Only the start changes from one to the next.
    Mp3Fixture::Recording r;
    r.seconds = 60;
    r.start = QDateTime(QDate(2016, 3, 1), QTime(10, 14));
    Mp3Fixture(origem).write(r);
    r.start = QDateTime(QDate(2016, 3, 1), QTime(10, 16));
    Mp3Fixture(origem).write(r);
    const QString destino = pasta("clipes");
    const TExecucao e =
        rodar({"audit", "--client", "Loja Azul", "--description", "x", "--dest", destino});
    EXPECT_EQ(e.status, 1) << e.saida.toStdString();
    const QString clipe = QStringLiteral("x01-03-16-10h05-10h25–executado10h15.mp3");
    // The same sentence must turn up in three places: on standard error, in the log after the !!
    // mark, and in the proof's row.
    const QString falha = "Falha ao gerar " + clipe + ": a gravação 010316101500a010316101600.mp3";
    EXPECT_TRUE(e.erro.contains(falha)) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("  !! " + falha)) << e.saida.toStdString();
    // The notice of a clip that holds only part of its window belongs to clips that were made.
    // Here it would mean a clip joined from the two neighbours, without the minute that has the
    // airing.
    EXPECT_FALSE(e.saida.contains(" contém só de ")) << e.saida.toStdString();
    // Hidden files are listed too, so an unfinished .mp3 under a hidden name would also fail the
    // test.
    EXPECT_TRUE(QDir(destino).entryList({"*.mp3"}, QDir::Files | QDir::Hidden).isEmpty());
    // The description goes straight before the proof's name, with no space added, hence the x
    // joined to Comprovante. The proof is written even though the only clip failed.
    QFile csv(QDir(destino).filePath("xComprovante 01-03-16 a 01-03-16.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly))
        << QDir(destino).entryList().join('\n').toStdString();
    const QStringList linhas = QString::fromUtf8(csv.readAll()).split(u'\n');
    ASSERT_GE(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].contains(falha)) << linhas[1].toStdString();
}

TEST_F(CliTest, GroupJoinsTheRecordingsOfTheRange)
{
    // The hour asked for holds just the three 20-second recordings, so one file of 60 seconds
    // comes out. The file of 10:15 that is not audio lies outside the range and does no harm.
    const QString destino = pasta("grupos");
    const TExecucao r = rodar({"group", "--from", "01/03/2016 14:00", "--to", "01/03/2016 15:00",
                               "--hours", "1", "--dest", destino});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.startsWith("# Iniciando geração do agrupamento de arquivos em "))
        << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains("  >> Teste.mp3...\n"));
    EXPECT_TRUE(r.saida.contains("# Finalizando agrupamento em "));
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{"Teste.mp3"});
    EXPECT_NEAR(double(Mp3Fixture::decodedLength(QDir(destino).filePath("Teste.mp3"))) / 44100,
                60.0, 0.1);
}

// A stray name with impossible time digits stops the search: the airing and
// the file are named, the rows before it printed, status 1.
TEST_F(CliTest, ARowThatStopsTheSearchIsNamed)
{
    // After the hour 14 come the digits 99, which are no minute. In name order the file stands
    // after the three recordings of 14:04 to 14:05.
    QFile lixo(QDir(origem).filePath("0103161499a0103161500.mp3"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.close();
    const TExecucao r = rodar({"search", "--client", "João Calçados", "--description", "x"});
    EXPECT_EQ(r.status, 1);
    // The 14:05 airing is found before the walk reaches the stray name.
    EXPECT_TRUE(r.erro.startsWith("Irradiação 2 de 01/03/2016 às 18:31:02: "))
        << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains("0103161499a0103161500.mp3")) << r.erro.toStdString();
    // Rows found before the failure are kept: two line ends, one for the header and one for the
    // 14:05:10 airing.
    EXPECT_EQ(r.saida.count(u'\n'), 2) << "the header and the first row: " << r.saida.toStdString();
}

TEST_F(CliTest, SettingsMinutesOutOfTheSpinBoxesRangeAreBroughtIntoIt)
{
    // The values are written as raw text, the way a settings file edited by hand could hold them.
    IniFile ini(configuracao);
    ini.writeString("GERAL", "Tempo Antes", "-5");
    ini.writeString("GERAL", "Tempo Depois", "40000000");
    const QString destino = pasta("clipes");
    const TExecucao r = rodar({"audit", "--client", "João Calçados", "--description", "Prova",
                               "--dest", destino, "--no-report"});
    EXPECT_EQ(QDir(destino).entryList(QDir::Files),
              QStringList{"Prova01-03-16-13h55-14h05–executado14h05.mp3"})
        << r.saida.toStdString() << r.erro.toStdString();
}

// One row of the table: a group command that finds nothing to join and the start of the message it
// must give.
struct CasoGrupoVazio
{
    // Becomes part of the test's name, where googletest takes only ASCII letters, digits and
    // underscores, and must differ from the other rows.
    const char *nome;
    QStringList args;
    const char *mensagem;
};

// CliTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CliGrupoVazio : public CliTest, public ::testing::WithParamInterface<CasoGrupoVazio>
{
};

// Nothing written is no success.
TEST_P(CliGrupoVazio, GivesStatusOneAndSaysWhy)
{
    const TExecucao r = rodar(GetParam().args);
    EXPECT_EQ(r.status, 1) << r.saida.toStdString();
    EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(GetParam().mensagem))) << r.erro.toStdString();
}

// The first range is a day without recordings. The second is on the right day but ends before it
// starts, and is answered in the same way, not as a usage error.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CliGrupoVazio,
    ::testing::Values(CasoGrupoVazio{"EmptyRange",
                                     {"group", "--from", "02/03/2016 14:00", "--to",
                                      "02/03/2016 15:00", "--hours", "1"},
                                     "Nenhuma gravação no intervalo"},
                      CasoGrupoVazio{"ReversedRange",
                                     {"group", "--from", "01/03/2016 15:00", "--to",
                                      "01/03/2016 14:00", "--hours", "1"},
                                     "Nenhuma gravação no intervalo"}),
    [](const auto &info) { return std::string(info.param.nome); });

// The parameter is the argument list itself, so a command is added to the check by adding its
// arguments to the table.
class CliPastaOrigemInexistente : public CliTest, public ::testing::WithParamInterface<QStringList>
{
};

// One message, one status: a missing source folder is a settings error that
// every command reports as a usage error, with the usage text.
TEST_P(CliPastaOrigemInexistente, GivesTheUsageStatusWithTheSameMessage)
{
    // SetUp has already written this folder into the settings, so they now name one that is gone.
    QDir(origem).removeRecursively();
    const TExecucao r = rodar(GetParam());
    EXPECT_EQ(r.status, 2) << r.erro.toStdString();
    // The empty line after the message parts it from the usage text that follows.
    EXPECT_TRUE(r.erro.startsWith("Pasta de origem dos arquivos de censura inexistente!\n\n"))
        << r.erro.toStdString();
}

// Each test is named after its first argument, the command, so a command can be in the table only
// once.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CliPastaOrigemInexistente,
    ::testing::Values(QStringList{"search", "--client", "João Calçados", "--description", "x"},
                      QStringList{"audit", "--client", "João Calçados", "--description", "x"},
                      QStringList{"group", "--from", "01/03/2016 14:00", "--to", "01/03/2016 15:00",
                                  "--hours", "1"},
                      QStringList{"coverage", "--from", "01/03/2016 14:00", "--to",
                                  "01/03/2016 15:00"}),
    [](const auto &info) { return info.param.first().toStdString(); });

// SIGTERM while an encoder is writing: the program ends its encoder and
// reaps it, and leaves no file in the destination, not even a temporary one.
// Ctrl+C or SIGTERM during an audit cancels it: the encoder ended and
// reaped, its unfinished file removed, the log saying so, no proof, and the
// status of the signal.
TEST_F(CliTest, ASignalDuringAnAuditCancelsItLeavingNoOutputAndNoEncoder)
{
    const QString lame = pasta("bin/Encoders/lame");
    // Removed before it is written: if the entry is a link, opening it would follow the link and
    // overwrite the encoder it leads to.
    QFile::remove(lame);
    {
        // The script's loop ends with the last argument, the output file, in saida. Its exec keeps
        // the process number, so the one written to pid is that of the sleeping process the
        // program has to end. The scope closes the script before it is run.
        QFile script(lame);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Creates its output, tells its pid, and takes no more input.
        script.write("#!/bin/sh\nfor a; do saida=$a; done\n: > \"$saida\"\n"
                     "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 600\n");
    }
    // A file just created has no right to be executed, and without it the program could not start
    // this encoder.
    QFile::setPermissions(lame, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sinal);
        // Each signal gets a folder of its own, so files left by the first round cannot be taken
        // for the second's.
        const QString destino = pasta(QStringLiteral("clipes%1").arg(sinal));
        const QString arquivoPid = pasta("bin/Encoders/pid");
        // The pid of the round before would end the wait below at once and give the number of a
        // process already gone.
        QFile::remove(arquivoPid);
        // QProcess is used directly, not rodar, because the signal has to be sent while the
        // program is still running.
        QProcess p;
        p.start(programa, {"--settings", configuracao, "audit", "--client", "João Calçados",
                           "--description", "Prova", "--dest", destino, "--jobs", "2"});
        ASSERT_TRUE(p.waitForStarted());
        // The shell creates the pid file before echo fills it, so an empty one is not ready yet.
        // waitForFinished returns false while the program runs: it serves as the pause of 100 ms
        // and as the check that the program has not ended early.
        while (!QFile::exists(arquivoPid) || QFileInfo(arquivoPid).size() == 0)
            ASSERT_FALSE(p.waitForFinished(100)) << p.readAllStandardError().toStdString();
        QFile f(arquivoPid);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const pid_t encoder = f.readAll().trimmed().toInt();
        // toInt gives 0 for text that is not a number, and kill with 0 would address the test's
        // own process group instead of the encoder.
        ASSERT_GT(encoder, 0);
        // The encoder's unfinished output is there before the signal. Without this, the empty
        // folder checked later would prove nothing.
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden).size(), 1);

        ::kill(pid_t(p.processId()), sinal);
        ASSERT_TRUE(p.waitForFinished(60000));
        // The shell's convention for a signal: 130 for SIGINT, which is 2, and 143 for SIGTERM,
        // which is 15.
        EXPECT_EQ(p.exitCode(), 128 + sinal);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        // The total is 1 and not 2, since the airing at 18:31:02 has no recording and so no clip
        // to make.
        EXPECT_TRUE(saida.contains("  !! Geração cancelada: 0 de 1 clipes gerados\n"))
            << saida.toStdString();
        EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
        // Signal 0 is not delivered; kill only looks the process up. A process that ended but was
        // not reaped is still found, so ESRCH shows that it was reaped as well.
        EXPECT_EQ(::kill(encoder, 0), -1) << "the encoder still runs";
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST_F(CliTest, CopyTempCopiesTheRecordingsAroundEachAiringBesideTheProgram)
{
    const TExecucao r =
        rodar({"copy", "--client", "João Calçados", "--description", "x", "--temp"});
    // The airing at 18:31:02 has nothing to copy, but unlike in an audit this does not change the
    // status.
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_TRUE(
        r.saida.contains("Quantidade de arquivos para analisar por irradiação com base no tempo de "
                         "gravação: [ 3 ]"))
        << r.saida.toStdString();
    const QDir temp(pasta("bin/Temp"));
    // Sorted by name, which for these files is also the order of time.
    EXPECT_EQ(temp.entryList(QDir::Files, QDir::Name), QStringList({kAnterior, kCerto, kProximo}));
    for (const QString &nome : {kAnterior, kCerto, kProximo})
        EXPECT_EQ(QFileInfo(temp.filePath(nome)).size(),
                  QFileInfo(QDir(origem).filePath(nome)).size());
}

TEST_F(CliTest, CopyToAFolderCopiesTheCoveringRecordings)
{
    // After copy, --to names a folder, while after search and group it is the end of the range.
    // Only the recording that covers the airing is copied here, without the neighbours that --temp
    // takes.
    const TExecucao r =
        rodar({"copy", "--client", "João Calçados", "--description", "x", "--to", pasta("copias")});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(QDir(pasta("copias")).entryList(QDir::Files), QStringList{kCerto});
}

TEST_F(CliTest, WithoutSettingsTheFileBesideTheProgramIsMadeWithItsDefaults)
{
    const TExecucao r = rodar({"search", "--client", "a", "--description", "b"}, false);
    // A usage error, as the default source folder does not exist where the test runs. The settings
    // file and the folders checked below must be there all the same, so they are made before the
    // program gives up.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.erro.startsWith("Pasta de origem dos arquivos de censura inexistente!\n"))
        << r.erro.toStdString();
    IniFile ini(pasta("bin/ZeltaVedirudZevevurez.ini"));
    EXPECT_EQ(ini.readString("GERAL", "Pasta Origem"), configuracao::pastaOrigemPadrao());
    // cleanPath takes away a trailing slash or doubled separators, so that only the folder itself
    // is compared.
    EXPECT_EQ(QDir::cleanPath(ini.readString("GERAL", "Pasta Destino")), pasta("bin/Verudurar"));
    EXPECT_TRUE(QDir(pasta("bin/Verudurar")).exists());
    EXPECT_TRUE(QDir(pasta("bin/Temp")).exists());
}

TEST_F(CliTest, AnUnreachableDatabaseGivesTheWindowsMessageAndTheReason)
{
    IniFile ini(configuracao);
    // The folder nenhum is never made, so there is no database to open. The general message must
    // come first and the reason, with the path, after it.
    configuracao::gravarTexto(ini, configuracao::Caminho, pasta("nenhum/ZELTADB.FDB"));
    const TExecucao r = rodar({"search", "--client", "João Calçados", "--description", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.erro.startsWith("Não foi possível conectar com o banco de dados do zelta play!\n"))
        << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains("nenhum/ZELTADB.FDB"));
    // Not even the CSV header is printed.
    EXPECT_EQ(r.saida, "");
}

// A run with one good clip, one failed clip and one airing without a
// recording, for a station and a client whose names carry accents and quotes.
class CliTestComprovante : public CliTest
{
protected:
    // Adds to the base set-up an airing at 10:15:40 for the same client, which then has three: one
    // that fails, one with a clip and one without a recording. In the SQL each doubled apostrophe
    // stands for one, so the names hold a single apostrophe beside the quotes.
    void SetUp() override
    {
        CliTest::SetUp();
        // 10:15:40 falls in the stray file that is not MPEG audio.
        banco.executar(QStringLiteral(
            "update TB_EMPRESA set EMP_NOME = 'Rádio \"Zelta\" D''Água FM' where EMP_CODIGO = 1;"
            "update TB_CLIENTES set CLI_NOME = 'João \"Calçados\" D''Ávila' where CLI_CODIGO = 1;"
            "insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, HOR_HORTOCADO, "
            "HOR_STATUS) "
            "values (20, 10, '01-MAR-2016', '10:15', '10:15:40', 'T');"));
    }

    // The description ends in a space, a dash and a space because the program puts it right before
    // each file name. There is no --no-report, so the proof is written too.
    TExecucao auditar(const QString &destino) const
    {
        return rodar(
            {"audit", "--client", kCliente, "--description", kCliente + " - ", "--dest", destino});
    }

    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A file that
    // does not open is recorded as a failure and read as empty text.
    static QString ler(const QString &caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // Lower-case hexadecimal, the form sha256sum prints, so the result can be compared with the
    // list as text.
    static QByteArray hashDe(const QString &caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }

    // Runs a tool other than the program under test. A tool that does not start or takes over a
    // minute gives an empty result, one that crashes gives the status -1. An empty pasta keeps the
    // test's own working folder.
    static TExecucao externo(const QString &programa, const QStringList &args,
                             const QString &pasta = {})
    {
        QProcess p;
        p.setWorkingDirectory(pasta);
        p.start(programa, args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    const QString kCliente = QStringLiteral("João \"Calçados\" D'Ávila");
    const QString kEmissora = QStringLiteral("Rádio \"Zelta\" D'Água FM");
    // The base name that the proof's files share; each adds its own extension.
    const QString kRaiz = kCliente + QStringLiteral(" - Comprovante 01-03-16 a 01-03-16");
    const QString kBom = kCliente + QStringLiteral(" - 01-03-16-13h55-14h15–executado14h05.mp3");
    // The window of the 10:15:40 airing, ten minutes either side. This name shows up in the texts
    // of the proof but never as a file.
    const QString kFalho = kCliente + QStringLiteral(" - 01-03-16-10h05-10h25–executado10h15.mp3");
};

TEST_F(CliTestComprovante, AuditWritesTheFilesOfTheProofBesideTheClips)
{
    const QString destino = pasta("clipes");
    const TExecucao r = auditar(destino);
    EXPECT_EQ(r.status, 1) << "one clip failed\n" << r.erro.toStdString();
    const QDir d(destino);
    // The exact list shows that neither a failed clip nor a temporary file is left. The good clip
    // sorts first because a digit comes before the C of Comprovante.
    EXPECT_EQ(d.entryList(QDir::Files, QDir::Name),
              QStringList({kBom, kRaiz + ".csv", kRaiz + ".html", kRaiz + ".pdf",
                           kRaiz + ".pub.pem", kRaiz + ".sha256", kRaiz + ".sha256.sig"}))
        << d.entryList(QDir::Files, QDir::Name).join('\n').toStdString();
    for (const char *ext : {".pdf", ".html", ".csv", ".sha256", ".sha256.sig", ".pub.pem"})
        EXPECT_TRUE(r.saida.contains("  >> " + kRaiz + ext + "...\n")) << r.saida.toStdString();
    // The key was made beside the program, for its owner alone.
    EXPECT_EQ(QFileInfo(QFileInfo(programa).dir().filePath("ZeltaAssinatura.pem")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The closing line stays last, after the proof's files and even when a clip failed.
    EXPECT_TRUE(r.saida.trimmed().section(u'\n', -1).startsWith("# Finalizando geração em "));
    const QByteArray hash = hashDe(d.filePath(kBom));

    // The list: the clip and the three documents, checked by sha256sum itself.
    const QString lista = ler(d.filePath(kRaiz + ".sha256"));
    // The layout sha256sum reads: the hash, two spaces, the name. The clip's line comes first.
    EXPECT_TRUE(lista.startsWith(QString::fromLatin1(hash) + "  " + kBom + "\n"))
        << lista.toStdString();
    EXPECT_EQ(lista.count(u'\n'), 4) << lista.toStdString();
    // Run inside the folder because the list holds bare names, without a path.
    const TExecucao sha = externo("sha256sum", {"-c", kRaiz + ".sha256"}, destino);
    EXPECT_EQ(sha.status, 0) << sha.saida.toStdString() << sha.erro.toStdString();

    // The PDF's text, as pdftotext finds it.
    const TExecucao pdf = externo("pdftotext", {"-layout", d.filePath(kRaiz + ".pdf"), "-"});
    ASSERT_EQ(pdf.status, 0) << pdf.erro.toStdString();
    for (const QString &esperado :
         {kEmissora, kCliente, QStringLiteral("14:05:10"), kBom, QString::fromLatin1(hash.left(16)),
          QString::fromLatin1(hash), kFalho, QStringLiteral("10:15:40"), QStringLiteral("FALHOU"),
          QStringLiteral("Página 1 de ")})
        EXPECT_TRUE(pdf.saida.contains(esperado)) << esperado.toStdString() << "\n"
                                                  << pdf.saida.toStdString();

    // The page: its players name files of the folder, the names escaped.
    const QString html = ler(d.filePath(kRaiz + ".html"));
    // The match stops at the first quote, so a quote from the client's name left as it is in src
    // would cut the address and fail the comparison below.
    static const QRegularExpression audio(
        QStringLiteral("<audio controls preload=\"none\" src=\"([^\"]*)\">"));
    QStringList fontes;
    for (const auto &m : audio.globalMatch(html))
        fontes << m.captured(1);
    // One player for three airings: the failed one and the one without a recording have no sound
    // to offer.
    ASSERT_EQ(fontes.size(), 1) << html.toStdString();
    EXPECT_TRUE(fontes[0].contains("#t=")) << fontes[0].toStdString();
    // What follows the # is the point at which the player starts. The part before it, once
    // percent-decoded, must be the clip's exact name with its quotes, spaces and accents.
    EXPECT_EQ(QUrl::fromPercentEncoding(fontes[0].section(u'#', 0, 0).toUtf8()), kBom);
    EXPECT_TRUE(html.contains(kEmissora.toHtmlEscaped()));
    EXPECT_TRUE(html.contains(kCliente.toHtmlEscaped()));
    EXPECT_TRUE(html.contains(kFalho.toHtmlEscaped()));

    // The table: UTF-8, the quotes doubled, the full hash after the clip's name.
    const QStringList csv = ler(d.filePath(kRaiz + ".csv")).split(u'\n');
    ASSERT_EQ(csv.size(), 5) << "a header, three airings, the last line's end";
    EXPECT_TRUE(csv[0].endsWith(
        ",ARQUIVO_ANTERIOR,ARQUIVO_PROXIMO,AUDIO_SITUACAO,AUDIO_INICIO,AUDIO_DESVIO_MS,"
        "AUDIO_SEMELHANCA,COBERTURA,ARQUIVO_CLIPE,SHA256_CLIPE,SITUACAO_CLIPE"));
    // A field with quotes is put between quotes and has its own doubled; the apostrophe stays as
    // it is. The rows follow the time of airing: 10:15:40, 14:05:10, 18:31:02.
    EXPECT_TRUE(csv[1].contains("\"João \"\"Calçados\"\" D'Ávila\"")) << csv[1].toStdString();
    // Takes a copy, since QString's replace changes the string it is called on.
    const auto dobradas = [](QString t) { return t.replace(u'"', QStringLiteral("\"\"")); };
    // The three commas in a row mean that ARQUIVO_CLIPE and SHA256_CLIPE are empty: with no clip
    // there is no name and no hash, only the reason in SITUACAO_CLIPE.
    EXPECT_TRUE(csv[1].contains(",,,\"Falha ao gerar " + dobradas(kFalho) + ": "))
        << csv[1].toStdString();
    // That clip holds a minute of its twenty: its row says which.
    EXPECT_TRUE(csv[2].endsWith(",\"" + dobradas(kBom) + "\"," + QString::fromLatin1(hash) +
                                ",Gerado em parte: contém só de 14:04:40 a 14:05:40: as gravações "
                                "não cobrem todo o intervalo de 13:55:10 a 14:15:10"))
        << csv[2].toStdString();
    EXPECT_TRUE(csv[3].endsWith(",,,Sem gravação")) << csv[3].toStdString();
}

TEST_F(CliTestComprovante, ASecondRunKeepsTheFirstSetAndNumbersItsOwn)
{
    const QString destino = pasta("clipes");
    auditar(destino);
    const QDir d(destino);
    // Hashes taken between the two runs, so that a second run writing over the first set would
    // show.
    QList<QByteArray> primeiro;
    for (const char *ext : {".pdf", ".html", ".csv", ".sha256"})
        primeiro << hashDe(d.filePath(kRaiz + ext));
    const TExecucao r = auditar(destino);
    // The number goes into the base name, before the extension, and is shared by the files of the
    // second set.
    EXPECT_TRUE(r.saida.contains("  >> " + kRaiz + "_02.pdf...")) << r.saida.toStdString();
    int i = 0;
    // The same extensions in the same order as above, since i pairs each file with its hash by
    // position.
    for (const char *ext : {".pdf", ".html", ".csv", ".sha256"}) {
        EXPECT_EQ(hashDe(d.filePath(kRaiz + ext)), primeiro[i++]) << ext;
        EXPECT_TRUE(QFileInfo::exists(d.filePath(kRaiz + "_02" + ext))) << ext;
    }
}

TEST_F(CliTestComprovante, VerifyChecksTheSignatureAndNamesAClipThatChangedOrIsGone)
{
    const QString destino = pasta("clipes");
    auditar(destino);
    const QString lista = QDir(destino).filePath(kRaiz + ".sha256");
    // verify runs without --settings, as the list and the files beside it are all it is given.
    TExecucao r = rodar({"verify", lista}, false);
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.erro, "");
    EXPECT_TRUE(r.saida.startsWith("4 de 4 arquivos conferem")) << r.saida.toStdString();

    // The list's signature: verify says which key signed it, and a list or a
    // signature changed by one byte is refused even when every file matches.
    static const QRegularExpression valida(
        QStringLiteral("\nAssinatura válida, da chave ([0-9a-f]{4} ){15}[0-9a-f]{4}\n$"));
    // Sixteen groups of four hexadecimal digits, 64 in all: fifteen followed by a space and a last
    // one that ends the output.
    EXPECT_TRUE(valida.match(r.saida).hasMatch()) << r.saida.toStdString();
    // The last sixteen words of the output are the key's fingerprint. The page must show the same
    // one, so that a reader can compare the two.
    const QString impressao = r.saida.trimmed().section(u' ', -16);
    EXPECT_TRUE(ler(QDir(destino).filePath(kRaiz + ".html")).contains(impressao));

    // One file is changed at a time and put back at the end of the round, so each refusal has a
    // single cause.
    for (const QString &ext : {QStringLiteral(".sha256.sig"), QStringLiteral(".sha256")}) {
        QFile f(QDir(destino).filePath(kRaiz + ext));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray original = f.readAll();
        QByteArray mudado = original;
        if (ext == ".sha256") {
            // A hex digit in upper case: the files it names still match.
            qsizetype i = 0;
            // Looks for a letter among the 64 digits of the first hash. One made of decimal digits
            // alone would have none, and the assertion then stops the test before a byte of the
            // file name is changed.
            while (i < 64 && !(mudado[i] >= 'a' && mudado[i] <= 'f'))
                ++i;
            ASSERT_LT(i, 64);
            mudado[i] = char(mudado[i] - 'a' + 'A');
        } else {
            // Flips a single bit and keeps the length, so the signature can only be refused for
            // its value.
            mudado[10] = char(mudado[10] ^ 1);
        }
        // readAll left the position at the end, where a write would append. The changed bytes are
        // as many as the original ones and replace them all.
        f.seek(0);
        f.write(mudado);
        f.close();
        r = rodar({"verify", lista}, false);
        EXPECT_EQ(r.status, 1) << ext.toStdString();
        EXPECT_TRUE(r.erro.startsWith("Assinatura inválida: ")) << r.erro.toStdString();
        // The key is still named when the signature fails, and its fingerprint is the same as
        // before, since the key's file was not touched.
        EXPECT_TRUE(r.erro.contains("Chave: " + impressao + "\n")) << r.erro.toStdString();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original);
        f.close();
    }

    const QString clipe = QDir(destino).filePath(kBom);
    {
        // One bit of byte 1000 is flipped, so the size stays the same and only the hash can tell.
        // getChar moves on by one byte, hence the second seek; the scope closes the file before
        // verify reads it.
        QFile f(clipe);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1000);
        char c = 0;
        f.getChar(&c);
        f.seek(1000);
        f.putChar(char(c ^ 1));
    }
    r = rodar({"verify", lista}, false);
    EXPECT_EQ(r.status, 1);
    // This line is the whole of standard error: the list itself did not change, so nothing is said
    // against its signature.
    EXPECT_EQ(r.erro, "Arquivo alterado: " + kBom + "\n");

    // A missing clip has a message of its own but the same status as a changed one.
    ASSERT_TRUE(QFile::remove(clipe));
    r = rodar({"verify", lista}, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erro, "Arquivo ausente ou ilegível: " + kBom + "\n");
}

// One row of the table: the content of a list that verify cannot use.
struct CasoListaRuim
{
    const char *nome;
    QByteArray conteudo; // empty name: no list at all
};

class CliTestListaRuim : public CliTest, public ::testing::WithParamInterface<CasoListaRuim>
{
};

// Status 2 is for a list that is missing or cannot be understood; 1 is kept for a list that was
// read but whose files or signature do not match.
TEST_P(CliTestListaRuim, VerifyGivesStatusTwo)
{
    const QString lista = pasta("lista.sha256");
    // isNull and not isEmpty: QByteArray() is null and leaves the file out, while QByteArray("")
    // is empty but not null and creates a list of zero bytes.
    if (!GetParam().conteudo.isNull()) {
        QFile f(lista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().conteudo);
    }
    const TExecucao r = rodar({"verify", lista}, false);
    EXPECT_EQ(r.status, 2) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains("lista.sha256")) << r.erro.toStdString();
}

// ShortHash has three digits where 64 are needed. NoName has a hash of the right length and the
// two spaces, but no file name after them.
INSTANTIATE_TEST_SUITE_P(Tabela, CliTestListaRuim,
                         ::testing::Values(CasoListaRuim{"Missing", QByteArray()},
                                           CasoListaRuim{"Empty", QByteArray("")},
                                           CasoListaRuim{"ShortHash",
                                                         QByteArray("abc  clipe.mp3\n")},
                                           CasoListaRuim{"NoName", QByteArray(64, 'a') + "  \n"}),
                         [](const auto &info) { return std::string(info.param.nome); });

// One row of the table: arguments the program must refuse and the message it gives for them.
struct CasoValidacao
{
    const char *nome;
    QStringList args;
    const char *mensagem; // first line of standard error
};

class CliValidacao : public CliTest, public ::testing::WithParamInterface<CasoValidacao>
{
};

TEST_P(CliValidacao, GivesStatusTwoTheWindowsMessageAndTheUsage)
{
    // A case that carries its own --settings is run without the test's, so the option is not given
    // twice.
    const TExecucao r = rodar(GetParam().args, !GetParam().args.contains("--settings"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.erro.section(u'\n', 0, 0), QString::fromUtf8(GetParam().mensagem));
    EXPECT_TRUE(r.erro.contains("\nUso:\n")) << r.erro.toStdString();
    // Message and usage both go to standard error, so a script reading the output never takes the
    // usage for results.
    EXPECT_EQ(r.saida, "");
}

// ClientCheckedFirst lacks the description as well, and only the client is reported.
// MissingSettingsFile lacks the client too, but the settings file is checked before the command's
// options.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CliValidacao,
    ::testing::Values(
        CasoValidacao{"NoClient", {"search", "--description", "x"}, "O cliente é obrigatório!"},
        CasoValidacao{
            "ClientCheckedFirst", {"audit", "--material", "m"}, "O cliente é obrigatório!"},
        CasoValidacao{"NoDescription",
                      {"copy", "--client", "c", "--temp"},
                      "A descrição do arquivo é obrigatória!"},
        CasoValidacao{"NoStartDate",
                      {"group", "--to", "01/03/2016 15:00", "--hours", "1"},
                      "A data inicial é obrigatória!"},
        CasoValidacao{"NoStartTime",
                      {"group", "--from", "01/03/2016", "--to", "01/03/2016 15:00", "--hours", "1"},
                      "A hora inicial é obrigatória!"},
        CasoValidacao{
            "BadEndTime",
            {"group", "--from", "01/03/2016 14:00", "--to", "01/03/2016 25:00", "--hours", "1"},
            "A data e hora final inválida!"},
        CasoValidacao{
            "ZeroHours",
            {"group", "--from", "01/03/2016 14:00", "--to", "01/03/2016 15:00", "--hours", "0"},
            "O tempo do arquivo deve ser maior que zero!"},
        CasoValidacao{"UnknownOption",
                      {"search", "--cliente", "x"},
                      "opção desconhecida para este comando: --cliente"},
        CasoValidacao{"MissingSettingsFile",
                      {"--settings", "/nonexistent/z.ini", "search"},
                      "Arquivo de configuração inexistente: /nonexistent/z.ini"}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoAjuda
{
    const char *nome;
    QStringList args;
    const char *mostra; // a line of the help printed
};

// Derives straight from TestWithParam and not from CliTest: help needs no folder, database or copy
// of the program.
class CliAjuda : public ::testing::TestWithParam<CasoAjuda>
{
};

// Help reads no settings file: the program runs where it was built.
TEST_P(CliAjuda, PrintsTheHelpAndSucceeds)
{
    const TExecucao r = ExecutarPrograma(QStringLiteral(ZELTA_CLI), GetParam().args, 60000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.erro, "");
    // Help that was asked for goes to standard output with status 0, unlike the usage text after
    // an error, which goes to standard error with status 2.
    EXPECT_TRUE(r.saida.startsWith("Uso:\n")) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QString::fromUtf8(GetParam().mostra))) << r.saida.toStdString();
}

// Covers --help without a command, --help after one and the short -h. Each expected text is
// peculiar to its own help, so the general help would not pass for a command's.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CliAjuda,
    ::testing::Values(CasoAjuda{"Program", {"--help"}, "\nComandos:\n  search    "},
                      CasoAjuda{"Audit", {"audit", "--help"}, "\n  --no-report "},
                      CasoAjuda{"GroupShort", {"group", "-h"}, "\n  --hours N "},
                      CasoAjuda{
                          "Verify", {"verify", "--help"}, "verify [opções] ARQUIVO.sha256\n"}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
