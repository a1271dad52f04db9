#pragma once
// The main window's menu bar and toolbar built from the tables (menu_table.h): every entry runs
// its command through the window, starts enabled as the command is available, and is found again
// by the command it names, never by its place.

#include "mainwindow/commands/command_table.h"
#include "mainwindow/commands/menu_table.h"

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;
class QWidget;

class MainMenus {
public:
    // Runs a command as a menu item or a toolbar button asks.
    using Run = std::function<void(MainCommand)>;

    // Fills `bar` with the menus of MainMenuTable. A checkable item keeps the mark its command
    // sets: the mark Qt flips on a click is put back before the command runs. The connections
    // live as long as `context`.
    void BuildMenus(QMenuBar& bar, const CommandWindow& window, QObject* context, const Run& run);
    // The toolbar of ToolbarTable on `parent`, where the timeline strip begins.
    QToolBar* BuildToolbar(QWidget* parent, const CommandWindow& window, QObject* context, const Run& run);

    QAction* MenuAction(MainCommand command) const;    // null for a command without an item
    QAction* ToolbarAction(MainCommand command) const; // null for a command without a button
    // The menu that holds 粘贴: the stage's pop-up menu.
    QMenu* EditMenu() const { return editMenu_; }

private:
    std::map<MainCommand, QAction*> menuActions_;
    std::map<MainCommand, QAction*> toolbarActions_;
    QMenu* editMenu_ = nullptr;
};
