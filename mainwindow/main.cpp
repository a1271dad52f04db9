#include "document/program/start_up.h"
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/recording_host.h"
#include "mainwindow/tool_windows.h"
#include "mainwindow/update/update_controller.h"
#include "platform/files/whole_file.h"
#include "platform/progress/work_progress.h"
#include "platform/sound/pulse_sound_inputs.h"
#include "platform/sound/server_sound_recorder.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/standard_translations.h"
#include "platform/ui/window_placement.h"
#include "tools/capture/screenshots.h"
#include "tools/capture/x11_cursor_source.h"
#include "tools/capture/x11_screen_source.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Destroyed last but the application: once the windows are gone, work aside still running
    // (a cancelled read, a decoding) is asked to stop and waited for before the program ends.
    const platform::WorkAsideAtExit workAside;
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
    MainRecordingHost recordingHost(designer);
    AddToolWindows(services.Windows, ToolWindowsContext{[&designer]() -> MainWindow& { return *designer; },
                                                        ui, &screen, &cursor, &sound, &recordingHost});
    services.Hotkeys.Routine = [&](const QString& name) {
        capture::HotkeyRoutine(designer->State(), screen, *ui, name);
    };
    MainWindow window(std::move(services));
    designer = &window;
    qtUi.SetParent(&window);
    StartProgram(window.State(), qtUi);
    updates.SetDownloadTask(window.State().DownloadTask);
    window.show();
    return app.exec();
}
