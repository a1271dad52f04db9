// The services a test's main window runs on: the test's message and dialog services, timers the
// test drives by hand, a settings file of the test's own and, where the test gives one, the screen
// size the window sizes itself from (0: the screen's).
#pragma once

#include "document/stage/timer_service.h"
#include "mainwindow/main_window.h"
#include "platform/ui/dialog_services.h"

#include <QString>

inline MainWindowServices TestWindowServices(platform::UiServices& ui, TimerService& drawTimer,
                                             TimerService& playTimer, const QString& iniPath,
                                             int screenWidth = 0, int screenHeight = 0) {
    MainWindowServices services;
    services.Ui = &ui;
    services.DrawTimer = &drawTimer;
    services.PlayTimer = &playTimer;
    services.IniPath = iniPath;
    services.ScreenWidth = screenWidth;
    services.ScreenHeight = screenHeight;
    return services;
}
