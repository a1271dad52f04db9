#include "player/player_window.h"

PlayerWindow::PlayerWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("播放器"));
}
