/*
 * Fills the main window's command-to-opener map with four openers that share one heap-held copy of
 * the context. Settings, About and the background picture are built on the stack, run through
 * RunModal and return null. Instructions is left open on the heap and returned.
 */
#include "mainwindow/dialogs/dialog_windows.h"

#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/dialogs/instructions_window.h"
#include "mainwindow/dialogs/settings_window.h"

#include <memory>

void AddDialogWindows(std::map<MainCommand, WindowOpener>& windows, DialogWindowsContext context) {
    // Shared so that every opener lambda keeps the context alive after this call returns, for as
    // long as the map holds them.
    auto shared = std::make_shared<DialogWindowsContext>(std::move(context));
    if (!shared->RunModal) {
        shared->RunModal = [](QDialog& dialog) {
            dialog.exec();
        };
    }
    windows[MainCommand::Settings] = [shared](QWidget* parent) -> QWidget* {
        SettingsWindow window(shared->State().IniPath, *shared->Ui, parent);
        shared->RunModal(window);
        return nullptr;
    };
    windows[MainCommand::About] = [shared](QWidget* parent) -> QWidget* {
        AboutWindow window(shared->OpenUrl, parent);
        shared->RunModal(window);
        return nullptr;
    };
    windows[MainCommand::BackgroundPicture] = [shared](QWidget* parent) -> QWidget* {
        BackgroundPictureWindow window(shared->State(), *shared->Ui, parent);
        shared->RunModal(window);
        return nullptr;
    };
    windows[MainCommand::Instructions] = [](QWidget* parent) -> QWidget* {
        // WA_DeleteOnClose lets the window free itself when closed, since no opener keeps it; it
        // is returned so the caller can reach the open window.
        auto* window = new InstructionsWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    };
}
