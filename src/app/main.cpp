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
    // A signal ends the program from the event loop, after an orderly detach:
    // the embedded database file is left closed, its locks released.
    EncerrarAoReceberSinal(janela, [&banco] { banco.disconnect(); });
    janela.FormCreate();
    janela.show();
    return app.exec();
}
