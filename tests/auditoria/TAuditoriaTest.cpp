// The audit's entry point on the seed station, against the command-line
// program run on the same station: the same log, clips and proof.
#include "auditoria/TAuditoria.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "auditoria/ConfigAuditoria.h"
#include "db/NomeRadio.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"

#include "../cli/ExecucaoCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that cannot be opened reads as empty bytes and raises no failure of its own, so the lists
// of names are compared before any contents.
QByteArray lerBytes(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The log's lines without those that carry the moment of the run.
QStringList semHorario(const QStringList &linhas)
{
    // Lines starting with "# " are dropped, and empty ones too: splitting printed text at each
    // line end leaves an empty last piece that a log gathered line by line does not have.
    QStringList r;
    for (const QString &l : linhas)
        if (!l.startsWith(u"# ") && !l.isEmpty())
            r << l;
    return r;
}

// Gives each test its own temporary folder, with recordings, a copy of the program and a settings
// file that points at the fixture's database. GoogleTest builds a new fixture object for each
// test, so nothing carries over from one to the next.
class TAuditoriaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QDir raiz(dir.path());
        // João Calçados at 14:05:10 in three 20-second recordings, and at
        // 18:31:02 without a recording.
        ASSERT_TRUE(raiz.mkpath("origem"));
        Mp3Fixture::Recording r;
        // Laid end to end from 14:04:40, three recordings of 20 seconds reach 14:05:40, and
        // 14:05:10 falls inside the second one.
        r.start = QDateTime(QDate(2016, 3, 1), QTime(14, 4, 40));
        r.seconds = 20;
        Mp3Fixture(raiz.filePath("origem")).writeSeries(r, 3);
        programa = CopiarPrograma(QStringLiteral(ZELTA_CLI), QStringLiteral(ZELTA_ENCODER_LINK),
                                  dir.path());
        // A failure noted inside the helper does not stop this method by itself. Checking here
        // ends the set-up, and a fatal failure in SetUp also keeps the test's body from running.
        ASSERT_FALSE(HasFailure());

        configuracao = raiz.filePath("zelta.ini");
        IniFile ini(configuracao);
        // The defaults are written first, so that the source folder and the database path written
        // after them are the values that stand.
        configuracao::criarINIDefault(ini, raiz.filePath("destino"));
        configuracao::gravarTexto(ini, configuracao::PastaOrigem, raiz.filePath("origem"));
        configuracao::gravarTexto(ini, configuracao::Caminho, banco.path());
    }

    // Only builds the path; the folder itself is not created.
    QString pasta(const QString &nome) const { return QDir(dir.path()).filePath(nome); }

    QTemporaryDir dir;
    DbFixture banco;
    QString programa, configuracao;
};

// Makes the same selection twice, once in a child process and once through the audit's own calls,
// each into its own folder, then compares the log lines and the files. Both runs read the same
// settings file and database, so a difference comes from how they run.
TEST_F(TAuditoriaTest, GivesTheClipsLogAndProofOfTheCommandLine)
{
    const TExecucao cli =
        ExecutarPrograma(programa,
                         {"--settings", configuracao, "audit", "--client", "João Calçados",
                          "--description", "Prova", "--before", "15", "--dest", pasta("cli")},
                         180000);
    ASSERT_EQ(cli.status, 1) << cli.erro.toStdString(); // the 18:31 airing has no recording

    TDMBanco db;
    db.setDatabaseName(banco.path());
    IniFile ini(configuracao);
    auditoria::TEscolhas escolhas;
    {
        // The query lives only inside this block, so it is gone before the audit's own query is
        // opened on the same connection.
        TQuery consulta(db);
        escolhas.emissora = LerNomeRadio(consulta); // the clips' tags
    }
    escolhas.filtro.cliente = QStringLiteral("João Calçados");
    escolhas.descricao = QStringLiteral("Prova");
    // The command line takes minutes and this field takes seconds: --before 15 is 15 * 60 = 900
    // here.
    escolhas.segundosAntes = 15 * 60;
    escolhas.pastaDestino = pasta("nucleo");
    // The test makes this folder itself, while the command line was given a path that the test had
    // not created.
    ASSERT_TRUE(QDir().mkpath(escolhas.pastaDestino));
    QStringList log;
    QList<int> linhasDosClipes;
    auditoria::TEventos eventos;
    eventos.log = [&log](const QString &linha) { log << linha; };
    // Keeps the rows reported during the clips' stage alone; the test asks only that there was at
    // least one.
    eventos.progresso = [&](auditoria::TEtapa etapa, int linha, int) {
        if (etapa == auditoria::TEtapa::Clipes)
            linhasDosClipes << linha;
    };
    // Declared before the audit that works on it, so it is destroyed after it.
    const std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    auditoria::TAuditoria a(*tabela,
                            auditoria::Configurar(configuracao::carregar(ini), escolhas,
                                                  QStringLiteral(ZELTA_ENCODER_LINK)),
                            eventos);
    {
        TQuery consulta(db);
        consulta.setCamposObrigatorios(relirradiacao::camposDaConsulta());
        // Two airings match, 14:05:10 and 18:31:02. The number must be right before going on, as
        // the later counts rest on it.
        ASSERT_EQ(a.consultar(consulta), 2);
    }
    // The audit's steps follow one another: query, locate, check, confirm, generate. No question
    // handler is set in this test, and the confirmation still has to answer true.
    a.localizar();
    a.conferir(db);
    EXPECT_TRUE(a.confirmarGeracao());
    const auditoria::TResultadoGeracao r = a.gerar();
    EXPECT_FALSE(r.resumo.cancelado);
    // One clip for the 14:05:10 airing. The one at 18:31:02 has no recording, which gives the
    // command line its exit status of 1 but is not listed among the failures here.
    EXPECT_EQ(r.resumo.gerados, 1);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(u'\n').toStdString();
    EXPECT_FALSE(linhasDosClipes.isEmpty());

    // The command line printed the same lines, between its first and last.
    EXPECT_EQ(semHorario(log),
              semHorario(cli.saida.split(u'\n'))
                  .replaceInStrings(QDir(pasta("cli")).absolutePath(), pasta("nucleo")));
    // The same files, byte for byte: the clip and the proof's table and list.
    const QStringList nomes = QDir(pasta("nucleo")).entryList(QDir::Files, QDir::Name);
    // Both lists are sorted by name, so they are equal only when the two folders hold the same
    // file names.
    EXPECT_EQ(nomes, QDir(pasta("cli")).entryList(QDir::Files, QDir::Name));
    ASSERT_EQ(nomes.size(), 7) << nomes.join(u' ').toStdString(); // a clip and the proof's six
    for (const QString &nome : nomes) {
        if (nome.endsWith(u".pdf") || nome.endsWith(u".html") || nome.endsWith(u".sha256") ||
            nome.endsWith(u".sig"))
            continue; // they carry the moment of the run
        if (nome.endsWith(u".pub.pem"))
            continue; // each program signs with the key beside it
        EXPECT_EQ(lerBytes(QDir(pasta("nucleo")).filePath(nome)),
                  lerBytes(QDir(pasta("cli")).filePath(nome)))
            << nome.toStdString();
    }
}

// Needs no database or recordings: the situation texts are written straight into the table, and
// the confirmation decides from them.
TEST_F(TAuditoriaTest, AsksBeforeTheClipsOnlyWhenTheCheckDidNotHearAnAiring)
{
    const std::unique_ptr<TModeloIrradiacoes> tabela(relirradiacao::novaTabela());
    tabela->setValor(tabela->append(), relirradiacao::AUDIO_SITUACAO, QStringLiteral("Confirmado"));
    QStringList perguntas;
    auditoria::TEventos eventos;
    eventos.perguntar = [&perguntas](const QString &titulo, const QString &texto) {
        perguntas << titulo + u'|' + texto;
        // Plays a user who declines, so a true answer from the confirmation can only mean that
        // nothing was asked.
        return false;
    };
    const auditoria::TAuditoria a(*tabela, {}, eventos);
    EXPECT_TRUE(a.confirmarGeracao());
    EXPECT_TRUE(perguntas.isEmpty());

    // This row is added after the audit was built, so the audit has to read the table as it is at
    // the time of the call.
    tabela->setValor(tabela->append(), relirradiacao::AUDIO_SITUACAO,
                     QStringLiteral("Não encontrado"));
    EXPECT_FALSE(a.confirmarGeracao());
    EXPECT_EQ(perguntas, QStringList{"Confirmação!|1 irradiação não foi encontrada no áudio. "
                                     "Deseja gerar a auditoria mesmo assim?"});

    // Heard only in part: no proof either.
    perguntas.clear();
    tabela->setValor(tabela->append(), relirradiacao::AUDIO_SITUACAO,
                     QStringLiteral("Parcial: 10,0 de 20,0 s"));
    // Of the three rows, the confirmed one is not counted, the one not found gives the first
    // sentence and the partial one the second, each with its own count.
    EXPECT_FALSE(a.confirmarGeracao());
    EXPECT_EQ(perguntas, QStringList{"Confirmação!|1 irradiação não foi encontrada no áudio. "
                                     "1 irradiação foi ouvida só em parte no áudio. "
                                     "Deseja gerar a auditoria mesmo assim?"});
}

} // namespace
