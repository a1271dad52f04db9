/*
 * Starts the removal wizard with Qt's standard translations, real user-interface services and the
 * environment read from the system.
 */
#include "removal/removal_wizard.h"

#include "platform/ui/qt_ui_services.h"
#include "platform/ui/standard_translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::InstallStandardTranslations(app);
    platform::QtUiServices ui;
    return RemovalStart(ui, RemovalEnvironment::FromSystem());
}
