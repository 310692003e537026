// The proof set of a run of eight 20-minute clips (128 kbit/s): what its
// parts cost. The clip's SHA-256 (streamed), its envelope (a full decode),
// and the whole proof (hashes, pictures, PDF, page, CSV, list).
//
//   bench_comprovante [--clips N]

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "proof/Comprovante.h"
#include "proof/Envoltoria.h"
#include "proof/ListaSha256.h"

#include "support/Mp3Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace R = relirradiacao;

int main(int argc, char **argv)
{
    // The platform is chosen when the application object is built, so the variable must be set
    // before it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--clips"));
    // Without the option, or with nothing after it, the run uses 8 clips.
    const int clipes = i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : 8;

    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    Mp3Fixture::Recording r;
    // The clip starts ten minutes before the airing at 14:05:10, which puts the airing in the
    // middle of its 1200 s.
    r.start = QDateTime(QDate(2016, 3, 1), QTime(13, 55, 10));
    r.seconds = 1200;
    r.name = QStringLiteral("modelo.mp3");
    const QString modelo = fx.write(r);

    std::unique_ptr<TModeloIrradiacoes> t(R::novaTabela());
    for (int n = 0; n < clipes; ++n) {
        const QString nome = QStringLiteral("Clipe %1.mp3").arg(n + 1);
        // Encoding happens once and each clip is a copy, so all of them have the same content and
        // cost the same to hash and decode.
        QFile::copy(modelo, QDir(dir.path()).filePath(nome));
        const int l = t->append();
        t->setValor(l, R::HOR_DATA, QDateTime(QDate(2016, 3, 1), QTime(0, 0)));
        t->setValor(l, R::HOR_HORTOCADO, QStringLiteral("14:05:10"));
        t->setValor(l, R::COM_TEMPO, QStringLiteral("00:30"));
        t->setValor(l, R::CLI_NOME, QStringLiteral("Loja Azul"));
        t->setValor(l, R::ARQUIVO_CERTO, QStringLiteral("010316140000a010316141000.mp3"));
        // The -290 agrees with the times used here: 290 s before 14:00:00, the start in the
        // recording's name, is 13:55:10, the start given to the model.
        t->setClipe(l, {clipes::TResultadoLinha::Situacao::Gerado, nome, {}, -290, {}, {}});
    }
    // Once the copies exist the model goes, leaving just the clips in the folder where the proof
    // is written.
    QFile::remove(modelo);
    const QString um = QDir(dir.path()).filePath(QStringLiteral("Clipe 1.mp3"));
    std::printf("%d clips of %.0f s, %.1f MB each\n", clipes, r.seconds,
                QFileInfo(um).size() / 1e6);

    QElapsedTimer relogio;
    relogio.start();
    sha256::DoArquivo(um);
    std::printf("SHA-256 of one clip:   %7.1f ms\n", relogio.nsecsElapsed() / 1e6);
    relogio.restart();
    comprovante::LerEnvoltoria(um);
    std::printf("envelope of one clip:  %7.1f ms\n", relogio.nsecsElapsed() / 1e6);
    relogio.restart();
    const comprovante::TCabecalho cab{
        QStringLiteral("Rádio"),      {}, {}, {}, QStringLiteral("Bench - "),
        QDateTime::currentDateTime(), {}};
    // This figure covers all the clips, while the two above cover one. With the default of 8,
    // compare it with eight times their sum to see what the pictures and documents add.
    const auto res = comprovante::GravarComprovante(*t, cab, dir.path(), [](const QString &) {});
    std::printf("whole proof set:       %7.1f ms (%lld files, PDF %.0f kB)\n",
                relogio.nsecsElapsed() / 1e6, static_cast<long long>(res.arquivos.size()),
                QFileInfo(QDir(dir.path()).filePath(res.raiz + ".pdf")).size() / 1e3);
    return 0;
}
