// The lookup dialogs on a station with 20,000 clients (each with a memo) and
// 20,000 commercials: the time from the user's action to the first screenful
// of rows in the grid (the dialog's pending events and painting included),
// and how many rows were read from the database by then. The database is
// opened by the embedded engine, or through a server when the program runs
// under tests/db/com_servidor.sh (every fetch and memo then crosses the
// wire, as at a station):
//
//   bench_consultas [--repeat N]
//   bash tests/db/com_servidor.sh build/bin/bench_consultas [--repeat N]

#include "db/Consultas.h"
#include "db/ScriptSql.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TFrmConsCliente.h"
#include "gui/TFrmConsMaterial.h"

#include "support/DbFixture.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kClientes = 20000;
constexpr int kMateriais = 20000;
constexpr int kAtividades = 12;
constexpr int kContratos = 2000;

const char *const kPrimeiros[] = {"Padaria", "Loja",       "Auto Peças", "Farmácia", "Mercado",
                                  "Ótica",   "Sorveteria", "Açougue",    "Calçados", "Escola",
                                  "Clínica", "Posto",      "Hotel",      "Livraria", "Academia"};
const char *const kSegundos[] = {"Azul",   "Pão Dourado", "Veloz",     "Saúde Já", "São José",
                                 "Visão",  "Bom Preço",   "Boi Bom",   "Verão",    "Central",
                                 "Futuro", "Estrela",     "Progresso", "Tropical", "Ideal"};

// Generated rows: names from the lists above and the row's number; every
// client with an observation, so that its memo is there to be read.
QString cadastro()
{
    QString sql;
    for (int a = 1; a <= kAtividades; ++a)
        sql += QStringLiteral("insert into TB_ATIVIDADE (ATI_CODIGO, ATI_NOME) values (%1, "
                              "'Atividade %1');\n")
                   .arg(a);
    sql += QStringLiteral(
        "insert into TB_VINHETAS (VIN_CODIGO, VIN_NOME) values (1, 'Chamada Padrão');\n");
    const char *const status[] = {"C", "C", "C", "E", "N", "P"};
    for (int c = 1; c <= kClientes; ++c)
        sql += QStringLiteral("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, ATI_CODIGO, "
                              "CLI_FONE, CLI_STATUS, CLI_CIDADE, CLI_OBSERVACAO) values (%1, "
                              "'%2 %3 %1', %4, '11%5', '%6', 'São Paulo', 'Cliente %1: "
                              "observações sobre cobrança, contatos e horários.');\n")
                   .arg(c)
                   .arg(QString::fromUtf8(kPrimeiros[c % 15]),
                        QString::fromUtf8(kSegundos[c / 15 % 15]))
                   .arg(c % kAtividades + 1)
                   .arg(30000000 + c)
                   .arg(QLatin1String(status[c % 6]));
    for (int k = 1; k <= kContratos; ++k)
        sql += QStringLiteral("insert into TB_CONTRATO (CON_CODIGO, CON_NUMERO, CON_PI, "
                              "CON_INICIO, CON_TERMINO, CLI_CODIGO, CON_PROPOSTO, CON_REALIZADO, "
                              "CON_TIPOVEICULACAO) values (%1, '%1', '%2', '01-JAN-2016', "
                              "'TOMORROW', %3, 0, 0, 'P');\n")
                   .arg(k)
                   .arg(k % 3 ? QString::number(5000 + k) : QString())
                   .arg(k * 7 % kClientes + 1);
    for (int m = 1; m <= kMateriais; ++m) {
        sql += QStringLiteral(
                   "insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, "
                   "MAT_BLOQUEADO, MAT_ARQUIVO, MAT_PROPOSTO, MAT_REALIZADO, MAT_VIGENCIA, "
                   "ATI_CODIGO, CLI_CODIGO, MAT_INICIO, MAT_TERMINO, VIN_CODIGOCHAMADA, "
                   "CON_CODIGO, MAT_RODIZIO) values (%1, '%2 %3 %1', '00:30', 'C', '%4', "
                   "'comerciais/material_%1.mp3', 0, 0, 'P', %5, %6, '01-JAN-2016', '%7', 1, "
                   "%8, 'N');\n")
                   .arg(m)
                   .arg(QString::fromUtf8(kPrimeiros[m / 7 % 15]),
                        QString::fromUtf8(kSegundos[m % 15]))
                   .arg(QLatin1String(m % 50 ? "N" : "S"))
                   .arg(m % kAtividades + 1)
                   .arg(m * 3 % kClientes + 1)
                   .arg(QLatin1String(m % 4 ? "TOMORROW" : "YESTERDAY"))
                   .arg(m % kContratos + 1);
        // Most commercials on air, some twice.
        if (m % 3)
            sql += QStringLiteral("insert into TB_PROGCOMERCIAL (PRC_CODIGO, "
                                  "PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) "
                                  "values (%1, %2, 'C', 'TOMORROW');\n")
                       .arg(m)
                       .arg(m);
    }
    return sql;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Medida
{
    double ms = 0;
    int linhas = 0; // rows in the grid
    int lidas = 0;  // rows read from the database
};

// Runs `acao` `repeticoes` times after one run that warms the caches, and
// prints the median.
void medir(const char *nome, int repeticoes, const std::function<Medida()> &acao)
{
    acao();
    std::vector<Medida> medidas;
    for (int r = 0; r < repeticoes; ++r)
        medidas.push_back(acao());
    std::sort(medidas.begin(), medidas.end(),
              [](const Medida &a, const Medida &b) { return a.ms < b.ms; });
    const Medida &m = medidas[medidas.size() / 2];
    std::printf("%-44s %8.1f ms to the first screenful  (min %7.1f, max %7.1f)  "
                "grid rows %5d  rows read %5d\n",
                nome, m.ms, medidas.front().ms, medidas.back().ms, m.linhas, m.lidas);
}

// The time until the grid shows the rows after `acao`: its events handled
// and the dialog painted.
Medida primeiraTela(TFrmConsulta &dialogo, const std::function<void()> &acao)
{
    QElapsedTimer t;
    t.start();
    acao();
    QApplication::processEvents();
    dialogo.Grid->viewport()->repaint();
    Medida m;
    m.ms = ms(t);
    m.linhas = dialogo.Grid->model()->rowCount();
    m.lidas = dialogo.query().recordCount();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int repeticoes = 5;
    for (int i = 1; i + 1 < argc; i += 2)
        if (qstrcmp(argv[i], "--repeat") == 0)
            repeticoes = std::max(1, atoi(argv[i + 1]));

    QElapsedTimer t;
    t.start();
    // Set by tests/db/com_servidor.sh: "127.0.0.1/port" and its database folder.
    const QString servidor = qEnvironmentVariable("ZELTA_FB_SERVIDOR");
    std::unique_ptr<DbFixture> local;
    TDMBanco banco;
    if (servidor.isEmpty()) {
        local = std::make_unique<DbFixture>(cadastro(), DbFixture::Seed::Sem);
        banco.setDatabaseName(local->path());
    } else {
        const QString caminho =
            servidor + u':' + qEnvironmentVariable("ZELTA_FB_PASTA") + QStringLiteral("/B.FDB");
        fb::criarBanco(caminho, {DbFixture::schemaSql(), cadastro()}, QStringLiteral("SYSDBA"),
                       QStringLiteral("plumtrees"));
        banco.setDatabaseName(caminho);
        banco.setAccount(QStringLiteral("SYSDBA"), QStringLiteral("plumtrees"));
    }
    std::printf("database of %d clients and %d materials made in %.1f s, %s\n\n", kClientes,
                kMateriais, double(t.elapsed()) / 1000,
                servidor.isEmpty() ? "embedded engine" : qPrintable("server " + servidor));

    banco.connect();
    ScriptedDialogs dialogos;

    // As the audit page opens a lookup by its button: the statement the
    // query holds, then the dialog shown.
    const auto porBotao = [&](auto &dialogo, TQuery &q) {
        return primeiraTela(dialogo, [&] {
            q.close();
            q.open();
            dialogo.show();
        });
    };

    // The client lookup on "Todos", shown, then the action timed.
    const auto emTodos = [&](const std::function<void(TFrmConsCliente &)> &acao) {
        TFrmConsCliente d(banco, dialogos);
        d.CBFiltro->setCurrentIndex(consultas::TodosClientes);
        d.show();
        QApplication::processEvents();
        return primeiraTela(d, [&] { acao(d); });
    };

    medir("Clientes, opened by its button", repeticoes, [&] {
        banco.Q_Clientes.setInstrucao({consultas::sqlInicialClientes(), {}});
        TFrmConsCliente d(banco, dialogos);
        return porBotao(d, banco.Q_Clientes);
    });
    medir("Clientes, \"Todos\" chosen", repeticoes, [&] {
        TFrmConsCliente d(banco, dialogos);
        d.show();
        QApplication::processEvents();
        return primeiraTela(d, [&] { d.CBFiltro->setCurrentIndex(consultas::TodosClientes); });
    });
    medir("Clientes, a letter typed (\"A\")", repeticoes, [&] {
        return emTodos([](TFrmConsCliente &d) { QTest::keyClick(d.EdPesquisa, Qt::Key_A); });
    });
    medir("Clientes, a text no name holds typed", repeticoes, [&] {
        return emTodos(
            [](TFrmConsCliente &d) { QTest::keyClicks(d.EdPesquisa, QStringLiteral("QX")); });
    });
    medir("Clientes, ordered by \"Nome\"", repeticoes,
          [&] { return emTodos([](TFrmConsCliente &d) { d.GridTitleClick(0); }); });
    medir("Clientes, scrolled to the end of the grid", repeticoes,
          [&] { return emTodos([](TFrmConsCliente &d) { d.Grid->scrollToBottom(); }); });
    medir("Material, opened by its button", repeticoes, [&] {
        banco.Q_Materiais.setInstrucao({consultas::sqlInicialMateriais(), {}});
        TFrmConsMaterial d(banco, dialogos);
        return porBotao(d, banco.Q_Materiais);
    });
    medir("Material, opened by a typed letter (\"A\")", repeticoes, [&] {
        TFrmConsMaterial d(banco, dialogos);
        return primeiraTela(d, [&] {
            d.setPesquisaInicial(QStringLiteral("a"));
            d.show();
        });
    });
    medir("Material, \"No Ar\" chosen", repeticoes, [&] {
        TFrmConsMaterial d(banco, dialogos);
        d.show();
        QApplication::processEvents();
        return primeiraTela(d, [&] { d.CBStatus->setCurrentIndex(consultas::StatusNoAr); });
    });
    if (!dialogos.shown().isEmpty())
        std::printf("a message was shown: %s\n", qPrintable(dialogos.shown().first().text));
    banco.Q_Clientes.close();
    banco.Q_Materiais.close();
    return 0;
}
