// Each number the user gives has one range, from the settings: the window's
// boxes put a typed value into it, the command line refuses a value outside
// it naming the range, and a value of the settings file is brought into it.
#include "cli/ArgumentosCli.h"
#include "db/TDMBanco.h"
#include "gui/TFrmConfiguracao.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAgrupar.h"
#include "gui/TPaginaAuditoria.h"
#include "gui/TSpinEdit.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"
#include "support/Arquivos.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One set of windows for a case, both shown, with a temporary folder for their files. The members
// are built in the order they are declared, so the folder must come before the settings file, and
// the database and dialogs before the windows that use them.
struct TJanelas
{
    TJanelas()
        : principal(banco, dialogs, dir.path() + u'/'), dialogo(ini, QStringLiteral("S"), dialogs)
    {
        principal.show();
        dialogo.show();
    }
    QTemporaryDir dir;
    // Takes its path from dir, so dir has to stay above it.
    IniFile ini{dir.filePath(QStringLiteral("zelta.ini"))};
    TDMBanco banco;
    ScriptedDialogs dialogs;
    TFrmPrincipal principal;
    TFrmConfiguracao dialogo;
};

struct CasoFaixa
{
    const char *nome;
    configuracao::TFaixa faixa;
    // The pointers belong to the windows in the TJanelas passed in and must not be kept after it
    // is gone.
    std::function<QList<TSpinEdit *>(TJanelas &)> caixas; // the window's boxes of the number
    // Each list must end with the option that takes the number, because the test appends the value
    // as the last argument.
    QList<QStringList> opcoes;                            // command lines before the value
    std::function<int(const configuracao::TValores &)> carregado; // the loaded key, if any
    // Key name inside the GERAL section; it may be null only when carregado is empty, as it is
    // then not read.
    const char *chave;
};

// GoogleTest finds this by argument lookup, so it has to share the namespace of CasoFaixa. Without
// it a failing parameter would print as raw bytes.
void PrintTo(const CasoFaixa &c, std::ostream *os)
{
    *os << c.nome;
}

class Faixas : public ::testing::TestWithParam<CasoFaixa>
{
};

// Runs the same values through three routes with two different outcomes: the box and the settings
// file adjust a value outside the range, while the command line rejects it. An empty list or
// function in the case skips that route.
TEST_P(Faixas, AreTheSameInTheWindowTheCommandLineAndTheSettings)
{
    const CasoFaixa &c = GetParam();
    const configuracao::TFaixa f = c.faixa;
    TJanelas janelas;
    // Takes both limits, the middle and one step outside each end. A range of 1 to 9 gives 0, 1,
    // 5, 9 and 10, so the limits themselves are shown to be accepted. The limits must leave room
    // for that extra step in an int.
    for (const int valor :
         {f.minimo - 1, f.minimo, f.minimo + (f.maximo - f.minimo) / 2, f.maximo, f.maximo + 1}) {
        SCOPED_TRACE(valor);
        const QString texto = QString::number(valor);
        for (TSpinEdit *caixa : c.caixas(janelas)) {
            SCOPED_TRACE(caixa->objectName().toStdString());
            EXPECT_EQ(caixa->minimum(), f.minimo);
            EXPECT_EQ(caixa->maximum(), f.maximo);
            // As typed: the box takes any whole number until it is left.
            caixa->findChild<QLineEdit *>()->setText(texto);
            // For a range of 1 to 9, a typed 10 must come back as 9 and a typed 0 as 1.
            EXPECT_EQ(caixa->valorAjustado(), f.ajustar(valor));
        }
        for (const QStringList &opcao : c.opcoes) {
            SCOPED_TRACE(opcao.join(u' ').toStdString());
            const cli::TLeitura l = cli::LerArgumentos(opcao + QStringList{texto});
            // Parsing must succeed exactly when the range contains the value, so wrongly refusing
            // a limit fails as well.
            EXPECT_EQ(l.argumentos.has_value(), f.contem(valor)) << l.erro.toStdString();
            if (!f.contem(valor)) {
                EXPECT_TRUE(l.erro.contains(QStringLiteral("de %1").arg(f.minimo)))
                    << l.erro.toStdString();
                // The closing parenthesis is part of the match: with a maximum of 9, a message
                // ending in "a 90)" would not pass.
                EXPECT_TRUE(l.erro.contains(QStringLiteral("a %1)").arg(f.maximo)))
                    << l.erro.toStdString();
            }
        }
        // An empty std::function is false, so cases without a settings key stop here.
        if (c.carregado) {
            gravarBytes(janelas.ini.fileName(),
                        QByteArray("[GERAL]\n") + c.chave + '=' + texto.toUtf8() + '\n');
            // Reads through a new IniFile on the same path, after the write, instead of the object
            // the dialog was given.
            EXPECT_EQ(c.carregado(configuracao::carregar(IniFile(janelas.ini.fileName()))),
                      f.ajustar(valor));
        }
    }
}

// A case holds one settings key only, so the minutes after need a second case for theirs; their
// box and option are already in the first. The settings dialog's minute boxes have a range
// constant of their own and therefore a separate case.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Faixas,
    ::testing::Values(
        CasoFaixa{"Minutes",
                  configuracao::FaixaMinutos,
                  [](TJanelas &j) {
                      return QList<TSpinEdit *>{j.principal.tabZevevurez->edTempoAntes,
                                                j.principal.tabZevevurez->edTempoDepois};
                  },
                  {{"audit", "--before"}, {"audit", "--after"}},
                  [](const configuracao::TValores &v) { return v.tempoAntesMinutos; },
                  "Tempo Antes"},
        CasoFaixa{"MinutesAfter",
                  configuracao::FaixaMinutos,
                  [](TJanelas &) { return QList<TSpinEdit *>(); },
                  {},
                  [](const configuracao::TValores &v) { return v.tempoDepoisMinutos; },
                  "Tempo Depois"},
        CasoFaixa{"MinutesInTheSettingsDialog",
                  configuracao::FaixaMinutosDialogo,
                  [](TJanelas &j) {
                      return QList<TSpinEdit *>{j.dialogo.edTempoAntes, j.dialogo.edTempoDepois};
                  },
                  {},
                  {},
                  nullptr},
        CasoFaixa{
            "GroupingHours",
            configuracao::FaixaHorasAgrupamento,
            [](TJanelas &j) { return QList<TSpinEdit *>{j.principal.tabAgrupar->edtTempoArquivo}; },
            {{"group", "--hours"}},
            {},
            nullptr},
        CasoFaixa{"Encoders",
                  configuracao::FaixaProcessos,
                  [](TJanelas &j) { return QList<TSpinEdit *>{j.dialogo.edProcessos}; },
                  {{"audit", "--jobs"}, {"group", "--hours", "1", "--jobs"}},
                  [](const configuracao::TValores &v) { return v.processos; },
                  "Processos"},
        CasoFaixa{"Tolerance",
                  configuracao::FaixaTolerancia,
                  [](TJanelas &j) { return QList<TSpinEdit *>{j.dialogo.edToleranciaConferencia}; },
                  {},
                  [](const configuracao::TValores &v) { return v.toleranciaConferencia; },
                  "Tolerancia Conferencia"},
        CasoFaixa{"RecordingMinutes",
                  configuracao::FaixaTempoGravacao,
                  [](TJanelas &j) { return QList<TSpinEdit *>{j.dialogo.edTempoGravacao}; },
                  {},
                  {},
                  nullptr},
        CasoFaixa{"PrecisionSeconds",
                  configuracao::FaixaFatorPrecisao,
                  [](TJanelas &j) { return QList<TSpinEdit *>{j.dialogo.edFatorPrecisao}; },
                  {},
                  {},
                  nullptr}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
