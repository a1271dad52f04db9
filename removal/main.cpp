#include "removal/removal_wizard.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RemovalWizard wizard;
    wizard.show();
    return app.exec();
}
