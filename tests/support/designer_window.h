#pragma once
// The designer's main window as a test runs it: the test's recorded dialogs, the drawing and
// playback timers driven by hand, a settings file in a temporary folder of its own, and the
// window shown and drawn once. Header-only: only the tests that link the main window include it.

#include "document/stage/timer_service.h"
#include "mainwindow/main_window.h"
#include "mainwindow/test_window_services.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct DesignerWindow {
    // Runs before the window is made: settings to write, windows to register.
    using Prepare = std::function<void(DesignerWindow&, MainWindowServices&)>;

    explicit DesignerWindow(int screenWidth = 1600, int screenHeight = 1200, const Prepare& prepare = {}) {
        EXPECT_TRUE(dir.isValid());
        MainWindowServices services =
            TestWindowServices(ui, drawTimer, playTimer, IniPath(), screenWidth, screenHeight);
        if (prepare) {
            prepare(*this, services);
        }
        window = std::make_unique<MainWindow>(services);
        window->show();
        drawTimer.Fire();
    }

    MainWindow& W() { return *window; }
    DesignerState& S() { return window->State(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString IniPath() const { return Path(QStringLiteral("dravel.ini")); }
    // A value of the settings file, section, key and value given in UTF-8.
    void WriteSetting(const char* section, const char* key, const char* value) const {
        EXPECT_TRUE(platform::WriteIniValue(IniPath(), platform::Utf8ToGbk(section), platform::Utf8ToGbk(key),
                                            platform::Utf8ToGbk(value)));
    }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::unique_ptr<MainWindow> window;
};
