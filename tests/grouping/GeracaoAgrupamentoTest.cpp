/*
 * Runs `agrupar::GerarAgrupamento` on small generated MP3 recordings and checks the files it
 * writes, the lines it logs and the failures it returns. Each run needs a table with one row per
 * recording, an origin folder holding the files those rows name, and a destination folder. Rows
 * claim far longer durations than the audio has, so hour limits are reached with seconds of sound.
 * The parameterized cases cover grouping, order and joins; the separate tests cover a missing
 * encoder, occupied names, an unreadable duration and cancelling.
 */
#include "grouping/GeracaoAgrupamento.h"
#include "common/TMemTable.h"
#include "grouping/TabelaAgrupar.h"
#include "support/Mp3Fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace agrupar;

namespace {

const QDateTime kInicio(QDate(2023, 5, 12), QTime(8, 0), Qt::UTC);

TEST(GeracaoAgrupamentoNomeSaida, FirstIsTesteThenNumberedBesideIt)
{
    EXPECT_EQ(NomeSaida(1), "Teste.mp3");
    EXPECT_EQ(NomeSaida(2), "Teste_02.mp3");
    EXPECT_EQ(NomeSaida(12), "Teste_12.mp3");
    // Holds because '.' sorts before '_'. The parameterized test needs it: it compares a folder
    // listing sorted by name with names built in number order.
    EXPECT_LT(NomeSaida(1), NomeSaida(2));
}

// A recording of the case: a few seconds of audio while DURACAO claims ten minutes,
// so the hours are counted from the table, not from the files.
struct Gravacao
{
    double segundos = 1.5;
    // Used twice, for the audio itself and for the row's SAMPLERATE, so table and file agree.
    int taxa = 44100;
    // When false the file is written and then removed, so its row still names a recording that is
    // not there.
    bool existe = true;
};

struct Caso
{
    // Becomes the test's suffix in GoogleTest, so it must be unique and hold only letters, digits
    // or underscores.
    const char *nome;
    QList<Gravacao> gravacoes{};
    int horas = 1;
    QString sufixoDestino{};      // appended to the destination folder
    // Left empty when no file may remain; the log must still announce Teste.mp3 in that case.
    QList<QList<int>> saidas{};   // recordings (indices) of each output file, in order
    // Matched by position: text i must be contained in failure i, and the two counts must be
    // equal.
    QStringList falhasContendo{}; // one text per expected failure line
    QString avisoContendo{};      // a notice the log must hold
};

class GeracaoAgrupamento : public testing::TestWithParam<Caso>
{
protected:
    QTemporaryDir raiz;
    // `raiz` must stay declared above the two paths, since members are initialised in declaration
    // order and both are built from it.
    QString origem = raiz.filePath("origem");
    QString destino = raiz.filePath("destino");
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(origem));
        ASSERT_TRUE(QDir().mkpath(destino));
    }
};

// Builds the table and its recordings once, then runs the same grouping with one process and with
// three. Each pass is checked against the case's expectations, and the second also against the
// first.
TEST_P(GeracaoAgrupamento, OutputsHoldTheirRecordingsWholeAndInOrder)
{
    const Caso &c = GetParam();
    Mp3Fixture fx(origem);
    TMemTable tabela(CamposAgrupar());
    QStringList caminhos;
    QDateTime inicio = kInicio;
    for (const Gravacao &g : c.gravacoes) {
        Mp3Fixture::Recording r{.start = inicio, .seconds = g.segundos, .sampleRate = g.taxa};
        QString caminho = fx.write(r);
        // Removed only after writing, because the path returned by `write` is what fills the row.
        if (!g.existe)
            QFile::remove(caminho);
        const int linha = tabela.append();
        tabela.setValor(linha, ARQUIVO_CERTO, QFileInfo(caminho).fileName());
        tabela.setValor(linha, SAMPLERATE, QString::number(g.taxa));
        tabela.setValor(linha, BITRARE, "128");
        // Six rows of 600 s add up to 3600 s, exactly the default limit of one hour, so a seventh
        // row belongs to the next output.
        tabela.setValor(linha, DURACAO, "600");
        tabela.setValor(linha, POSICAO_TOCADO, "0");
        caminhos << caminho;
        // Advances by the real audio length, not by DURACAO: with 1.5 s each, the starts are
        // 08:00:00, 08:00:01.5, 08:00:03.
        inicio = inicio.addMSecs(qint64(g.segundos * 1000));
    }

    // One at a time and three at once: the same files, byte for byte, and the same log.
    QMap<QString, QByteArray> umPorVez;
    QStringList logUmPorVez;
    for (const int processos : {1, 3}) {
        SCOPED_TRACE(processos);
        // Outputs of the previous pass must go first, since a run numbers past names already taken
        // and the second pass would then write other names.
        for (const QString &nome : QDir(destino).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(destino).filePath(nome));
        QStringList log;
        const auto r = agrupar::GerarAgrupamento(
            tabela, {origem, destino + c.sufixoDestino, ZELTA_ENCODER_LINK, c.horas, processos},
            [&](const QString &l) { log << l; });
        QMap<QString, QByteArray> arquivos;
        for (const QString &nome : QDir(destino).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(QDir(destino).filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            arquivos[nome] = f.readAll();
        }
        // Between the first and last lines, which carry the time.
        const QStringList meio = log.mid(1, log.size() - 2);
        // The pass with one process is the reference, so 1 must stay first in the list of the
        // loop.
        if (processos == 1) {
            umPorVez = arquivos;
            logUmPorVez = meio;
        } else {
            // Compared inside EXPECT_TRUE, so a mismatch does not print the bytes of whole MP3
            // files.
            EXPECT_TRUE(arquivos == umPorVez);
            EXPECT_EQ(meio, logUmPorVez);
        }

        // Every output: its name, its decoded length the sum of its recordings',
        // and at each join the time code of the recording that starts there.
        QStringList esperadas, linhasSaida;
        for (int n = 0; n < c.saidas.size(); ++n) {
            const QString nome = NomeSaida(n + 1);
            const QString arquivo = QDir(destino).filePath(nome);
            esperadas << nome;
            linhasSaida << "  >> " + nome + "...";
            SCOPED_TRACE(nome.toStdString());
            ASSERT_TRUE(QFileInfo::exists(arquivo));
            std::int64_t soma = 0;
            for (int i : c.saidas[n]) {
                // Both codes are read 4410 samples past the start, 0.1 s at 44100 Hz, rather than
                // on the join itself. `soma` is the decoded length of the recordings already
                // passed, so it is where recording `i` begins in the output.
                const auto esperado = Mp3Fixture::timeCodeAt(caminhos[i], 4410);
                const auto obtido = Mp3Fixture::timeCodeAt(arquivo, soma + 4410);
                ASSERT_TRUE(esperado && obtido);
                EXPECT_NEAR(*obtido, *esperado, 0.002) << "recording " << i;
                soma += Mp3Fixture::decodedLength(caminhos[i]);
            }
            // Exact equality: one sample lost or added at a join fails the case.
            EXPECT_EQ(Mp3Fixture::decodedLength(arquivo), soma);
        }
        if (c.saidas.isEmpty())
            linhasSaida << "  >> Teste.mp3...";
        // Hidden files are listed too, so a leftover temporary file also fails here.
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperadas);

        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(log.first().startsWith("# Iniciando geração do agrupamento de arquivos em "));
        EXPECT_TRUE(log.last().startsWith("# Finalizando agrupamento em "));
        QStringList saidasNoLog = log.filter(QRegularExpression("^  >> "));
        EXPECT_EQ(saidasNoLog, linhasSaida);
        // Fatal on purpose of the loop below, which indexes both lists with the same `i`.
        ASSERT_EQ(r.falhas.size(), c.falhasContendo.size()) << r.falhas.join('\n').toStdString();
        for (int i = 0; i < r.falhas.size(); ++i)
            EXPECT_TRUE(r.falhas[i].contains(c.falhasContendo[i])) << r.falhas[i].toStdString();
        if (!c.avisoContendo.isEmpty()) {
            EXPECT_EQ(log.filter(c.avisoContendo).size(), 1);
        }
        // The run must leave the table on its first row, or on -1 when it has none.
        EXPECT_EQ(tabela.atual(), tabela.isEmpty() ? -1 : 0);
    }
}

const QString kAusente =
    Mp3Fixture::recordingName(kInicio.addSecs(3), 1.5, Mp3Fixture::Layout::Seconds29);

// Twelve rows claim 7200 s and split six and six; five claim 3000 s and stay together. A change of
// sample rate closes an output early, after only 600 s of its hour. The designated initializers
// must follow the order of the fields in `Caso`.
INSTANTIATE_TEST_SUITE_P(
    Casos, GeracaoAgrupamento,
    testing::Values(
        Caso{.nome = "TwelveTenMinuteRecordingsMakeTwoHours",
             .gravacoes = QList<Gravacao>(12),
             .saidas = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}}},
        Caso{.nome = "FiveStayInOneFile",
             .gravacoes = QList<Gravacao>(5),
             .saidas = {{0, 1, 2, 3, 4}}},
        Caso{.nome = "TrailingSeparatorOnTheDestination",
             .gravacoes = QList<Gravacao>(2),
             .sufixoDestino = "/",
             .saidas = {{0, 1}}},
        Caso{.nome = "EmptyTableWritesNothing"},
        // The run stops at the missing third recording; its output is not
        // written at all, rather than left short under its name.
        Caso{.nome = "MissingRecordingInTheMiddle",
             .gravacoes = {{}, {}, {.existe = false}, {}, {}},
             .falhasContendo = {QString::fromUtf8(
                                    "parou em Teste.mp3: gravação inexistente ou ilegível"),
                                QString::fromUtf8("Teste.mp3 não foi gravado")}},
        Caso{.nome = "OtherSampleRateOpensTheNextFile",
             .gravacoes = {{}, {.taxa = 48000}, {.taxa = 48000}},
             .saidas = {{0}, {1, 2}},
             .avisoContendo = QStringLiteral("48000 Hz, diferente dos 44100 Hz de Teste.mp3")}),
    [](const auto &info) { return std::string(info.param.nome); });

// One 1-second recording in `raiz`, its row in `tabela`; returns the
// destination folder, made empty.
QString umaGravacao(const QTemporaryDir &raiz, TMemTable &tabela)
{
    const QString caminho = Mp3Fixture(raiz.path()).write({.start = kInicio, .seconds = 1});
    tabela.append();
    // Writes to row 0, so the table must arrive empty.
    tabela.setValor(0, ARQUIVO_CERTO, QFileInfo(caminho).fileName());
    tabela.setValor(0, SAMPLERATE, "44100");
    tabela.setValor(0, BITRARE, "128");
    tabela.setValor(0, DURACAO, "600");
    const QString destino = raiz.filePath("destino");
    QDir().mkpath(destino);
    return destino;
}

// The encoder path lies in the fresh temporary folder, where nothing creates it. Two failures are
// expected, and the second names the output that was not written.
TEST(GeracaoAgrupamentoSemEncoder, NoFileAndTheLogSaysWhy)
{
    QTemporaryDir raiz;
    TMemTable tabela(CamposAgrupar());
    const QString destino = umaGravacao(raiz, tabela);
    const auto r = agrupar::GerarAgrupamento(
        tabela, {raiz.path(), destino, raiz.filePath("Encoders/lame"), 1}, [](const QString &) {});
    EXPECT_TRUE(r.arquivos.isEmpty());
    ASSERT_EQ(r.falhas.size(), 2);
    EXPECT_TRUE(r.falhas[1].contains(QString::fromUtf8("Teste.mp3 não foi gravado")));
    EXPECT_TRUE(QDir(destino).isEmpty());
}

// Two runs into one folder: the second numbers past the first's outputs and
// logs the names it wrote.
TEST(GerarAgrupamentoPastaOcupada, NoOutputReplacesAnExistingFile)
{
    QTemporaryDir raiz;
    TMemTable tabela(CamposAgrupar());
    const QString destino = umaGravacao(raiz, tabela);
    // The taken names are made by hand with a known text. The only output must therefore be number
    // 3, and reading the text back shows that neither file was overwritten.
    for (const QString &nome : {NomeSaida(1), NomeSaida(2)}) {
        QFile f(QDir(destino).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    QStringList log;
    const auto r = agrupar::GerarAgrupamento(tabela, {raiz.path(), destino, ZELTA_ENCODER_LINK, 1},
                                             [&](const QString &l) { log << l; });
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.arquivos, QStringList{QDir(destino).filePath(NomeSaida(3))});
    EXPECT_EQ(log.filter(QRegularExpression("^  >> ")),
              QStringList{"  >> " + NomeSaida(3) + "..."});
    for (const QString &nome : {NomeSaida(1), NomeSaida(2)}) {
        QFile f(QDir(destino).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "anterior");
    }
}

TEST(GeracaoAgrupamentoDuracaoInvalida, EndsTheRunAfterClosingLines)
{
    TMemTable tabela(CamposAgrupar());
    tabela.append();
    tabela.setValor(0, DURACAO, "dez");
    QStringList log;
    // "dez" is not a number, hence the exception. `log` is captured by reference, so the lines
    // written before the throw can still be checked.
    EXPECT_THROW(agrupar::GerarAgrupamento(tabela, {"/nada", "/nada", "lame", 1},
                                           [&](const QString &l) { log << l; }),
                 std::invalid_argument);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], "  >> Teste.mp3...");
}

} // namespace

namespace {

// Cancelled once the first output is done: it stays, nothing of the others.
TEST(GeracaoAgrupamentoCancelada, KeepsTheFinishedOutputsAndSaysHowMany)
{
    QTemporaryDir raiz;
    const QString origem = raiz.filePath("origem"), destino = raiz.filePath("destino");
    ASSERT_TRUE(QDir().mkpath(origem) && QDir().mkpath(destino));
    Mp3Fixture fx(origem);
    TMemTable tabela(CamposAgrupar());
    // Each row claims 3600 s, a full hour, so four recordings would make four outputs.
    for (const QString &caminho : fx.writeSeries({.start = kInicio, .seconds = 3}, 4)) {
        const int linha = tabela.append();
        tabela.setValor(linha, ARQUIVO_CERTO, QFileInfo(caminho).fileName());
        tabela.setValor(linha, SAMPLERATE, "44100");
        tabela.setValor(linha, BITRARE, "128");
        tabela.setValor(linha, DURACAO, "3600");
    }
    QStringList log;
    // The cancel callback turns true at the first output line and stays true, as `log` only grows.
    // It reads the list the log callback writes, without a lock, so the two must not run at the
    // same time.
    const auto r = agrupar::GerarAgrupamento(
        tabela, {origem, destino, ZELTA_ENCODER_LINK, 1, 2}, [&](const QString &l) { log << l; },
        {}, [&] { return !log.filter("  >> ").isEmpty(); });
    EXPECT_TRUE(r.cancelado);
    ASSERT_FALSE(r.arquivos.isEmpty());
    // With two processes more than one output may be finished by then, so one to three are
    // accepted and the expected message takes its number from the result.
    EXPECT_LT(r.arquivos.size(), 4);
    EXPECT_EQ(
        log[log.size() - 2],
        QStringLiteral("  !! Geração cancelada: %1 de 4 arquivos gerados").arg(r.arquivos.size()));
    // Equal counts, hidden files included, mean that no partial output stays behind.
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden).size(), r.arquivos.size());
}

} // namespace
