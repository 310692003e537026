// audit --verify on a demo station long enough for the cut spot and the spot
// aired without a log line (both Loja Azul Modas's): the cut airing is no
// confirmation, and the proof lists the unlogged one.
#include "db/ScriptSql.h"
#include "demo/EstacaoDemo.h"
#include "demo/ProgramacaoDemo.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "EstacaoDemoCli.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kLoja = QStringLiteral("Loja Azul Modas");

class CliAuditoriaOuvida : public ::testing::Test
{
protected:
    static demo::TPeriodo periodo()
    {
        // Seven 2-minute recordings, a break every 2 minutes: the fifth break
        // has the cut spot, the sixth the one not logged.
        return {QDateTime(QDate(2016, 3, 1), QTime(8, 0), Qt::UTC), 7, 120, 120};
    }

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        estacao = EstacaoDemoCli(dir->path(), periodo());
        IniFile ini(estacao.configuracao);
        configuracao::gravarInteiro(ini, configuracao::TempoAntes, 1);
        configuracao::gravarInteiro(ini, configuracao::TempoDepois, 1);
        // The spot logged but never aired is played no more: the client's
        // only airing not confirmed is the cut one.
        for (const demo::TInsercao &i : demo::Insercoes(periodo()))
            if (!i.noAr)
                fb::executarScript(estacao.banco,
                                   QStringLiteral("update TB_HORARIOS set HOR_STATUS = 'N' "
                                                  "where HOR_CODIGO = %1")
                                       .arg(i.codigo));
    }
    static void TearDownTestSuite() { dir.reset(); }

    static TExecucao rodar(const QStringList &args)
    {
        return ExecutarPrograma(QDir(dir->path()).filePath("bin/zelta-verudurar-cli"),
                                QStringList{"--settings", estacao.configuracao} + args, 300000);
    }

    static TExecucao auditar(const QString &cliente, const QString &destino, bool conferir)
    {
        QStringList args{"audit",    "--client", cliente, "--description",
                         "Prova - ", "--dest",   destino};
        if (conferir)
            args << "--verify";
        return rodar(args);
    }

    // The one airing of the period that the log does not hold.
    static demo::TInsercao naoLogada()
    {
        for (const demo::TInsercao &i : demo::Insercoes(periodo()))
            if (!i.logado)
                return i;
        ADD_FAILURE() << "the demo has no airing without a log line";
        return {};
    }

    static QString ler(const QString &caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline demo::TEstacaoDemo estacao;
};

TEST_F(CliAuditoriaOuvida, APartialAiringIsNotConfirmedAndFailsTheAudit)
{
    const QString destino = QDir(dir->path()).filePath("parcial");
    const TExecucao r = auditar(kLoja, destino, true);
    EXPECT_EQ(r.status, 1) << r.erro.toStdString();
    const QStringList erros = r.erro.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(erros.size(), 1) << r.erro.toStdString();
    EXPECT_TRUE(erros[0].startsWith("Parcial: ")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(" no áudio: 01/03/2016 08:10:")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(kLoja)) << erros[0].toStdString();
    // Every clip is written all the same.
    EXPECT_EQ(QDir(destino).entryList({"*.mp3"}, QDir::Files).size(), 3);

    const TExecucao semConferir = auditar(kLoja, QDir(dir->path()).filePath("sem"), false);
    EXPECT_EQ(semConferir.status, 0) << semConferir.erro.toStdString();
}

// The proof's section of the airings heard but not logged, in the PDF (as
// pdftotext reads it), the page and the CSV: the unlogged airing of Loja
// Azul Modas, and one line for a client with none. Without the check there
// is no section.
TEST_F(CliAuditoriaOuvida, TheProofListsTheAiringsHeardButNotLogged)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext not found (Debian package poppler-utils)";
    const QString titulo = QStringLiteral("Irradiações ouvidas e não registradas");
    const QString nenhuma = QStringLiteral("Nenhuma: os materiais não soam no arquivo do período");
    const demo::TInsercao fora = naoLogada();
    ASSERT_TRUE(fora.tocado.isValid());
    ASSERT_EQ(demo::Spots()[fora.spot].cliente, kLoja);
    // A start the scan measured ("dd/MM/yyyy HH:mm:ss.zzz") near the second it
    // played at: the scan finds the start from the fingerprints, to a few seconds.
    const auto temMomento = [&](const QString &t) {
        static const QRegularExpression re(
            QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}"));
        for (auto it = re.globalMatch(t); it.hasNext();) {
            const QDateTime m = QDateTime::fromString(it.next().captured(),
                                                      QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
            if (std::abs(QDateTime(m.date(), m.time(), Qt::UTC).msecsTo(fora.tocado)) <= 3000)
                return true;
        }
        return false;
    };
    const struct
    {
        const char *caso;
        QString cliente;
        bool conferir;
        QStringList presentes; // in the PDF's text and the page
        QStringList ausentes;
        int linhasCsvNaoRegistradas; // -1: no such block
    } casos[] = {
        {"Unlogged", kLoja, true, {titulo, "Liquidação de Verão"}, {nenhuma}, 1},
        {"None", "Farmácia Saúde Já", true, {titulo, nenhuma}, {"Liquidação de Verão"}, 0},
        {"NotChecked", kLoja, false, {}, {titulo}, -1},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QDir destino(QDir(dir->path()).filePath(QStringLiteral("prova%1").arg(++n)));
        auditar(c.cliente, destino.path(), c.conferir);
        const QStringList pdfs = destino.entryList({"*.pdf"}, QDir::Files);
        ASSERT_EQ(pdfs.size(), 1);
        const QString raiz = destino.filePath(pdfs[0].chopped(4));
        const TExecucao pdf = ExecutarPrograma(pdftotext, {"-layout", raiz + ".pdf", "-"}, 60000);
        ASSERT_EQ(pdf.status, 0) << pdf.erro.toStdString();
        // pdftotext breaks a long line where the layout does.
        const QString texto = pdf.saida.simplified();
        const QString pagina = ler(raiz + ".html");
        for (const QString &t : c.presentes) {
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << pdf.saida.toStdString();
            EXPECT_TRUE(pagina.contains(t.toHtmlEscaped())) << t.toStdString();
        }
        EXPECT_EQ(temMomento(texto), c.linhasCsvNaoRegistradas > 0) << pdf.saida.toStdString();
        EXPECT_EQ(temMomento(pagina), c.linhasCsvNaoRegistradas > 0);
        for (const QString &t : c.ausentes) {
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
            EXPECT_FALSE(pagina.contains(t.toHtmlEscaped())) << t.toStdString();
        }
        const QStringList blocos = ler(raiz + ".csv").split(QStringLiteral("\n\n"));
        if (c.linhasCsvNaoRegistradas < 0) {
            EXPECT_EQ(blocos.size(), 1);
            continue;
        }
        ASSERT_EQ(blocos.size(), 2);
        const QStringList linhas = blocos[1].split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(linhas.size(), 1 + c.linhasCsvNaoRegistradas) << blocos[1].toStdString();
        EXPECT_EQ(linhas[0],
                  "SITUACAO,HOR_CODIGO,MATERIAL,INICIO,ANDAMENTO,DURACAO_OUVIDA,SEMELHANCA");
        for (const QString &linha : linhas.mid(1)) {
            EXPECT_TRUE(linha.startsWith("\"Ouvido, não registrado\",,Liquidação de Verão,"))
                << linha.toStdString();
            EXPECT_TRUE(temMomento(linha)) << linha.toStdString();
        }
    }
}

} // namespace
