#include "document/program/start_up.h"
#include "mainwindow/main_window.h"
#include "platform/ui/qt_ui_services.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MainWindow window;
    platform::QtUiServices ui(&window);
    StartProgram(window.State(), ui);
    window.show();
    return app.exec();
}
