/*
 * Checks the copying of recordings at two levels, on real files in temporary folders.
 * CopiarGravacoes walks a table of airings and copies the files named in each row, while its
 * callbacks report log lines, count copies and ask whether to cancel. CopiarArquivo handles a
 * single file and returns the reason for a failure, or an empty text on success. The tests then
 * compare the target folder, the returned counts and failures, and the row on which the table's
 * cursor was left.
 */
#include "audit/CopiaArquivos.h"
#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using copia::Escopo;

namespace {

const QString SemGravacao = relirradiacao::SEM_GRAVACAO;

// A missing file reads as "<ausente>", which keeps it apart from an empty one in the comparisons.
QByteArray Ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Returns void because ASSERT_TRUE needs it; a failure there leaves only this function, and the
// calling test goes on.
void Gravar(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

struct Pastas
{
    // Must stay the first member: the two paths below are initialised from it.
    QTemporaryDir raiz;
    QString origem = raiz.filePath("origem");
    QString destino = raiz.filePath("destino");
    Pastas()
    {
        QDir().mkpath(origem);
        QDir().mkpath(destino);
    }
    void gravacao(const QString &nome)
    {
        // The name goes into the content, so a copy made from the wrong source shows up.
        Gravar(QDir(origem).filePath(nome), "audio " + nome.toUtf8());
    }
    QStringList copiados() const
    {
        // Hidden files are listed too, so a leftover temporary with a leading dot would be seen;
        // sorting by name lets the tests compare whole lists.
        return QDir(destino).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }
};

// Rows as the airing search leaves them: previous, covering, next.
std::unique_ptr<TModeloIrradiacoes> Tabela(const QList<QStringList> &linhas)
{
    std::unique_ptr<TModeloIrradiacoes> t(relirradiacao::novaTabela());
    for (const auto &l : linhas) {
        const int r = t->append();
        t->setValor(r, "ARQUIVO_ANTERIOR", l[0]);
        t->setValor(r, "ARQUIVO_CERTO", l[1]);
        t->setValor(r, "ARQUIVO_PROXIMO", l[2]);
    }
    t->first();
    return t;
}

struct CasoEscopo
{
    const char *nome;
    Escopo escopo;
    QStringList copiados;
};

class CopiaArquivosGravacoes : public testing::TestWithParam<CasoEscopo>
{
};

TEST_P(CopiaArquivosGravacoes, CopiesTheNamesOfItsScopeAndLogsEachFailure)
{
    Pastas p;
    for (const char *n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "x.mp3", "y.mp3"})
        p.gravacao(n);
    // The second row's previous is the first row's covering recording: copied twice.
    auto t = Tabela({{"a.mp3", "b.mp3", "c.mp3"},
                     {"b.mp3", "c.mp3", ""},
                     {"x.mp3", SemGravacao, "y.mp3"},
                     {"", "d.mp3", "sumiu.mp3"}});
    QStringList log;
    // With neighbours, the rows give 3, 2, 0 and 1 copies, 6 in all but only four distinct files,
    // since b.mp3 and c.mp3 are copied twice. The third row gives none: without a covering
    // recording its neighbours x.mp3 and y.mp3 are left out, though both exist. The covering scope
    // alone copies b, c and d.
    const auto r = copia::CopiarGravacoes(*t, p.origem, p.destino, GetParam().escopo,
                                          [&](const QString &l) { log << l; });

    EXPECT_EQ(p.copiados(), GetParam().copiados);
    for (const auto &n : p.copiados())
        EXPECT_EQ(Ler(QDir(p.destino).filePath(n)), "audio " + n.toUtf8());
    // The walk moves the table's own cursor and leaves it on the last of the four rows.
    EXPECT_EQ(t->atual(), 3);
    EXPECT_EQ(log, r.falhas);
    if (GetParam().escopo == Escopo::AnteriorCertoProximo) {
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith("  !! Falha ao copiar o arquivo sumiu.mp3: "))
            << log[0].toStdString();
        EXPECT_EQ(r.copiados, 6);
    } else {
        EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(r.copiados, 3);
    }
}

// The prefix makes these run as Escopos/CopiaArquivosGravacoes, apart from the plain tests of the
// same suite name below.
INSTANTIATE_TEST_SUITE_P(
    Escopos, CopiaArquivosGravacoes,
    testing::Values(CasoEscopo{"Covering", Escopo::SomenteCerto, {"b.mp3", "c.mp3", "d.mp3"}},
                    CasoEscopo{"WithNeighbours",
                               Escopo::AnteriorCertoProximo,
                               {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(CopiaArquivosGravacoes, MissingCoveringRecordingIsLoggedAndNothingIsWritten)
{
    Pastas p;
    // An older copy is already in the target; a failed copy must leave its content as it was.
    Gravar(QDir(p.destino).filePath("b.mp3"), "anterior");
    auto t = Tabela({{"", "b.mp3", ""}});
    const auto r = copia::CopiarGravacoes(*t, p.origem, p.destino, Escopo::SomenteCerto);
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_TRUE(r.falhas[0].contains("b.mp3"));
    EXPECT_TRUE(r.falhas[0].contains(QString::fromUtf8("não existe")));
    EXPECT_EQ(p.copiados(), QStringList{"b.mp3"});
    EXPECT_EQ(Ler(QDir(p.destino).filePath("b.mp3")), "anterior");
}

// "Cancelar" stops the walk after the file under way, and the log says how far it went.
TEST(CopiaArquivosGravacoes, CancelStopsAfterTheFileUnderWay)
{
    Pastas p;
    for (const char *n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        p.gravacao(n);
    auto t = Tabela({{"a.mp3", "b.mp3", "c.mp3"}, {"c.mp3", "d.mp3", ""}});
    QStringList log;
    int copiados = 0;
    // The second callback counts finished files and the third is asked whether to stop. After
    // a.mp3 and b.mp3 the count is 2, so c.mp3 is not copied and the cursor stays on row 0. The
    // test is for exactly 2, so it relies on being asked before another file is counted.
    const auto r = copia::CopiarGravacoes(
        *t, p.origem, p.destino, Escopo::AnteriorCertoProximo, [&](const QString &l) { log << l; },
        [&] { ++copiados; }, [&] { return copiados == 2; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.copiados, 2);
    EXPECT_EQ(p.copiados(), QStringList({"a.mp3", "b.mp3"}));
    EXPECT_EQ(log, QStringList{QString::fromUtf8("  !! Cópia cancelada: 2 arquivos copiados")});
    EXPECT_EQ(t->atual(), 0);
}

TEST(CopiaArquivosGravacoes, EmptyTableCopiesNothing)
{
    Pastas p;
    auto t = Tabela({});
    const auto r = copia::CopiarGravacoes(*t, p.origem, p.destino, Escopo::AnteriorCertoProximo);
    EXPECT_EQ(r.copiados, 0);
    EXPECT_TRUE(r.falhas.isEmpty());
    EXPECT_EQ(t->atual(), -1);
}

TEST(CopiaArquivos, ReplacesAnExistingTargetWholeAndKeepsTheTime)
{
    Pastas p;
    // 3 MiB and 17 bytes, so copying in blocks ends on a short one. The pattern repeats every 251
    // bytes, which does not divide a power of two, so a block lost or repeated changes the
    // content.
    QByteArray grande(3 * (1 << 20) + 17, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char(i * 31 % 251);
    const QString origem = QDir(p.origem).filePath("g.mp3");
    const QString destino = QDir(p.destino).filePath("g.mp3");
    Gravar(origem, grande);
    // The old target is larger than the source; if it were overwritten without being cut, its tail
    // would remain.
    Gravar(destino, QByteArray(10 * (1 << 20), 'x'));
    const QDateTime quando(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    {
        // Set after the content, because writing would stamp the file with the current time; the
        // block closes it before the copy.
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(copia::CopiarArquivo(origem, destino), QString());
    EXPECT_EQ(Ler(destino), grande);
    EXPECT_EQ(QFileInfo(destino).lastModified().toUTC(), quando);
    EXPECT_EQ(p.copiados(), QStringList{"g.mp3"}); // no temporary left behind
}

TEST(CopiaArquivos, FailuresNameTheFileAndLeaveNoPartialFile)
{
    Pastas p;
    const QString origem = QDir(p.origem).filePath("h.mp3");
    Gravar(origem, "dados");
    // In turn: a source that is missing, a source that is a folder, and a target folder that does
    // not exist. The reason must contain trecho.
    struct Caso
    {
        QString origem, destino, trecho;
    } casos[] = {
        {QDir(p.origem).filePath("nada.mp3"), QDir(p.destino).filePath("nada.mp3"), "nada.mp3"},
        {p.origem, QDir(p.destino).filePath("pasta.mp3"), "origem"},
        {origem, p.raiz.filePath("falta/h.mp3"), "falta"},
    };
    for (const auto &c : casos) {
        const QString motivo = copia::CopiarArquivo(c.origem, c.destino);
        EXPECT_TRUE(motivo.contains(c.trecho)) << motivo.toStdString();
    }
    EXPECT_TRUE(p.copiados().isEmpty());
    // The copy must fail on a missing target folder, not create it.
    EXPECT_FALSE(QDir(p.raiz.filePath("falta")).exists());
}

} // namespace
