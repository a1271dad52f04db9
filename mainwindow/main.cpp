#include "document/program/start_up.h"
#include "mainwindow/main_window.h"
#include "mainwindow/recording_host.h"
#include "platform/sound/qt_sound_recorder.h"
#include "platform/ui/qt_ui_services.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/capture/recording_window.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_cursor_source.h"
#include "tools/capture/x11_screen_source.h"
#include "tools/effect_text/effect_text_window.h"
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
    services.Windows[MainCommand::EffectText] = [&](QWidget* parent) -> QWidget* {
        effect_text::EffectTextServices effectServices;
        effectServices.Redraw = [&] {
            designer->State().DrawTimer->SetInterval(1);
        };
        auto* window = new effect_text::EffectTextWindow(designer->State(), effectServices, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    };
    background_remover::RemoverMemory removerMemory;
    services.Windows[MainCommand::BackgroundRemover] = [&](QWidget* parent) -> QWidget* {
        background_remover::RemoverServices removerServices;
        removerServices.Screen = &screen;
        removerServices.Ui = ui;
        removerServices.Hotkeys = designer->Hotkeys().Table();
        auto* window = new background_remover::BackgroundRemoverWindow(designer->State(), removerMemory,
                                                                       removerServices, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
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
