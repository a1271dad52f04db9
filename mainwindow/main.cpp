#include "document/program/start_up.h"
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/filechooser/choose_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/recording_host.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/update/update_controller.h"
#include "platform/files/whole_file.h"
#include "platform/progress/work_progress.h"
#include "platform/sound/pulse_sound_inputs.h"
#include "platform/sound/server_sound_recorder.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/standard_translations.h"
#include "platform/ui/window_placement.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/capture/menu_clearance.h"
#include "tools/capture/recording_window.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_cursor_source.h"
#include "tools/capture/x11_screen_source.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/effect_text/effect_text_window.h"
#include "tools/export/generate_window.h"
#include "tools/gif_split/gif_split_window.h"
#include "tools/new_element/new_element_window.h"
#include "tools/path_settings/path_settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const WindowPlacement placement(app); // every window opens inside the screen's area
    platform::InstallStandardTranslations(app);
    capture::X11ScreenSource screen;
    capture::X11CursorSource cursor;
    platform::PulseSoundInputs soundInputs;
    platform::ServerSoundRecorder sound(soundInputs, platform::OpenPulseCapture);
    // The dialogs are parented to the main window once it exists.
    platform::QtUiServices qtUi;
    // The commands run only once the window and its dialogs exist.
    MainWindow* designer = nullptr;
    platform::UiServices* ui = &qtUi;

    UpdateServices update;
    update.Ui = ui;
    update.IniPath = DefaultIniPath();
    update.Target = InstallTarget{platform::RunFolder(), platform::RunProgramPath()};
    update.Arguments = app.arguments().mid(1);
    update.HasUnsavedChanges = [&designer] {
        return designer->HasUnsavedChanges();
    };
    update.SaveDocument = [&designer] {
        return designer->SaveDraftCommand() == DraftFileOutcome::Saved;
    };
    update.Restart = RestartProgram;
    // Without a cache folder of the user's there is no record: a report may come at every start.
    if (const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        !cache.isEmpty()) {
        update.NoticeRecord = cache + QStringLiteral("/ombrix/update-notices");
    }
    UpdateController updates(update);
    updates.RecoverInterruptedUpdate();

    MainWindowServices services;
    services.Ui = ui;
    services.UpdateCheck = [&updates] {
        updates.StartUpdateCheck();
    };
    AddDialogWindows(services.Windows,
                     DialogWindowsContext{[&designer]() -> DesignerState& { return designer->State(); },
                                          ui,
                                          [](const QUrl& url) { QDesktopServices::openUrl(url); },
                                          {}});
    services.Windows[MainCommand::Screenshot] = [&](QWidget*) -> QWidget* {
        capture::ScreenshotFromMenu(designer->State(), screen, *ui);
        return nullptr;
    };
    services.Windows[MainCommand::WindowShot] = [&](QWidget*) -> QWidget* {
        capture::WindowShotFromMenu(designer->State(), screen, *ui);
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
    services.Windows[MainCommand::NewElement] = [&](QWidget* parent) -> QWidget* {
        // 按钮_添加单张 chooses pictures with the program's own chooser, the picture type preset.
        NewElementWindow window(designer->State(), ui, parent, [&](QWidget*) {
            return filechooser::ChooseFiles(designer->State(), {2, false}, {ui, {}, {}});
        });
        window.SetShowToLastFrame([&] {
            const QCheckBox* box = designer->DrawingTools().ExtendBox();
            return box != nullptr && box->isChecked();
        });
        window.exec();
        return nullptr;
    };
    services.Windows[MainCommand::SplitGif] = [&](QWidget* parent) -> QWidget* {
        auto* window = new GifSplitWindow(designer->State(), ui, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    };
    services.Windows[MainCommand::PathSettings] = [&](QWidget* parent) -> QWidget* {
        PathSettingsWindow window(designer->State(), parent);
        window.exec();
        return nullptr;
    };
    services.Windows[MainCommand::EffectText] = [&](QWidget* parent) -> QWidget* {
        effect_text::EffectTextServices effectServices;
        effectServices.Redraw = [&] {
            designer->State().DrawTimer->SetInterval(1);
        };
        effectServices.ShowToLastFrame = [&] {
            const QCheckBox* box = designer->DrawingTools().ExtendBox();
            return box != nullptr && box->isChecked();
        };
        effectServices.Ui = ui;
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
    qtUi.SetParent(&window);
    StartProgram(window.State(), qtUi);
    updates.SetDownloadTask(window.State().DownloadTask);
    window.show();
    const int code = app.exec();
    // Work cancelled by the user may still be stopping; the program's objects stay until it has.
    platform::WaitForWorkAside(platform::kWorkAsideExitBound);
    return code;
}
