#include "document/program/start_up.h"
#include "mainwindow/main_window.h"
#include "mainwindow/recording_host.h"
#include "platform/sound/qt_sound_recorder.h"
#include "platform/ui/qt_ui_services.h"
#include "tools/capture/recording_window.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_cursor_source.h"
#include "tools/capture/x11_screen_source.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/export/generate_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    capture::X11ScreenSource screen;
    capture::X11CursorSource cursor;
    platform::QtSoundRecorder sound;
    // The commands run only once the window and its dialogs exist.
    MainWindow* designer = nullptr;
    platform::UiServices* ui = nullptr;
    MainWindowServices services;
    services.Windows[MainCommand::Screenshot] = [&](QWidget*) -> QWidget* {
        capture::ScreenshotToElement(designer->State(), screen, *ui);
        return nullptr;
    };
    services.Windows[MainCommand::WindowShot] = [&](QWidget*) -> QWidget* {
        capture::WindowShotToElement(designer->State(), screen, *ui);
        return nullptr;
    };
    capture::RecordingMemory recording;
    MainRecordingHost recordingHost(designer);
    services.Windows[MainCommand::RecordAnimation] = [&](QWidget* parent) -> QWidget* {
        capture::RecordingServices recordingServices;
        recordingServices.Screen = &screen;
        recordingServices.Cursor = &cursor;
        recordingServices.Sound = &sound;
        recordingServices.Ui = ui;
        recordingServices.Host = &recordingHost;
        auto* window = new capture::RecordingWindow(designer->State(), recording, recordingServices, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    };
    services.Windows[MainCommand::GenerateAnimation] = [&](QWidget* parent) -> QWidget* {
        // The program export may carry the last recording's sound.
        designer->State().RecordedSound = recording.RecordedSound;
        GenerateWindowContext context{designer->State(), *ui, {}, {}, nullptr};
        context.WindowValues = [&designer] {
            return designer->DraftValues();
        };
        GenerateWindow window(std::move(context), parent);
        window.exec();
        return nullptr;
    };
    services.Windows[MainCommand::DrawElement] = [&](QWidget* parent) -> QWidget* {
        auto* window = new DrawAnimationWindow(designer->State(), *ui, parent);
        window->show();
        return window;
    };
    services.Hotkeys.Routine = [&](const QString& name) {
        capture::HotkeyRoutine(designer->State(), screen, *ui, name);
    };
    MainWindow window(std::move(services));
    designer = &window;
    platform::QtUiServices qtUi(&window);
    ui = &qtUi;
    StartProgram(window.State(), qtUi);
    window.show();
    return app.exec();
}
