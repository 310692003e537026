// zelta-verudurar-cli --verify on a small demo station: its spots sound at
// their logged second, except one four seconds late and one never aired.
#include "demo/EstacaoDemo.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "EstacaoDemoCli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the built program with --verify against a demo station whose audio starts at 08:00 UTC on
// 01/03/2016, then checks its CSV rows, exit status and standard error. The station is built once
// for the suite and kept in static members, so a test must leave its settings and recordings as
// they are and write into folders or copies of its own. rodar puts the station's settings before
// the command, and camposCsv splits the rows that come back.
class CliConferencia : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first: the station is built inside it and the program is run from bin
        // under it.
        dir = std::make_unique<QTemporaryDir>();
        // Four 2-minute recordings, a break every 2 minutes.
        estacao = EstacaoDemoCli(dir->path(),
                                 {QDateTime(QDate(2016, 3, 1), QTime(8, 0), Qt::UTC), 4, 120, 120});
        // Clips of a minute each side fit the eight minutes of air.
        IniFile ini(estacao.configuracao);
        configuracao::gravarInteiro(ini, configuracao::TempoAntes, 1);
        configuracao::gravarInteiro(ini, configuracao::TempoDepois, 1);
    }
    // Destroying the QTemporaryDir deletes the folder with all it holds. Left to the static
    // member, that would wait until the test program ends.
    static void TearDownTestSuite() { dir.reset(); }

    static TExecucao rodar(const QStringList &args)
    {
        return ExecutarPrograma(QDir(dir->path()).filePath("bin/zelta-verudurar-cli"),
                                QStringList{"--settings", estacao.configuracao} + args, 180000);
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline demo::TEstacaoDemo estacao;
};

// A CSV line's fields; a quoted field keeps its commas ("15,0").
QStringList camposCsv(const QString &linha)
{
    // One empty field is there from the start, so campos.last() is valid at the first character
    // and an empty line gives one empty field. For example 7,"15,0", gives three fields: 7, then
    // 15,0, then an empty one.
    QStringList campos{QString()};
    bool entreAspas = false;
    for (const QChar c : linha) {
        if (c == u'"')
            entreAspas = !entreAspas;
        else if (c == u',' && !entreAspas)
            campos << QString();
        else
            campos.last() += c;
    }
    return campos;
}

// Fourteen columns, at indexes 0 to 13. With --verify the six audio fields take 14 to 19 and
// COBERTURA moves to 20, which makes the 21 fields checked below.
const QString kCabecalho = QStringLiteral(
    "HOR_CODIGO,HOR_BREAK,PRC_CODIGO,HOR_DATA,COM_TEMPO,HOR_HORTOCADO,CLI_NOME,ARQUIVO_CERTO,"
    "SAMPLERATE,BITRARE,DURACAO,POSICAO_TOCADO,ARQUIVO_ANTERIOR,ARQUIVO_PROXIMO");

TEST_F(CliConferencia, SearchVerifyAddsTheSixFieldsAfterTheFourteen)
{
    const TExecucao semConferir =
        rodar({"search", "--client", "Farmácia Saúde Já", "--description", "Prova"});
    ASSERT_EQ(semConferir.status, 0) << semConferir.erro.toStdString();
    EXPECT_EQ(semConferir.saida.section(u'\n', 0, 0), kCabecalho + ",COBERTURA");

    const TExecucao r =
        rodar({"search", "--client", "Farmácia Saúde Já", "--description", "Prova", "--verify"});
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const QStringList linhas = r.saida.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas[0], kCabecalho +
                             ",AUDIO_SITUACAO,AUDIO_INICIO,AUDIO_DESVIO_MS,AUDIO_SEMELHANCA,"
                             "AUDIO_DURACAO_OUVIDA,AUDIO_ANDAMENTO,COBERTURA");
    // The header and three airings; the empty piece after the last line end was dropped by the
    // split.
    ASSERT_EQ(linhas.size(), 4);
    for (const QString &linha : linhas.mid(1)) {
        const QStringList campos = camposCsv(linha);
        ASSERT_EQ(campos.size(), 21) << linha.toStdString();
        EXPECT_EQ(campos[14], "Confirmado") << linha.toStdString();
    }
    // The airing logged at 08:04:38 really sounded at 08:04:42.
    const auto tarde = camposCsv(linhas.filter(",08:04:38,").value(0));
    // When no row has 08:04:38, value(0) gives an empty string and camposCsv a single field, so
    // this stops the test before the indexes below go out of range.
    ASSERT_EQ(tarde.size(), 21);
    EXPECT_EQ(tarde[14], "Confirmado");
    EXPECT_EQ(tarde[15], "08:04:42.000");
    // 08:04:42 less 08:04:38 is 4 s, given in milliseconds and positive for a late start.
    EXPECT_EQ(tarde[16], "4000");
    EXPECT_GE(tarde[17].toDouble(), 0.8);
}

TEST_F(CliConferencia, AuditVerifyWritesEveryClipThenNamesTheAiringNotHeardAndFails)
{
    const QString destino = QDir(dir->path()).filePath("clipes");
    const TExecucao r = rodar({"audit", "--client", "Loja Azul Modas", "--description", "Prova",
                               "--dest", destino, "--verify"});
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    // Both airings get a clip, the one not heard included: the check changes the status and the
    // messages, not what is written.
    EXPECT_EQ(QDir(destino).entryList({"*.mp3"}, QDir::Files).size(), 2);
    const QStringList erros = r.erro.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(erros.size(), 1) << r.erro.toStdString();
    EXPECT_TRUE(erros[0].startsWith("Não encontrado no áudio: 01/03/2016 08:06:37 Loja Azul Modas"))
        << erros[0].toStdString();

    // The same audit without the check ends with 0, so the 1 above comes from the airing not heard
    // and not from a clip.
    const TExecucao semConferir = rodar(
        {"audit", "--client", "Loja Azul Modas", "--description", "Prova", "--dest", destino});
    EXPECT_EQ(semConferir.status, 0) << semConferir.erro.toStdString();
}

// A material of two samples (a WAV under the spot's .mp3 name) in a
// materials folder of its own: its airings have no audio of the material,
// standard error says why once, and the search prints every row and ends well.
TEST_F(CliConferencia, AMaterialOfTwoSamplesIsNoAudioWithTheReasonOnStandardError)
{
    const QDir raiz(dir->path());
    ASSERT_TRUE(raiz.mkpath("materiais-curtos"));
    {
        // The inner scope closes the file, so its bytes are on disk before the program reads them.
        QFile wav(raiz.filePath("materiais-curtos/spot4.mp3"));
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        // RIFF/WAVE, 16-bit mono PCM at 11,025 Hz, two samples.
        wav.write(QByteArray::fromHex("524946462800000057415645666d7420100000000100010011"
                                      "2b00002256000002001000646174610400000001f0ff0f"));
    }
    const QString configuracao = raiz.filePath("curtos.ini");
    // A copy of the settings is changed, not the station's own, which the other tests share.
    ASSERT_TRUE(QFile::copy(estacao.configuracao, configuracao));
    {
        IniFile ini(configuracao);
        configuracao::gravarTexto(ini, configuracao::PastaMateriais,
                                  raiz.filePath("materiais-curtos"));
    }
    // Called directly because rodar would pass the station's own settings file.
    const TExecucao r =
        ExecutarPrograma(raiz.filePath("bin/zelta-verudurar-cli"),
                         {"--settings", configuracao, "search", "--client", "Farmácia Saúde Já",
                          "--description", "Prova", "--verify"},
                         180000);
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    // Two samples at 11,025 Hz last about 0.0002 s, shown as 0,00. Comparing the whole of standard
    // error proves that the reason comes once for the three airings.
    EXPECT_EQ(r.erro, QStringLiteral("Sem áudio do material spot4.mp3: arquivo curto demais "
                                     "(0,00 s para um spot de 15,00 s)\n"));
    const QStringList linhas = r.saida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 4) << r.saida.toStdString();
    for (const QString &linha : linhas.mid(1))
        EXPECT_EQ(linha.split(u',')[14], QStringLiteral("Sem áudio do material"))
            << linha.toStdString();
}

} // namespace
