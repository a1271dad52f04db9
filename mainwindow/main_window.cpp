#include "mainwindow/main_window.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Ombrix动画设计"));
    setGeometry(50, 50, 994, 788);
}
