/*
 * Loads Qt's Chinese dialog texts into a translator and hands it, parented, to the application.
 */
#include "platform/ui/standard_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform {

QString StandardTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstallStandardTranslations(QCoreApplication& app, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    const QString from = folder.isEmpty() ? StandardTranslationsFolder() : folder;
    // On either failure the unique_ptr still owns the translator and deletes it on return.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) || !app.installTranslator(translator.get())) {
        return false;
    }
    // The application owns it from here on.
    translator.release()->setParent(&app);
    return true;
}

} // namespace platform
