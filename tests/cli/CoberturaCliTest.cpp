// zelta-verudurar-cli coverage end to end: the program runs as a child process
// beside its own settings file and Temp folder, on a generated archive.
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "support/Mp3Fixture.h"

#include "ExecucaoCli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 01/03/2016 14:00-14:01 whole in four 15-second recordings, then nothing
// until 14:02:00, then 14:02:00-14:02:15 without an Info frame.
class CoberturaCli : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so each has its own folder, program
    // copy and settings file, and none sees what another left in Temp. The folders come first
    // because QFile::copy does not create missing ones.
    void SetUp() override
    {
        QDir raiz(dir.path());
        raiz.mkpath("bin");
        raiz.mkpath("origem");
        programa = raiz.filePath("bin/zelta-verudurar-cli");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELTA_CLI), programa));
        const Mp3Fixture fx(raiz.filePath("origem"));
        Mp3Fixture::Recording r;
        r.start = QDateTime(QDate(2016, 3, 1), QTime(14, 0));
        r.seconds = 15;
        fx.writeSeries(r, 4);
        // The same Recording is reused, so seconds is still 15 and this one covers 14:02:00 to
        // 14:02:15.
        r.start = QDateTime(QDate(2016, 3, 1), QTime(14, 2));
        r.infoTag = false;
        fx.write(r);
        configuracao = raiz.filePath("zelta.ini");
        IniFile ini(configuracao);
        // Before :: a name is looked up among namespaces and types, not variables, so this reaches
        // the namespace despite the member of the same name. The source folder is written after
        // the defaults so that its value is the one that stands.
        configuracao::criarINIDefault(ini, raiz.filePath("destino"));
        configuracao::gravarTexto(ini, configuracao::PastaOrigem, raiz.filePath("origem"));
    }

    TExecucao rodar(const QStringList &args) const
    {
        return ExecutarPrograma(programa,
                                QStringList{"--settings", configuracao, "coverage"} + args, 60000);
    }

    QTemporaryDir dir;
    QString programa, configuracao;
};

TEST_F(CoberturaCli, WholePeriodPrintsOnlyTheHeaderAndExitsZero)
{
    const TExecucao r = rodar({"--from", "01/03/2016 14:00", "--to", "01/03/2016 14:01"});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "TIPO,INICIO,FIM,ARQUIVOS,DETALHE\n");
    // The summary is expected on standard error, which leaves standard output as plain CSV.
    EXPECT_EQ(r.erro,
              "Período de 01/03/2016 14:00:00 a 01/03/2016 14:01:00: 4 gravações, 60 s cobertos, "
              "0 s faltando (0,00%)\n");
}

TEST_F(CoberturaCli, EachGapIsARowAndTheExitIsOne)
{
    const TExecucao r = rodar({"--from", "01/03/2016 14:00", "--to", "01/03/2016 14:03", "--deep"});
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    // The last row also ends in a line feed, hence the empty string that closes the list.
    EXPECT_EQ(
        r.saida.split('\n'),
        QStringList({"TIPO,INICIO,FIM,ARQUIVOS,DETALHE",
                     "lacuna,01/03/2016 14:01:00,01/03/2016 14:02:00,,sem gravação por 60 s",
                     "lacuna,01/03/2016 14:02:15,01/03/2016 14:03:00,,sem gravação por 45 s", ""}));
    // The period lasts 180 s and five recordings of 15 s cover 75, so 60 + 45 = 105 s are missing,
    // and 105 / 180 is 58,33%.
    EXPECT_TRUE(r.erro.contains("5 gravações, 75 s cobertos, 105 s faltando (58,33%)"))
        << r.erro.toStdString();
    // The recording without an Info frame was counted once and kept.
    EXPECT_TRUE(
        QFileInfo(QDir(dir.path()).filePath("bin/Temp/ZeltaVedirudZevevurez.duracoes")).isFile());
}

TEST_F(CoberturaCli, JsonIsAnArrayOfObjects)
{
    // The period ends at the second the last recording starts, so only the gap of 14:01 to 14:02
    // falls inside it.
    const TExecucao r = rodar({"--from", "01/03/2016 14:00", "--to", "01/03/2016 14:02", "--json"});
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    const QJsonArray a = QJsonDocument::fromJson(r.saida.toUtf8()).array();
    // Text that is not JSON parses to an empty array, so this also stops the test before a[0]
    // reads past the end.
    ASSERT_EQ(a.size(), 1) << r.saida.toStdString();
    const QJsonObject o = a[0].toObject();
    EXPECT_EQ(o["TIPO"], QJsonValue("lacuna"));
    EXPECT_EQ(o["INICIO"], QJsonValue("01/03/2016 14:01:00"));
    EXPECT_EQ(o["FIM"], QJsonValue("01/03/2016 14:02:00"));
    EXPECT_EQ(o["ARQUIVOS"], QJsonValue(""));
}

struct CasoUso
{
    const char *nome;
    QStringList args;
    const char *mensagem;
};

// CoberturaCli already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CoberturaCliUso : public CoberturaCli, public ::testing::WithParamInterface<CasoUso>
{
};

TEST_P(CoberturaCliUso, UsageErrorsExitTwoWithTheMessage)
{
    const TExecucao r = rodar(GetParam().args);
    // Status 2 keeps a bad command line apart from the status 1 of a period with gaps.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.saida, "");
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(GetParam().mensagem))) << r.erro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CoberturaCliUso,
    ::testing::Values(
        CasoUso{"SemInicio", {"--to", "01/03/2016 14:03"}, "A data inicial é obrigatória!"},
        CasoUso{"HoraInvalida",
                {"--from", "01/03/2016 25:00", "--to", "01/03/2016 14:03"},
                "A data e hora inicial inválida!"},
        CasoUso{"FimAntesDoInicio",
                {"--from", "01/03/2016 14:03", "--to", "01/03/2016 14:00"},
                "A data e hora final deve ser posterior à inicial!"},
        CasoUso{"OpcaoDeOutroComando", {"--hours", "1"}, "opção desconhecida"}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
