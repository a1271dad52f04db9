#include "player/player_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PlayerWindow window;
    window.show();
    return app.exec();
}
