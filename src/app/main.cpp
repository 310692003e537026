#include "gui/SinalTermino.h"
#include "gui/TFrmPrincipal.h"
#include "gui/WidgetDialogs.h"
#include "db/TDMBanco.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zelta Dedevad Verudurar"));

    // The data module outlives the window, which closes nothing of it.
    TDMBanco banco;
    WidgetDialogs dialogs;
    TFrmPrincipal janela(banco, dialogs, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    FecharJanelaAoReceberSinal(janela);
    janela.FormCreate();
    janela.show();
    return app.exec();
}
