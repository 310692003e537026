/*
 * Feeds argument lists to the command line's reader and checks what comes back, without running a
 * command. A reading carries parsed arguments, an error text or a request for help, and also the
 * command when one was recognised. Tables of cases drive the tests: each has a struct for its
 * rows, an empty fixture class, one test body and an instantiation that supplies the rows. Plain
 * tests cover the rest, and the help texts are compared with the list of commands. The cases share
 * no state, so their order does not matter.
 */
#include "cli/ArgumentosCli.h"
#include "cli/TComando.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using cli::TArgumentos;

// One argument list that must be accepted, with the checks to make on what was read.
struct CasoValido
{
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char *nome;
    QStringList args;
    // Called only once the reading is known to hold arguments, so it can use them without checking
    // again.
    std::function<void(const TArgumentos &)> confere;
    const char *comando; // the command read
};

// Empty, but needed: it gives the test its parameter. Each table has a class of its own because an
// instantiation runs every parameterised test of its class.
class ArgumentosCliValidos : public ::testing::TestWithParam<CasoValido>
{
};

TEST_P(ArgumentosCliValidos, AreRead)
{
    const cli::TLeitura r = cli::LerArgumentos(GetParam().args);
    // Stops here when there are no arguments, since they are dereferenced below; the reader's own
    // error is shown to tell why.
    ASSERT_TRUE(r.argumentos) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.isEmpty());
    // The command is a pointer and is used on the next line, so a null one must end the test.
    ASSERT_TRUE(r.comando);
    EXPECT_EQ(r.comando->nome(), GetParam().comando);
    GetParam().confere(*r.argumentos);
}

// The accepted forms. Some rows hold values that a later step has to judge, such as a missing
// client or zero hours; they are here to show that the reader lets them through.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentosCliValidos,
    ::testing::Values(
        CasoValido{"SearchWithTheWholeSelection",
                   {"--settings", "/x/a.ini", "search", "--client", "João Calçados",
                    "--description", "Prova", "--material", "Calçados Verão", "--contract", "2",
                    "--from", "01/03/2016", "--to", "31/03/2016", "--json"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.configuracao, "/x/a.ini");
                       EXPECT_EQ(a.filtro.cliente, "João Calçados");
                       EXPECT_EQ(a.descricao, "Prova");
                       EXPECT_EQ(a.filtro.material, "Calçados Verão");
                       EXPECT_EQ(a.filtro.codContrato, "2");
                       // Dates are read as day, month, year: 01/03/2016 is the first of March.
                       EXPECT_EQ(a.filtro.dataInicial, QDate(2016, 3, 1));
                       EXPECT_EQ(a.filtro.dataFinal, QDate(2016, 3, 31));
                       EXPECT_TRUE(a.json);
                   },
                   "search"},
        CasoValido{"EqualsFormAndSettingsAfterTheCommand",
                   {"search", "--client=Loja Azul", "--description=", "--settings=b.ini"},
                   [](const TArgumentos &a) {
                       EXPECT_EQ(a.filtro.cliente, "Loja Azul");
                       // Nothing after the equals sign is a value given as empty, not a missing
                       // one, so it is no error.
                       EXPECT_TRUE(a.descricao.isEmpty());
                       // --settings is taken after the command as well as before it, though not in
                       // both places at once.
                       EXPECT_EQ(a.configuracao, "b.ini");
                       EXPECT_FALSE(a.json);
                       // A date that was not given stays an invalid QDate, which is how an open
                       // end of the period can be told.
                       EXPECT_FALSE(a.filtro.dataInicial.isValid());
                   },
                   "search"},
        CasoValido{"MissingClientIsLeftToTheSearchsOwnCheck",
                   {"audit", "--description", "x"},
                   [](const TArgumentos &a) {
                       // The reader does not demand a client; it hands on an empty name.
                       EXPECT_TRUE(a.filtro.cliente.isEmpty());
                       EXPECT_FALSE(a.minutosAntes);
                       EXPECT_TRUE(a.destino.isEmpty());
                   },
                   "audit"},
        CasoValido{"AuditMinutesAtTheSpinBoxLimits",
                   {"audit", "--client", "c", "--before", "10", "--after", "1440", "--dest", "/d"},
                   [](const TArgumentos &a) {
                       // Both ends of the range are allowed: 10 and 1440 pass here, while 5 and
                       // 1441 are refused in the table of errors.
                       EXPECT_EQ(a.minutosAntes, 10);
                       EXPECT_EQ(a.minutosDepois, 1440);
                       EXPECT_EQ(a.destino, "/d");
                   },
                   "audit"},
        CasoValido{"CopyToAFolderWithThePeriodEndInUntil",
                   {"copy", "--client", "c", "--from", "01/03/2016", "--until", "02/03/2016",
                    "--to", "01/03/2016"},
                   [](const TArgumentos &a) {
                       // In this command --to names the destination, so the end of the period
                       // comes from --until: 02/03/2016, not the date given to --to.
                       EXPECT_EQ(a.filtro.dataFinal, QDate(2016, 3, 2));
                       EXPECT_EQ(a.destino,
                                 "01/03/2016"); // here --to is a folder, whatever it looks like
                       // The folder and the temporary folder exclude each other, and one of them
                       // must be given; both other combinations are in the table of errors.
                       EXPECT_FALSE(a.temporaria);
                   },
                   "copy"},
        CasoValido{"CopyToTheTemporaryFolder",
                   {"copy", "--client", "c", "--temp"},
                   [](const TArgumentos &a) {
                       EXPECT_TRUE(a.temporaria);
                       EXPECT_TRUE(a.destino.isEmpty());
                   },
                   "copy"},
        CasoValido{"GroupSplitsDateAndTimeForThePagesChecks",
                   {"group", "--from", "12/05/2023 8:30", "--to", "12/05/2023", "--hours", "2",
                    "--dest", "out"},
                   [](const TArgumentos &a) {
                       // The value is cut at the space and both parts stay text: "12/05/2023 8:30"
                       // gives "12/05/2023" and "8:30", with the hour's single digit kept. Nothing
                       // is validated at this point, as the row with "x" and "y" for dates shows.
                       EXPECT_EQ(a.dataInicial, "12/05/2023");
                       EXPECT_EQ(a.horaInicial, "8:30");
                       EXPECT_EQ(a.dataFinal, "12/05/2023");
                       // Without a space the whole value is the date and the time stays empty.
                       EXPECT_TRUE(a.horaFinal.isEmpty());
                       EXPECT_EQ(a.horas, 2);
                       EXPECT_EQ(a.destino, "out");
                   },
                   "group"},
        CasoValido{"JobsForAuditAndGroup",
                   {"group", "--hours", "1", "--jobs", "0"},
                   [](const TArgumentos &a) { EXPECT_EQ(a.processos, 0); },
                   "group"},
        CasoValido{"NoJobsMeansTheSetting",
                   {"audit", "--client", "c", "--description", "d"},
                   [](const TArgumentos &a) { EXPECT_FALSE(a.processos); },
                   "audit"},
        CasoValido{"GroupHoursZeroIsLeftToTheGenerationsCheck",
                   {"group", "--from", "x", "--to", "y", "--hours", "0"},
                   [](const TArgumentos &a) { EXPECT_EQ(a.horas, 0); },
                   "group"}),
    [](const auto &info) { return std::string(info.param.nome); });

// One argument list that must be refused.
struct CasoErro
{
    const char *nome;
    QStringList args;
    const char *erro; // part of the message
};

// Kept apart from the class of the accepted lists, so that neither table runs through the other's
// test.
class ArgumentosCliInvalidos : public ::testing::TestWithParam<CasoErro>
{
};

TEST_P(ArgumentosCliInvalidos, AreAUsageErrorNamingTheArgument)
{
    const cli::TLeitura r = cli::LerArgumentos(GetParam().args);
    EXPECT_FALSE(r.argumentos);
    // An error must not pass for a request for help, as the two are told apart by this flag and
    // the error text.
    EXPECT_FALSE(r.ajuda);
    // Only a part of the message is compared, so the words around it may change. The literal is
    // decoded as UTF-8 because the messages have accented letters.
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(GetParam().erro))) << r.erro.toStdString();
}

// The refused forms. Limits are tried just outside where possible: 1441 minutes against a maximum
// of 1440, and -1 hours against a minimum of 0. Dates fail in two ways: 2016-03-01 has the wrong
// format, while 31/02/2016 has the right one but is no day of the calendar. An option valid for
// one command is still unknown to another, as with --jobs on a search.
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
        CasoErro{"JobsOnASearch", {"search", "--jobs", "2"}, "opção desconhecida"},
        CasoErro{"SettingsWithoutValue", {"--settings"}, "--settings precisa de um valor"},
        CasoErro{"SettingsBeforeAndAfterTheCommand",
                 {"--settings", "a.ini", "search", "--settings", "b.ini"},
                 "opção repetida: --settings"},
        CasoErro{"VerifyWithoutList", {"verify"}, "verify precisa do arquivo .sha256"},
        CasoErro{"VerifyWithTwoLists",
                 {"verify", "a.sha256", "b.sha256"},
                 "argumento inesperado: b.sha256"}),
    [](const auto &info) { return std::string(info.param.nome); });

// An error after a recognised command still carries that command, so the caller can tell whose
// help applies. This plain test can share the suite's name because the parameterised ones are
// registered with the prefix Tabela/.
TEST(ArgumentosCliInvalidos, KeepTheCommandOnceNamedForItsHelp)
{
    const cli::TLeitura depois = cli::LerArgumentos({"search", "--dest", "d"});
    ASSERT_TRUE(depois.comando);
    EXPECT_EQ(depois.comando->nome(), "search");
    EXPECT_FALSE(cli::LerArgumentos({"delete"}).comando);
    // The option in front is already the error, so the "search" that follows it is not taken as
    // the command.
    EXPECT_FALSE(cli::LerArgumentos({"--client", "c", "search"}).comando);
}

// A request for help is honoured even where the rest would be refused: --before 5 is below the
// minimum, and verify has no list file, yet neither gives an error.
TEST(ArgumentosCliAjuda, HelpWinsAnywhere)
{
    struct
    {
        QStringList args;
        const char *comando; // whose help; null: the program's
    } casos[] = {{{"--help"}, nullptr},
                 {{"--settings", "a.ini", "-h"}, nullptr},
                 {{"search", "--client", "x", "-h"}, "search"},
                 {{"audit", "--before", "5", "--help"}, "audit"},
                 {{"verify", "--help"}, "verify"}};
    for (const auto &c : casos) {
        const cli::TLeitura r = cli::LerArgumentos(c.args);
        EXPECT_TRUE(r.ajuda) << c.args.join(' ').toStdString();
        // Help comes without arguments, so a caller must look at the flag before using them.
        EXPECT_FALSE(r.argumentos);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        if (c.comando) {
            ASSERT_TRUE(r.comando);
            EXPECT_EQ(r.comando->nome(), c.comando);
        } else {
            // With no command named before the help option, none may be reported, or the wrong
            // help would be shown.
            EXPECT_FALSE(r.comando);
        }
    }
}

// Goes through the registered commands instead of a fixed list, so a command added later is
// checked without touching this test.
TEST(ArgumentosCliAjuda, TheProgramsHelpListsEveryCommand)
{
    // A null command asks for the help of the program as a whole.
    const QString ajuda = cli::TextoAjuda(nullptr);
    EXPECT_TRUE(ajuda.startsWith("Uso:\n")) << ajuda.toStdString();
    for (const cli::TComando *c : cli::Comandos()) {
        // The line start, the two spaces and the space after the name pin the match to the
        // command's own entry; the name inside a sentence or at the start of a longer word does
        // not count.
        EXPECT_TRUE(ajuda.contains("\n  " + c->nome() + ' ')) << c->nome().toStdString();
        EXPECT_TRUE(ajuda.contains(c->descricao())) << c->nome().toStdString();
    }
    EXPECT_TRUE(ajuda.contains("--settings ARQUIVO"));
    EXPECT_TRUE(ajuda.contains("COMANDO --help"));
}

// What the help of one command must and must not list. Options are written with their value's
// placeholder, since the same option can take different values in different commands.
struct CasoAjudaComando
{
    const char *nome;
    QStringList mostra;    // options its help lists
    QStringList naoMostra; // another command's
};

class ArgumentosCliAjudaDoComando : public ::testing::TestWithParam<CasoAjudaComando>
{
};

// Finds the command by name in the registered list and checks its help in both directions: its own
// options are there and those of others are not.
TEST_P(ArgumentosCliAjudaDoComando, ListsItsOwnOptions)
{
    const auto &comandos = cli::Comandos();
    const auto it = std::find_if(comandos.cbegin(), comandos.cend(), [](const cli::TComando *c) {
        return c->nome() == GetParam().nome;
    });
    // Must end the test when the name is not found, because the iterator is dereferenced next.
    ASSERT_NE(it, comandos.cend());
    const QString ajuda = cli::TextoAjuda(*it);
    // The usage line has to open the text and name the command after the optional settings, as in
    // "zelta-verudurar-cli [--settings ARQUIVO] audit".
    EXPECT_TRUE(ajuda.startsWith("Uso:\n  zelta-verudurar-cli [--settings ARQUIVO] " +
                                 QString::fromUtf8(GetParam().nome)))
        << ajuda.toStdString();
    // The settings and help options belong to every command's help, so they are added here rather
    // than repeated in each row.
    for (const QString &opcao : GetParam().mostra + QStringList{"--settings ARQUIVO", "-h, --help"})
        EXPECT_TRUE(ajuda.contains("\n  " + opcao + ' ')) << opcao.toStdString();
    // Looks for the same entry layout as above, so an option merely mentioned in another one's
    // description does not fail the test.
    for (const QString &opcao : GetParam().naoMostra)
        EXPECT_FALSE(ajuda.contains("\n  " + opcao + ' ')) << opcao.toStdString();
}

// --to shows why the placeholder matters: it is a date in search, a folder in copy, and a quoted
// date and time in group and coverage. The row for verify lists nothing of its own, so only the
// two common options are looked for.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentosCliAjudaDoComando,
    ::testing::Values(CasoAjudaComando{"search",
                                       {"--client NOME", "--description TEXTO", "--material NOME",
                                        "--contract CÓDIGO", "--from DD/MM/AAAA", "--to DD/MM/AAAA",
                                        "--until DD/MM/AAAA", "--json", "--verify"},
                                       {"--jobs N", "--dest PASTA"}},
                      CasoAjudaComando{"audit",
                                       {"--client NOME", "--before MIN", "--after MIN",
                                        "--dest PASTA", "--verify", "--no-report", "--jobs N"},
                                       {"--json", "--hours N"}},
                      CasoAjudaComando{
                          "copy", {"--until DD/MM/AAAA", "--to PASTA", "--temp"}, {"--verify"}},
                      CasoAjudaComando{"group",
                                       {"--from \"DD/MM/AAAA HH:MM\"", "--to \"DD/MM/AAAA HH:MM\"",
                                        "--hours N", "--dest PASTA", "--jobs N"},
                                       {"--client NOME"}},
                      CasoAjudaComando{"coverage",
                                       {"--from \"DD/MM/AAAA HH:MM\"", "--to \"DD/MM/AAAA HH:MM\"",
                                        "--deep", "--json"},
                                       {"--hours N"}},
                      CasoAjudaComando{"verify", {}, {"--client NOME"}}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
