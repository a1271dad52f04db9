#pragma once
// The four small windows as the main window opens them: 设置, 说明 and 关于 from the menus, the
// background picture from the stage group's button. Registered through MainWindowServices::
// Windows, so that main_window.cpp knows none of them.

#include "document/designer_state.h"
#include "mainwindow/dialogs/about_window.h"
#include "mainwindow/main_window.h"
#include "platform/ui/dialog_services.h"

#include <functional>
#include <map>

struct DialogWindowsContext {
    // The main window's state; called only when a window opens, after the main window exists.
    std::function<DesignerState&()> State;
    platform::UiServices* Ui = nullptr;
    UrlOpener OpenUrl;
    // Runs a modal window to its end (QDialog::exec in the program; tests answer it).
    std::function<void(QDialog&)> RunModal;
};

// Adds the openers of SettingsWindow, InstructionsWindow, AboutWindow and
// BackgroundPictureWindow to `windows`.
void AddDialogWindows(std::map<MainCommand, WindowOpener>& windows, DialogWindowsContext context);
