// The airing search end to end through the core: 2,000 airings of one client
// in a real database, located among a folder of 10-minute recordings of a
// month (4,320 files) and of a year (52,560 files), each covering recording's
// header read; then the same through the window, and the window's time over
// the core's (the best of the repetitions of each). Every name is a hard link
// to one real 10-minute recording, so the folders cost no disk space.
//
//   bench_search [--work DIR] [--repeat N]

#include "archive/TInfoArquivo.h"
#include "archive/TMPEGaudio.h"
#include "audit/ConsultaIrradiacao.h"
#include "audit/PesquisaIrradiacao.h"
#include "audit/TabelaRelIrradiacao.h"
#include "common/TMemTable.h"
#include "db/TDMBanco.h"
#include "db/TQuery.h"
#include "gui/TFrmPrincipal.h"
#include "gui/TPaginaAuditoria.h"

#include "support/DbFixture.h"
#include "support/Mp3Fixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

constexpr int kAirings = 2000;
constexpr int kMinutosGravacao = 10;
const QDate kInicio(2016, 1, 1);

const char *kCadastro = R"(
insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_STATUS) values (1, 'Loja Azul', 'C');
insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, CLI_CODIGO) values (1, 'Promoção', '00:30', 'C', 1);
insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (1, 1, 'C', '2016-12-31');
)";

// Airings in breaks of four spots 30 s apart, the breaks spread evenly over
// `dias` days and scattered between 06:00 and 22:00.
QString insercoes(int dias)
{
    QString sql;
    const int breaks = (kAirings + 3) / 4;
    for (int i = 0; i < kAirings; ++i) {
        const int b = i / 4;
        const QDate dia = kInicio.addDays(qint64(b) * dias / breaks);
        const QTime horaBreak = QTime(6, 2, 13).addSecs((b * 37 % 96) * 600);
        sql +=
            QStringLiteral("insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, "
                           "HOR_HORTOCADO, HOR_STATUS) values (%1, 1, '%2', '%3', '%4', 'T');\n")
                .arg(i + 1)
                .arg(dia.toString(Qt::ISODate), horaBreak.toString("HH:mm"),
                     horaBreak.addSecs((i % 4) * 30).toString("HH:mm:ss"));
    }
    return sql;
}

// A folder of `dias` days of recordings, every name a hard link to `modelo`.
void preenchePasta(const QString &pasta, const QString &modelo, int dias)
{
    const QDateTime inicio(kInicio, QTime(0, 0));
    const int porDia = 24 * 60 / kMinutosGravacao;
    for (int i = 0; i < dias * porDia; ++i) {
        const QString nome =
            Mp3Fixture::recordingName(inicio.addSecs(qint64(i) * kMinutosGravacao * 60),
                                      kMinutosGravacao * 60, Mp3Fixture::Layout::Seconds29);
        std::filesystem::create_hard_link(modelo.toStdString(), (pasta + '/' + nome).toStdString());
    }
}

double segundos(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Processor time of the whole process (the embedded engine's threads too):
// steadier than the clock on a machine shared with other work.
double cpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The best wall-clock and processor times of the repetitions of a case.
struct Melhor
{
    double relogio = 0;
    double processador = 0;
    void registrar(int repeticao, double r, double p)
    {
        relogio = repeticao == 0 ? r : std::min(relogio, r);
        processador = repeticao == 0 ? p : std::min(processador, p);
    }
};

DbFixture baseAirings(int dias)
{
    return DbFixture(QString::fromUtf8(kCadastro) + insercoes(dias), DbFixture::Seed::Sem);
}

// The core's search, `repeticoes` times; `melhor` keeps the best totals.
void caso(const char *nome, const QString &pasta, const DbFixture &db, int repeticoes,
          Melhor &melhor, int primeira = 0)
{
    for (int r = 0; r < repeticoes; ++r) {
        TDMBanco banco;
        banco.setDatabaseName(db.path());
        banco.connect();
        TQuery consulta(banco);
        std::unique_ptr<TMemTable> tabela(relirradiacao::novaTabela());
        QSet<QString> gravacoes;
        qint64 linhasLog = 0;
        TEventosPesquisa eventos;
        eventos.logPesquisa = [&linhasLog](const QString &) { ++linhasLog; };
        eventos.linhaPronta = [&gravacoes](const TLinhaPesquisada &l) {
            gravacoes.insert(l.localizacao.ArquivoCerto);
        };
        const TConfigPesquisa config{pasta, 10, "S"};

        QElapsedTimer total, fase;
        total.start();
        const double cpuInicio = cpu();
        fase.start();
        const int linhas = CarregarIrradiacoes(consulta, {"loja azul", {}, {}, {}, {}}, *tabela);
        const double tConsulta = segundos(fase);
        fase.restart();
        const double cpuIndice = cpu();
        {
            const TIndicePasta indice(pasta);
        }
        const double tIndice = segundos(fase);
        const double cpuSemIndice = cpu() - cpuIndice;
        fase.restart();
        PreencheArquivosIrradiacao(*tabela, config, eventos);
        const double tLaco = segundos(fase);
        const double tTotal = segundos(total) - tIndice; // the index is taken twice here
        const double cpuTotal = cpu() - cpuInicio - cpuSemIndice;

        // The same headers again, alone: what the loop spends beyond locating.
        fase.restart();
        TMPEGaudio leitor;
        for (const QString &g : std::as_const(gravacoes))
            LerInformacoesDoArquivo(leitor, pasta, g);
        const double tCabecalhos = segundos(fase);

        int semGravacao = 0;
        for (int i = 0; i < tabela->count(); ++i)
            semGravacao +=
                tabela->texto(i, relirradiacao::ARQUIVO_CERTO) == relirradiacao::SEM_GRAVACAO;
        std::printf("%-34s %6d files  %5d airings  %4lld headers  %2d unlocated  query %6.3f s  "
                    "index %6.3f s  loop %6.3f s (headers alone %6.3f s)  total %6.3f s "
                    "(processor %6.3f s)  per airing %6.3f ms  trace %lld lines\n",
                    nome, int(QDir(pasta).count()), linhas, qint64(gravacoes.size()), semGravacao,
                    tConsulta, tIndice, tLaco, tCabecalhos, tTotal, cpuTotal,
                    1000 * tTotal / std::max(1, linhas), linhasLog);
        melhor.registrar(primeira + r, tTotal, cpuTotal);
    }
}

// The same search through the window's "Pesquisar" (a window shown on the
// offscreen platform): search log, progress bar, grid and pending events
// included, once; `melhor` keeps the best totals.
void janela(const char *nome, const QString &pasta, const DbFixture &db, int repeticao,
            Melhor &melhor)
{
    QTemporaryDir exe;
    QFile ini(exe.filePath("ZeltaVedirudZevevurez.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return;
    ini.write(QStringLiteral("[GERAL]\nPasta Origem=%1\nFator Precisao=10\n[BANCO]\nCaminho=%2\n")
                  .arg(pasta, db.path())
                  .toUtf8());
    ini.close();
    {
        TDMBanco banco;
        ScriptedDialogs dialogos;
        TFrmPrincipal w(banco, dialogos, exe.path() + '/');
        w.FormCreate();
        w.show();
        w.tabZevevurez->EdCliente->setText("Loja Azul");
        w.tabZevevurez->edtDescricaoArquivo->setText("Auditoria");
        QElapsedTimer t;
        t.start();
        const double cpuInicio = cpu();
        w.tabZevevurez->btnPesquisar->click();
        const double s = segundos(t);
        const double c = cpu() - cpuInicio;
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        std::printf("%-34s %6d files  %5d airings  total %6.3f s (processor %6.3f s)  per airing "
                    "%6.3f ms  peak memory %ld MB%s\n",
                    nome, int(QDir(pasta).count()), w.tabZevevurez->cdsRelIrradiacao->count(), s, c,
                    1000 * s / std::max(1, w.tabZevevurez->cdsRelIrradiacao->count()),
                    r.ru_maxrss / 1024,
                    dialogos.shown().isEmpty() ? "" : "  (a message was shown)");
        melhor.registrar(repeticao, s, c);
    }
}

void razao(const char *nome, const Melhor &nucleo, const Melhor &janela)
{
    std::printf("%-34s core %6.3f s  window %6.3f s  window/core %4.2f   processor: core %6.3f "
                "s  window %6.3f s  window/core %4.2f\n",
                nome, nucleo.relogio, janela.relogio,
                janela.relogio / std::max(nucleo.relogio, 1e-9), nucleo.processador,
                janela.processador, janela.processador / std::max(nucleo.processador, 1e-9));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString trabalho;
    int repeticoes = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--work") == 0)
            trabalho = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--repeat") == 0)
            repeticoes = std::max(1, atoi(argv[i + 1]));
    }
    QTemporaryDir temporaria(trabalho.isEmpty() ? QDir::tempPath() + "/bench_search-XXXXXX"
                                                : trabalho + "/bench_search-XXXXXX");
    const QDir dir(temporaria.path());
    dir.mkpath("modelo");
    dir.mkpath("mes");
    dir.mkpath("ano");

    QElapsedTimer t;
    t.start();
    const QString modelo = Mp3Fixture(dir.filePath("modelo"))
                               .write({.start = QDateTime(kInicio, QTime(0, 0)),
                                       .seconds = kMinutosGravacao * 60,
                                       .name = "modelo.mp3"});
    std::printf("one real 10-minute recording encoded in %.1f s\n", segundos(t));
    t.restart();
    preenchePasta(dir.filePath("mes"), modelo, 30);
    preenchePasta(dir.filePath("ano"), modelo, 365);
    std::printf("folders linked in %.1f s\n\n", segundos(t));

    const DbFixture airingsMes = baseAirings(30);
    const DbFixture airingsAno = baseAirings(365);
    // The core and the window taken in turns, so that both meet the same
    // load of the machine.
    Melhor mes, ano, janelaMes, janelaAno, outro;
    for (int r = 0; r < repeticoes; ++r) {
        caso("month folder, airings over the month", dir.filePath("mes"), airingsMes, 1, mes, r);
        janela("window, month folder", dir.filePath("mes"), airingsMes, r, janelaMes);
        caso("year folder, airings over the year", dir.filePath("ano"), airingsAno, 1, ano, r);
        janela("window, year folder", dir.filePath("ano"), airingsAno, r, janelaAno);
    }
    caso("year folder, airings over a month", dir.filePath("ano"), airingsMes, repeticoes, outro);
    std::printf("\n");
    razao("month folder", mes, janelaMes);
    razao("year folder", ano, janelaAno);
    return 0;
}
