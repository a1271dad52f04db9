#pragma once

#include <QMainWindow>

// The player's main window: the stage of the animation it carries.
class PlayerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);
};
