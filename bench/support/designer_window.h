#pragma once
// The designer's main window as the door benchmarks run it: shown on a 1600 x 1200 screen, its
// stage drawn once, the drawing timer ticked by the benchmark (each tick one step, as the timer's
// next turn would run it). Header only: it needs the main window, which only the benchmarks that
// drive windows link.

#include "document/stage/timer_service.h"
#include "mainwindow/main_window.h"
#include "platform/ui/fake_ui_services.h"
#include "tests/mainwindow/test_window_services.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace bench {

struct Designer {
    explicit Designer(const QString& ini) {
        window = std::make_unique<MainWindow>(TestWindowServices(ui, drawTimer, playTimer, ini, 1600, 1200));
        window->show();
        drawTimer.Fire();
    }
    void Tick() {
        QElapsedTimer clock;
        clock.start();
        if (!drawTimer.Fire())
            window->DrawingTimerTick();
        tickMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    double tickMs = 0; // the stage's drawing tick after the door
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::unique_ptr<MainWindow> window;
};

} // namespace bench
