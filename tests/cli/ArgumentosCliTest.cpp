#include "cli/ArgumentosCli.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using cli::TArgumentos;
using cli::TComando;

struct CasoValido
{
    const char *nome;
    QStringList args;
    std::function<void(const TArgumentos &)> confere;
};

class ArgumentosCliValidos : public ::testing::TestWithParam<CasoValido>
{
};

TEST_P(ArgumentosCliValidos, AreRead)
{
    const cli::TLeitura r = cli::LerArgumentos(GetParam().args);
    ASSERT_TRUE(r.argumentos) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.isEmpty());
    GetParam().confere(*r.argumentos);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentosCliValidos,
    ::testing::Values(
        CasoValido{"SearchWithTheWholeSelection",
                   {"--settings", "/x/a.ini", "search", "--client", "João Calçados",
                    "--description", "Prova", "--material", "Calçados Verão", "--contract", "2",
                    "--from", "01/03/2016", "--to", "31/03/2016", "--json"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.comando, TComando::Pesquisar);
                       EXPECT_EQ(a.configuracao, "/x/a.ini");
                       EXPECT_EQ(a.filtro.cliente, "João Calçados");
                       EXPECT_EQ(a.descricao, "Prova");
                       EXPECT_EQ(a.filtro.material, "Calçados Verão");
                       EXPECT_EQ(a.filtro.codContrato, "2");
                       EXPECT_EQ(a.filtro.dataInicial, QDate(2016, 3, 1));
                       EXPECT_EQ(a.filtro.dataFinal, QDate(2016, 3, 31));
                       EXPECT_TRUE(a.json);
                   }},
        CasoValido{"EqualsFormAndSettingsAfterTheCommand",
                   {"search", "--client=Loja Azul", "--description=", "--settings=b.ini"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.filtro.cliente, "Loja Azul");
                       EXPECT_TRUE(a.descricao.isEmpty());
                       EXPECT_EQ(a.configuracao, "b.ini");
                       EXPECT_FALSE(a.json);
                       EXPECT_FALSE(a.filtro.dataInicial.isValid());
                   }},
        CasoValido{"MissingClientIsLeftToTheSearchsOwnCheck",
                   {"audit", "--description", "x"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.comando, TComando::Auditar);
                       EXPECT_TRUE(a.filtro.cliente.isEmpty());
                       EXPECT_FALSE(a.minutosAntes);
                       EXPECT_TRUE(a.destino.isEmpty());
                   }},
        CasoValido{"AuditMinutesAtTheSpinBoxLimits",
                   {"audit", "--client", "c", "--before", "10", "--after", "1440", "--dest", "/d"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.minutosAntes, 10);
                       EXPECT_EQ(a.minutosDepois, 1440);
                       EXPECT_EQ(a.destino, "/d");
                   }},
        CasoValido{"CopyToAFolderWithThePeriodEndInUntil",
                   {"copy", "--client", "c", "--from", "01/03/2016", "--until", "02/03/2016",
                    "--to", "01/03/2016"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.comando, TComando::Copiar);
                       EXPECT_EQ(a.filtro.dataFinal, QDate(2016, 3, 2));
                       EXPECT_EQ(a.destino,
                                 "01/03/2016"); // here --to is a folder, whatever it looks like
                       EXPECT_FALSE(a.temporaria);
                   }},
        CasoValido{"CopyToTheTemporaryFolder",
                   {"copy", "--client", "c", "--temp"},
                   [](const TArgumentos &a) {
                       EXPECT_TRUE(a.temporaria);
                       EXPECT_TRUE(a.destino.isEmpty());
                   }},
        CasoValido{"GroupSplitsDateAndTimeForThePagesChecks",
                   {"group", "--from", "12/05/2023 8:30", "--to", "12/05/2023", "--hours", "2",
                    "--dest", "out"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.comando, TComando::Agrupar);
                       EXPECT_EQ(a.dataInicial, "12/05/2023");
                       EXPECT_EQ(a.horaInicial, "8:30");
                       EXPECT_EQ(a.dataFinal, "12/05/2023");
                       EXPECT_TRUE(a.horaFinal.isEmpty());
                       EXPECT_EQ(a.horas, 2);
                       EXPECT_EQ(a.destino, "out");
                   }},
        CasoValido{"JobsForAuditAndGroup",
                   {"group", "--hours", "1", "--jobs", "0"},
                   [](const TArgumentos &a) { EXPECT_EQ(a.processos, 0); }},
        CasoValido{"NoJobsMeansTheSetting",
                   {"audit", "--client", "c", "--description", "d"},
                   [](const TArgumentos &a) { EXPECT_FALSE(a.processos); }},
        CasoValido{"GroupHoursZeroIsLeftToTheGenerationsCheck",
                   {"group", "--from", "x", "--to", "y", "--hours", "0"},
                   [](const TArgumentos &a) { EXPECT_EQ(a.horas, 0); }}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoErro
{
    const char *nome;
    QStringList args;
    const char *erro; // part of the message
};

class ArgumentosCliInvalidos : public ::testing::TestWithParam<CasoErro>
{
};

TEST_P(ArgumentosCliInvalidos, AreAUsageErrorNamingTheArgument)
{
    const cli::TLeitura r = cli::LerArgumentos(GetParam().args);
    EXPECT_FALSE(r.argumentos);
    EXPECT_FALSE(r.ajuda);
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(GetParam().erro))) << r.erro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentosCliInvalidos,
    ::testing::Values(
        CasoErro{"NoCommand", {}, "falta o comando"},
        CasoErro{"OnlySettings", {"--settings", "a.ini"}, "falta o comando"},
        CasoErro{"UnknownCommand", {"delete"}, "comando desconhecido: delete"},
        CasoErro{"OptionBeforeTheCommand",
                 {"--client", "c", "search"},
                 "falta o comando antes de --client"},
        CasoErro{"OptionOfAnotherCommand",
                 {"search", "--dest", "d"},
                 "opção desconhecida para este comando: --dest"},
        CasoErro{"GroupHasNoClient", {"group", "--client", "c"}, "--client"},
        CasoErro{"MissingValue", {"search", "--client"}, "--client precisa de um valor"},
        CasoErro{"FlagWithValue", {"search", "--json=1"}, "--json não leva valor"},
        CasoErro{"RepeatedOption",
                 {"search", "--client", "a", "--client", "b"},
                 "opção repetida: --client"},
        CasoErro{"ExtraArgument", {"search", "extra"}, "argumento inesperado: extra"},
        CasoErro{"DateNotADate",
                 {"search", "--from", "2016-03-01"},
                 "--from: valor inválido \"2016-03-01\""},
        CasoErro{"DateOutOfTheCalendar", {"search", "--to", "31/02/2016"}, "--to: valor inválido"},
        CasoErro{
            "ContractNotANumber", {"search", "--contract", "12a"}, "--contract: valor inválido"},
        CasoErro{"BeforeBelowTheSpinBox", {"audit", "--before", "5"}, "minutos de 10 a 1440"},
        CasoErro{"AfterAboveTheSpinBox", {"audit", "--after", "1441"}, "minutos de 10 a 1440"},
        CasoErro{"CopyWithoutTarget", {"copy", "--client", "c"}, "--to PASTA ou de --temp"},
        CasoErro{"CopyWithBothTargets", {"copy", "--to", "d", "--temp"}, "--to PASTA ou de --temp"},
        CasoErro{"GroupWithoutHours",
                 {"group", "--from", "01/01/2020 10:00", "--to", "01/01/2020 11:00"},
                 "--hours"},
        CasoErro{"GroupHoursNegative", {"group", "--hours", "-1"}, "horas de 0 a 1440"},
        CasoErro{"JobsNotANumber", {"audit", "--jobs", "dois"}, "--jobs: valor inválido"},
        CasoErro{"JobsOnASearch", {"search", "--jobs", "2"}, "opção desconhecida"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(ArgumentosCliAjuda, HelpWinsAnywhere)
{
    for (const QStringList &args :
         {QStringList{"--help"}, QStringList{"search", "--client", "x", "-h"}}) {
        const cli::TLeitura r = cli::LerArgumentos(args);
        EXPECT_TRUE(r.ajuda);
        EXPECT_FALSE(r.argumentos);
    }
    EXPECT_TRUE(cli::TextoUso().contains("group  --from"));
}

} // namespace
