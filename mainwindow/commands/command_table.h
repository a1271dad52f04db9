#pragma once
// The one table of the main window's commands: for every MainCommand the routine it runs and
// when it is available. Menus and toolbar buttons name a MainCommand and ask this table; the
// window keeps no switch of its own.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "mainwindow/commands/menu_table.h"
#include "platform/ui/dialog_services.h"

class DocumentGuard;
class DraftWindow;
class Playback;

// What some commands need of the main window: its panes, its playback and the windows it opens.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;
    virtual void TogglePropertyPane() = 0;
    virtual void ToggleToolPane() = 0;
    // F8: between the select tool and the last drawing tool.
    virtual void ToggleMoveTool() = 0;
    virtual Playback& Player() = 0;
    virtual DraftWindow& Drafts() = 0;
    // Whether the window of `command` was given to the main window.
    virtual bool WindowAvailable(MainCommand command) const = 0;
    // Opens the window of `command` with the main window as parent.
    virtual void OpenCommandWindow(MainCommand command) = 0;
    virtual void OpenGenerateWindow() = 0;
    virtual void OpenRecordingWindow() = 0;
};

struct CommandContext {
    DesignerState& State;
    platform::UiServices& Ui;
    CommandWindow& Window;
    // Asks before a changed document is dropped and learns when it was saved; none: no asking.
    DocumentGuard* Guard = nullptr;
};

enum class CommandAvailability {
    Always,          // runs on the document and the window alone
    WhenWindowGiven, // opens a window the program may not have been given
    Later,           // still to come: shown, never enabled
};

struct CommandEntry {
    MainCommand Command = MainCommand::None;
    ChangeNotice (*Run)(CommandContext& context) = nullptr; // null for the window commands
    CommandAvailability Availability = CommandAvailability::Always;
};

// The entry of `command`; every MainCommand but None has one.
const CommandEntry& FindCommand(MainCommand command);

// Whether the menu item or button of `command` is enabled.
bool CommandAvailable(MainCommand command, const CommandWindow& window);

// Runs `command` when it is available and returns what it changed.
ChangeNotice RunMainCommand(MainCommand command, CommandContext& context);
