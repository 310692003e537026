#include "support/ExecutarTestes.h"

#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // No display in CI: widgets render offscreen unless told otherwise (CTest
    // says "offscreen"), on a screen of a station's size (the offscreen
    // default, 800 by 600, would shrink every window to fit).
    QTemporaryFile tela;
    const QByteArray pedida = qgetenv("QT_QPA_PLATFORM");
    if (pedida.isEmpty() || pedida == "offscreen") {
        QByteArray plataforma("offscreen");
        if (tela.open()) {
            tela.write(R"({"screens": [{"name": "Tela", "x": 0, "y": 0, "width": 1920,
                "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            tela.flush();
            plataforma += ":configfile=" + QFile::encodeName(tela.fileName());
        }
        qputenv("QT_QPA_PLATFORM", plataforma);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return ExecutarTestes();
}
