/*
 * Makes pt_BR the default locale before it tries Qt's qtbase catalogue, so the locale stays in
 * force even when the load or install fails and null comes back.
 */
#include "gui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

std::unique_ptr<QTranslator> InstalarPortugues()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traducao.get()))
        return nullptr;
    return traducao;
}
