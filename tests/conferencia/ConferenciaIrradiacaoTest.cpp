/*
 * Checks logged airings of spots against recorded air. Recordings are made with spots placed at
 * known seconds, each airing is searched for around its logged time, and the situation,
 * similarity, measured start and deviation are compared with the truth. The table tests go through
 * ConferirTabela, while two others call the window, listing and matching steps directly. The
 * fixture's tests share the generated air and only read it; bad recordings and materials go into
 * folders of their own. One test runs ctest as a child process to see how a failed set-up is
 * reported.
 */
#include "conferencia/ConferenciaIrradiacao.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "conferencia/ConferenciaTabela.h"
#include "conferencia/IndiceMateriais.h"
#include "support/ArProcessado.h"
#include "support/NomeCaso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace {

namespace R = relirradiacao;
using namespace conferencia;

const QDate Dia(2026, 3, 1);
// UTC here and in the tables' dates keeps the machine's time zone and clock changes out of the
// comparisons.
const QDateTime InicioAr(Dia, QTime(12, 0), Qt::UTC);

// 20 minutes of processed air in two recordings (12:00-12:10, 12:10-12:20),
// made once for the suite. Spots: A (MP3), B (WAV, in a subfolder), C (MP3).
class ArDeTeste
{
public:
    ArDeTeste()
    {
        // The builder is local, but its files stay in dir until this object is destroyed, so the
        // two paths kept below are valid for as long as it lives.
        ArProcessado ar(dir.path());
        const auto a = ar.spot("Padaria Pão Dourado, o pão quentinho da sua manhã.", 660);
        const auto b = ar.spot("Loja Azul Modas, vista-se bem pagando pouco.", 880);
        const auto c = ar.spot("Auto Peças Veloz, tudo para o seu carro, entrega rápida.", 523);
        ar.gravaMaterialMp3(a, "Materiais/PADARIA.MP3");
        ar.gravaMaterialWav(b, "Materiais/Lojas/LojaAzul.wav");
        ar.gravaMaterialMp3(c, "Materiais/AUTO.MP3");
        // The second value of each entry is the start in seconds after 12:00:00, and Casos repeats
        // it as verdade. The spot at 593.33 starts 6.67 s before the 12:10 cut between the two
        // recordings.
        ar.gravaAr(InicioAr, 20, 10,
                   {{a, 120.25, 0.5},
                    {a, 247.6, 0.3},
                    {c, 593.33, 0.6},
                    {b, 718.9, 0.45},
                    {c, 960.0, 0.5},
                    {a, 1080.05, 0.7}});
        pastaGravacoes = ar.pastaGravacoes();
        pastaMateriais = QDir(dir.path()).filePath("Materiais");
    }

    QTemporaryDir dir;
    QString pastaGravacoes;
    QString pastaMateriais;
};

struct Caso
{
    const char *nome;
    // The logged name may be a full path with either slash. The folder is not used: the file is
    // found by its name in any letter case, even in a subfolder of the materials.
    const char *matArquivo;
    QTime logado;
    TSituacaoAudio situacao;
    // Set in every Confirmado row and empty in the others; the test dereferences it for Confirmado
    // alone.
    std::optional<double> verdade; // true start, seconds after 12:00:00
};

// With 60 s of tolerance, PADARIA logged at 12:04:00 (240 s) is matched to the start at 247.6 and
// not to the one at 120.25, which is 119.75 s away. Logged at 12:14:00 (840 s) it has no start
// nearer than 1080.05, so it is not found. The 12:40 row falls 20 minutes after the recordings
// end.
const Caso Casos[] = {
    {"NoHorario",
     "C:\\Zelta\\Zelta Play\\Comerciais\\PADARIA.MP3",
     {12, 2, 0},
     TSituacaoAudio::Confirmado,
     120.25},
    {"SeteSegundosAtrasado",
     "C:\\Zelta\\Zelta Play\\Comerciais\\PADARIA.MP3",
     {12, 4, 0},
     TSituacaoAudio::Confirmado,
     247.6},
    {"AtravessaAsGravacoes",
     "C:\\Zelta\\Zelta Play\\Comerciais\\AUTO.MP3",
     {12, 9, 52},
     TSituacaoAudio::Confirmado,
     593.33},
    {"MaterialWavAdiantado",
     "C:\\Zelta\\Zelta Play\\Comerciais\\LojaAzul.wav",
     {12, 12, 0},
     TSituacaoAudio::Confirmado,
     718.9},
    {"NomeEmOutraCaixa",
     "C:\\Zelta\\Zelta Play\\Comerciais\\padaria.mp3",
     {12, 18, 0},
     TSituacaoAudio::Confirmado,
     1080.05},
    {"BarraNormal",
     "/srv/comerciais/Padaria.Mp3",
     {12, 18, 0},
     TSituacaoAudio::Confirmado,
     1080.05},
    {"LogadoMasNaoTocou",
     "C:\\Zelta\\Zelta Play\\Comerciais\\PADARIA.MP3",
     {12, 14, 0},
     TSituacaoAudio::NaoEncontrado,
     std::nullopt},
    {"OutroSpotNoLugar",
     "C:\\Zelta\\Zelta Play\\Comerciais\\LOJAAZUL.WAV",
     {12, 16, 0},
     TSituacaoAudio::NaoEncontrado,
     std::nullopt},
    {"MesmoClienteOutroMomento",
     "C:\\Zelta\\Zelta Play\\Comerciais\\AUTO.MP3",
     {12, 2, 0},
     TSituacaoAudio::NaoEncontrado,
     std::nullopt},
    {"ArquivoInexistente",
     "C:\\Zelta\\Zelta Play\\Comerciais\\FARMACIA.MP3",
     {12, 6, 0},
     TSituacaoAudio::SemAudioMaterial,
     std::nullopt},
    {"SemNomeDeArquivo", "", {12, 2, 0}, TSituacaoAudio::SemAudioMaterial, std::nullopt},
    {"SemGravacaoNoHorario",
     "C:\\Zelta\\Zelta Play\\Comerciais\\PADARIA.MP3",
     {12, 40, 0},
     TSituacaoAudio::SemGravacao,
     std::nullopt},
};

// Plain TEST_F tests use this fixture too, and must not call GetParam, which has a value only in
// TEST_P. GoogleTest counts the instantiated cases as a separate suite, so a full run in one
// process builds and drops the air once for each of the two.
class ConferenciaIrradiacao : public ::testing::TestWithParam<Caso>
{
protected:
    static void SetUpTestSuite() { ar = std::make_unique<ArDeTeste>(); }
    static void TearDownTestSuite() { ar.reset(); }
    static std::unique_ptr<ArDeTeste> ar;
};
std::unique_ptr<ArDeTeste> ConferenciaIrradiacao::ar;

// One airing in a results table, checked as the search checks it.
TEST_P(ConferenciaIrradiacao, GivesTheSituationAndTheMeasuredStart)
{
    const Caso &c = GetParam();
    // novaTabela hands over a raw pointer, and the unique_ptr takes ownership of it.
    std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    const int linha = tabela->append();
    tabela->setValor(linha, R::HOR_CODIGO, 1);
    tabela->setValor(linha, R::PRC_CODIGO, 7);
    // The logged moment is split over two fields: the day at midnight here, the clock as text in
    // HOR_HORTOCADO.
    tabela->setValor(linha, R::HOR_DATA, QDateTime(Dia, QTime(0, 0), Qt::UTC));
    tabela->setValor(linha, R::HOR_HORTOCADO, c.logado.toString("HH:mm:ss"));

    // The two numbers are the precision factor and the tolerance, both in seconds: no shift, and
    // 60 s to each side of the logged time.
    TConfigConferencia config{ar->pastaGravacoes, ar->pastaMateriais, 0, 60};
    int pedidos = 0;
    const TResumoConferencia resumo = ConferirTabela(*tabela, config, [&](int prc) {
        ++pedidos;
        EXPECT_EQ(prc, 7);
        return QString::fromUtf8(c.matArquivo);
    });
    // The file name is asked for once for the single row, also when the answer is empty or names
    // no existing file.
    EXPECT_EQ(pedidos, 1);

    EXPECT_EQ(tabela->texto(linha, R::AUDIO_SITUACAO), TextoSituacao(c.situacao));
    const QString semelhanca = tabela->texto(linha, R::AUDIO_SEMELHANCA);
    // A similarity exists only where a search took place. Without a material or a recording
    // nothing is compared, and the field must stay empty rather than show 0.
    const bool procurado =
        c.situacao == TSituacaoAudio::Confirmado || c.situacao == TSituacaoAudio::NaoEncontrado;
    EXPECT_EQ(semelhanca.isEmpty(), !procurado);
    std::printf("[          ] %s: %s, semelhança %s, início %s\n", c.nome,
                qPrintable(tabela->texto(linha, R::AUDIO_SITUACAO)), qPrintable(semelhanca),
                qPrintable(tabela->texto(linha, R::AUDIO_INICIO)));
    if (c.situacao == TSituacaoAudio::Confirmado) {
        EXPECT_EQ(resumo.confirmados, 1);
        EXPECT_GE(semelhanca.toDouble(), 0.7); // the parts' mean match on processed air
        const QTime inicio =
            QTime::fromString(tabela->texto(linha, R::AUDIO_INICIO), "HH:mm:ss.zzz");
        ASSERT_TRUE(inicio.isValid()) << tabela->texto(linha, R::AUDIO_INICIO).toStdString();
        // Brings the measured clock to the scale of verdade: 12:04:07.600 becomes 247.6. The start
        // may be off by 20 ms at most.
        const double medido = QTime(12, 0).msecsTo(inicio) / 1000.0;
        EXPECT_NEAR(medido, *c.verdade, 0.020);
        const qint64 desvio = tabela->texto(linha, R::AUDIO_DESVIO_MS).toLongLong();
        // Measured minus logged, so a late start is positive and an early one negative: 12:12:00
        // logged and 12:11:58.900 measured gives -1100.
        EXPECT_EQ(desvio, c.logado.msecsTo(inicio));
    } else {
        EXPECT_TRUE(tabela->texto(linha, R::AUDIO_INICIO).isEmpty());
        EXPECT_TRUE(tabela->texto(linha, R::AUDIO_DESVIO_MS).isEmpty());
        if (procurado) {
            // Together with the 0.7 asked of a confirmed airing this demands a clear gap: a value
            // between 0.3 and 0.7 fails whichever situation was given.
            EXPECT_LT(semelhanca.toDouble(), 0.3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ConferenciaIrradiacao, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<Caso> &i) {
                             return NomeCaso(QString::fromUtf8(i.param.nome));
                         });

// The precision factor moves the window, not the deviation: that stays
// measured from the time as stored.
TEST_F(ConferenciaIrradiacao, ThePrecisionFactorMovesTheWindowNotTheDeviation)
{
    TIndiceMateriais materiais(ar->pastaMateriais);
    const TMaterial lido = LerMaterial(materiais.localiza("PADARIA.MP3"));
    // A material that could not be read comes back without samples and with the reason in motivo.
    ASSERT_FALSE(lido.amostras.empty()) << lido.motivo.toStdString();
    const TAmostras *material = &lido.amostras;
    // The stored 12:05:30 less 90 s puts the centre at 12:04:00, and 30 s to each side opens the
    // window at 12:03:30. The spot at 12:04:07.6 falls inside it, though it is over 80 s from the
    // stored time.
    TPedidoConferencia pedido{QDateTime(Dia, QTime(12, 5, 30), Qt::UTC), 90, 30};
    const TJanela janela =
        CalcularJanelaDeBusca(pedido, qint64(material->size()) * 1000 / TaxaConferencia);
    EXPECT_EQ(janela.de, QDateTime(Dia, QTime(12, 3, 30), Qt::UTC));
    const auto r = ConferirIrradiacao(
        ListarGravacoesNaJanela(TIndicePasta(ar->pastaGravacoes), ar->pastaGravacoes, janela),
        *material, pedido);
    ASSERT_EQ(r.situacao, TSituacaoAudio::Confirmado);
    // 12:04:07.6 is 247.6 s and 12:05:30 is 330 s after noon, so the deviation is -82.4 s.
    // Measured from the shifted centre it would have been +7.6 s.
    EXPECT_NEAR(QDateTime(Dia, QTime(12, 5, 30), Qt::UTC).msecsTo(r.inicio), -82400, 20);
    EXPECT_EQ(r.desvioMs, QDateTime(Dia, QTime(12, 5, 30), Qt::UTC).msecsTo(r.inicio));
}

// A recording that cannot be decoded is no proof either way.
TEST_F(ConferenciaIrradiacao, AnUndecodableRecordingGivesNoRecording)
{
    QTemporaryDir pasta;
    // The name carries the start and the end as day, month, year and time, here 12:00:00 to
    // 12:10:00 on 1 March 2026. That is enough for the file to be listed, whatever its bytes are.
    const QString nome = QStringLiteral("010326120000a010326121000.mp3");
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
    f.close();
    const TMaterial lido = LerMaterial(QDir(ar->pastaMateriais).filePath("PADARIA.MP3"));
    ASSERT_FALSE(lido.amostras.empty()) << lido.motivo.toStdString();
    const TAmostras *material = &lido.amostras;
    const TPedidoConferencia pedido{QDateTime(Dia, QTime(12, 2), Qt::UTC), 0, 60};
    const auto gravacoes = ListarGravacoesNaJanela(TIndicePasta(pasta.path()), pasta.path(),
                                                   CalcularJanelaDeBusca(pedido, 10000));
    // The file has to reach the comparison, or the SemGravacao below would only show that nothing
    // was listed.
    ASSERT_EQ(gravacoes.size(), 1);
    EXPECT_EQ(ConferirIrradiacao(gravacoes, *material, pedido).situacao,
              TSituacaoAudio::SemGravacao);
}

// The suite's air needs espeak-ng and sox: without them its set-up throws,
// and the run must say that it failed, never pass it as skipped. Run through
// CTest as the test command runs it, with no tool on the PATH.
TEST(ConferenciaIrradiacaoSemFerramentas, FailsInsteadOfBeingSkipped)
{
    // Looked up while our own PATH is still in use; the child gets the full path and needs no
    // search.
    const QString ctest = QStandardPaths::findExecutable(QStringLiteral("ctest"));
    ASSERT_FALSE(ctest.isEmpty()) << "ctest not found (Debian package cmake)";
    QTemporaryDir semFerramentas;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PATH"), semFerramentas.path());
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The build folder is taken to be one level above this program's. The anchored expression
    // selects one test of the fixture and not this test, which would otherwise start itself again.
    p.start(ctest, {"--test-dir", QCoreApplication::applicationDirPath() + "/..", "-R",
                    "^ConferenciaIrradiacao\\.ThePrecisionFactorMovesTheWindowNotTheDeviation$",
                    "--output-on-failure"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAll());
    EXPECT_NE(p.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("***Failed")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("***Skipped")) << saida.toStdString();
    // Ties the failure to the missing tool; a non-zero exit alone could have another cause.
    EXPECT_TRUE(saida.contains("not found")) << saida.toStdString();
}

// A 16-bit PCM RIFF/WAVE file whose header says `taxa` Hz and `canais`
// channels, with `bytes` of noise after it, or of a hole (no disk used).
void gravarWav(const QString &caminho, quint32 taxa, quint16 canais, qint64 bytes,
               bool buraco = false)
{
    // Writes a number with its low byte first on any machine. The argument's type sets the width
    // of the field, so the quint16 and quint32 casts below are part of the format.
    const auto le = [](auto v) {
        QByteArray b(sizeof v, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto tamanho = quint32(std::min<qint64>(bytes, 0xFFFFFFF0));
    // The header takes 44 bytes, and the RIFF size leaves out the first 8, hence 36 plus the data:
    // 65536 bytes of sound give 65572. The format tag 1 is PCM, and each sample takes 2 bytes per
    // channel.
    QByteArray cabeca = "RIFF" + le(quint32(36 + tamanho)) + "WAVE" + "fmt " + le(quint32(16)) +
                        le(quint16(1)) + le(canais) + le(taxa) + le(quint32(taxa * canais * 2)) +
                        le(quint16(canais * 2)) + le(quint16(16)) + "data" + le(tamanho);
    QFile f(caminho);
    // ASSERT macros leave the function with a plain return, so this function and the criar lambdas
    // have to return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(cabeca);
    if (buraco) {
        // Growing the file without writing gives it its full length, which then reads as zeros.
        ASSERT_TRUE(f.resize(cabeca.size() + bytes));
        return;
    }
    // The fixed seed gives the same noise in every run.
    std::mt19937 gerador(7);
    QByteArray ruido(bytes, 0);
    for (char &b : ruido)
        b = char(gerador());
    f.write(ruido);
}

struct CasoMaterialHostil
{
    const char *nome;
    const char *arquivo; // the material's name in the folder
    // Gets the path to create inside the materials folder and a second folder outside it, for the
    // targets of links.
    std::function<void(const QString &arquivo, const QString &fora)> criar;
    // Compared as the start of the reason, so it may stop before a part that is not checked, as
    // the text ending in an open parenthesis does.
    const char *motivo; // what the line says
};

const QString kNomeDaPadaria = QStringLiteral("PADARIA.MP3");

// The sizes are in bytes of 16-bit sound: 4 bytes of mono are two samples, and 8 * 11025 * 2 are 8
// s, under half of the 20 s logged. At 1 Hz, 64 KB of mono claims 32768 s. The sparse gigabyte, at
// 176400 bytes per second, claims about 6087 s.
const CasoMaterialHostil CasosMateriaisHostis[] = {
    {"LinkToAFifoOutside", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &fora) {
         // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
         // plain open would hang the test. The expected reason is the place, not the file type.
         ASSERT_EQ(::mkfifo(QFile::encodeName(fora + "/fila").constData(), 0600), 0);
         ASSERT_TRUE(QFile::link(fora + "/fila", arquivo));
     },
     "fora da pasta"},
    {"FifoInside", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(arquivo).constData(), 0600), 0);
     },
     "não é um arquivo comum"},
    {"LinkToASpotOutside", "HOSTIL.MP3",
     [](const QString &arquivo, const QString &fora) {
         // The target is a good spot that decodes, so only its place outside the folder can be the
         // reason for refusing it.
         ASSERT_TRUE(
             QFile::copy(QFileInfo(arquivo).dir().filePath(kNomeDaPadaria), fora + "/x.mp3"));
         ASSERT_TRUE(QFile::link(fora + "/x.mp3", arquivo));
     },
     "fora da pasta"},
    {"OneHertz64KB", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 1, 1, 64 * 1024); },
     "taxa de amostragem de 1 Hz fora de 8 a 192 kHz"},
    {"OneHertz1MB", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 1, 2, 1024 * 1024); },
     "taxa de amostragem de 1 Hz"},
    {"SparseGigabyte", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) {
         gravarWav(arquivo, 44100, 2, qint64(1) << 30, true);
     },
     "longo demais para um spot ("},
    {"ThousandChannels", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 44100, 1000, 64 * 1000); },
     "1000 canais (no máximo 8)"},
    {"TwoSamples", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 11025, 1, 4); },
     "arquivo curto demais (0,00 s para um spot de 20,00 s)"},
    {"TenSamples", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 11025, 1, 20); },
     "arquivo curto demais"},
    {"FortySamples", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 11025, 1, 80); },
     "arquivo curto demais"},
    {"UnderHalfTheSpot", "HOSTIL.WAV",
     [](const QString &arquivo, const QString &) { gravarWav(arquivo, 11025, 1, 8 * 11025 * 2); },
     "arquivo curto demais (8,00 s para um spot de 20,00 s)"},
};

// Each hostile material, logged as a 20-second spot, beside a good one: its
// airing has no audio of the material, the reason is said once, and the good
// airing after it is still heard. Nothing blocks, nothing is read whole.
TEST_F(ConferenciaIrradiacao, AHostileMaterialIsNoAudioWithItsReasonAndTheCheckGoesOn)
{
    for (const CasoMaterialHostil &c : CasosMateriaisHostis) {
        SCOPED_TRACE(c.nome);
        // Both folders are new in each turn, so the repeated HOSTIL names cannot meet, and the
        // shared materials folder stays as it was.
        QTemporaryDir pasta, fora;
        ASSERT_TRUE(QFile::copy(QDir(ar->pastaMateriais).filePath(kNomeDaPadaria),
                                pasta.filePath(kNomeDaPadaria)));
        c.criar(pasta.filePath(c.arquivo), fora.path());

        std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
        // Row 0 is the bad material with 20 s logged, the length that the too-short reasons quote.
        // Row 1 is the good spot with no length logged. Both are set at 12:02:00, where PADARIA
        // really starts at 120.25 s.
        for (const auto &[prc, tempo] : {std::pair{1, "00:20"}, std::pair{2, ""}}) {
            const int linha = tabela->append();
            tabela->setValor(linha, R::HOR_CODIGO, linha + 1);
            tabela->setValor(linha, R::PRC_CODIGO, prc);
            tabela->setValor(linha, R::HOR_DATA, QDateTime(Dia, QTime(0, 0), Qt::UTC));
            tabela->setValor(linha, R::HOR_HORTOCADO, "12:02:00");
            tabela->setValor(linha, R::COM_TEMPO, tempo);
        }
        QStringList avisos;
        const TConfigConferencia config{ar->pastaGravacoes, pasta.path(), 0, 60};
        ConferirTabela(
            *tabela, config,
            [&](int prc) { return prc == 1 ? QString::fromUtf8(c.arquivo) : kNomeDaPadaria; }, {},
            [&](const QString &linha) { avisos << linha; });

        EXPECT_EQ(tabela->texto(0, R::AUDIO_SITUACAO),
                  TextoSituacao(TSituacaoAudio::SemAudioMaterial));
        EXPECT_EQ(tabela->texto(1, R::AUDIO_SITUACAO), TextoSituacao(TSituacaoAudio::Confirmado));
        // The good row must add no line of its own. Stopping here also keeps avisos[0] from being
        // read when the list is empty.
        ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
        EXPECT_TRUE(avisos[0].startsWith("Sem áudio do material " + QString::fromUtf8(c.arquivo) +
                                         ": " + QString::fromUtf8(c.motivo)))
            << avisos[0].toStdString();
    }
}

} // namespace
