#include "db/FbApi.h"
#include "db/TDMBanco.h"
#include "gui/SinalTermino.h"
#include "gui/TFrmPrincipal.h"
#include "gui/Traducao.h"
#include "gui/WidgetDialogs.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // No application display name: Qt would append it to every dialog's title.
    const auto traducao = InstalarPortugues();

    // The data module outlives the window, which closes nothing of it.
    TDMBanco banco;
    WidgetDialogs dialogs;
    TFrmPrincipal janela(banco, dialogs, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // A signal ends the program from the event loop, after the client
    // library's own orderly end of every connection, bounded to a second (a
    // detach of ours can spin in the embedded engine): the database file is
    // closed, the engine's locks and files released.
    EncerrarAoReceberSinal(janela, [] { fb::encerrarConexoes(1000); });
    janela.FormCreate();
    janela.show();
    return app.exec();
}
