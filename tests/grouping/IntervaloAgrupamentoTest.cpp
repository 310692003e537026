/*
 * Checks how a typed start and end become a checked interval, and how that interval becomes hourly
 * file masks. Text goes first through ValidarIntervalo, which fills either intervalo or erro;
 * FaixasDoIntervalo then turns the two date-times of a good interval into slots, each with a mask.
 * The last test stands apart and fixes the column layout that CamposAgrupar gives to the grouping
 * table.
 */
#include "grouping/IntervaloAgrupamento.h"
#include "grouping/TabelaAgrupar.h"

#include <gtest/gtest.h>

using namespace agrupar;

namespace {

struct CasoFaixas
{
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *nome;
    const char *dataIni, *horaIni, *dataFim, *horaFim;
    QStringList mascaras;
};

class IntervaloAgrupamentoFaixas : public testing::TestWithParam<CasoFaixas>
{
};

// Slots start at the typed start and advance by one hour while they are not past the end less nine
// minutes. For 08:30 to 10:30 the bound is 10:21, so 08:30 and 09:30 count and 10:30 does not. The
// mask keeps day, month, two-digit year and hour, and drops the minutes.
TEST_P(IntervaloAgrupamentoFaixas, MasksOfTheSlotsInTimeOrder)
{
    const auto &c = GetParam();
    const auto r = ValidarIntervalo(c.dataIni, c.horaIni, c.dataFim, c.horaFim);
    // The message is evaluated only when the assertion fails, which is when erro is the filled
    // member.
    ASSERT_TRUE(r.intervalo) << r.erro->mensagem.toStdString();
    QStringList mascaras;
    for (const auto &f : FaixasDoIntervalo(r.intervalo->inicio, r.intervalo->fim))
        mascaras << f.mascara;
    EXPECT_EQ(mascaras, c.mascaras);
}

// EndBeforeStart expects an empty list, not an error: validation lets a reversed interval through,
// and the slot loop then yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Intervalos, IntervaloAgrupamentoFaixas,
    testing::Values(
        // Bound 10:21: the 10:30 slot is past it, hour 10 is left out.
        CasoFaixas{"MinutesCarryThrough",
                   "12/05/2023",
                   "08:30",
                   "12/05/2023",
                   "10:30",
                   {"*12052308*.mp3", "*12052309*.mp3"}},
        // Bound exactly 10:00: equality counts.
        CasoFaixas{"BoundEqualToSlot",
                   "12/05/2023",
                   "08:00",
                   "12/05/2023",
                   "10:09",
                   {"*12052308*.mp3", "*12052309*.mp3", "*12052310*.mp3"}},
        CasoFaixas{"BoundOneMinuteShort",
                   "12/05/2023",
                   "08:00",
                   "12/05/2023",
                   "10:08",
                   {"*12052308*.mp3", "*12052309*.mp3"}},
        CasoFaixas{"ShorterThanNineMinutes", "12/05/2023", "08:00", "12/05/2023", "08:05", {}},
        CasoFaixas{
            "ExactlyNineMinutes", "12/05/2023", "08:00", "12/05/2023", "08:09", {"*12052308*.mp3"}},
        CasoFaixas{"EndBeforeStart", "12/05/2023", "10:00", "12/05/2023", "08:00", {}},
        CasoFaixas{"AcrossMidnight",
                   "12/05/2023",
                   "23:00",
                   "13/05/2023",
                   "01:30",
                   {"*12052323*.mp3", "*13052300*.mp3", "*13052301*.mp3"}},
        CasoFaixas{"OneDigitHour", "01/03/2016", "8:00", "01/03/2016", "9:00", {"*01031608*.mp3"}},
        CasoFaixas{"AcrossYearEnd",
                   "31/12/2023",
                   "23:15",
                   "01/01/2024",
                   "00:30",
                   {"*31122323*.mp3", "*01012400*.mp3"}},
        // 26 March 2023 is a daylight-saving change in Europe; the slots ignore it.
        CasoFaixas{"NoTimeZoneGap",
                   "26/03/2023",
                   "01:00",
                   "26/03/2023",
                   "03:30",
                   {"*26032301*.mp3", "*26032302*.mp3", "*26032303*.mp3"}}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoValidacao
{
    const char *dataIni, *horaIni, *dataFim, *horaFim;
    const char *mensagem;
    // A date and hour that are both filled but do not form a valid moment put the focus on the
    // date, even if the hour is the wrong part.
    CampoIntervalo foco;
};

TEST(IntervaloAgrupamentoValidar, FirstFailingCheckGivesItsMessageAndFocus)
{
    using C = CampoIntervalo;
    // The rows follow the order of the checks: the second leaves the end blank too, yet the start
    // date is reported. A field holding only its separators, such as "  :  ", counts as empty,
    // while a half-filled "08:  " counts as invalid.
    const CasoValidacao casos[] = {
        {"", "08:00", "12/05/2023", "09:00", "A data inicial é obrigatória!", C::DataInicial},
        {"  /  /    ", "08:00", "", "", "A data inicial é obrigatória!", C::DataInicial},
        {"12/05/2023", "  :  ", "12/05/2023", "09:00", "A hora inicial é obrigatória!",
         C::HoraInicial},
        {"12/05/2023", "08:00", "", "09:00", "A data final é obrigatória!", C::DataFinal},
        {"12/05/2023", "08:00", "12/05/2023", "  :  ", "A hora final é obrigatória!", C::HoraFinal},
        {"12/05/2023", "08:  ", "12/05/2023", "09:00", "A data e hora inicial inválida!",
         C::DataInicial},
        {"31/02/2023", "08:00", "12/05/2023", "09:00", "A data e hora inicial inválida!",
         C::DataInicial},
        {"12/05/2023", "24:00", "12/05/2023", "09:00", "A data e hora inicial inválida!",
         C::DataInicial},
        {"12/05/2023", "08:00", "12/05/2023", "09:60", "A data e hora final inválida!",
         C::DataFinal},
        {"12/05/2023", "08:00", "12/13/2023", "09:00", "A data e hora final inválida!",
         C::DataFinal},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.dataIni) + " " + c.horaIni + " / " + c.dataFim + " " +
                     c.horaFim);
        const auto r = ValidarIntervalo(c.dataIni, c.horaIni, c.dataFim, c.horaFim);
        // Stops here if there is no error, since the lines below dereference it.
        ASSERT_TRUE(r.erro);
        EXPECT_FALSE(r.intervalo);
        EXPECT_EQ(r.erro->mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.erro->foco, c.foco);
    }
}

TEST(IntervaloAgrupamentoValidar, SecondsAreZero)
{
    // The blank in " 8:30" stands where a masked field has no first digit; it must still read as
    // 08:30.
    const auto r = ValidarIntervalo("12/05/2023", " 8:30", "12/05/2023", "10:30");
    ASSERT_TRUE(r.intervalo);
    EXPECT_EQ(r.intervalo->inicio, QDateTime(QDate(2023, 5, 12), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(r.intervalo->fim.time().second(), 0);
}

TEST(IntervaloAgrupamentoCampos, FiveTextFieldsWithTheirSizes)
{
    const auto campos = CamposAgrupar();
    // Must be an assertion that stops the test, because the loop indexes five entries.
    ASSERT_EQ(campos.size(), 5);
    const QStringList nomes{"ARQUIVO_CERTO", "SAMPLERATE", "BITRARE", "DURACAO", "POSICAO_TOCADO"};
    // Runs parallel to nomes: entry 0 gives the 40 characters of ARQUIVO_CERTO.
    const int tamanhos[] = {40, 10, 10, 10, 10};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(campos[i].nome, nomes[i]);
        EXPECT_EQ(campos[i].tipo, QMetaType::QString);
        EXPECT_EQ(campos[i].tamanho, tamanhos[i]);
    }
}

} // namespace
