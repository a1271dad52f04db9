/*
 * Builds the menu bar from MainMenuTable and the toolbar from ToolbarTable, and wires each
 * action's trigger to run with its MainCommand. Enabled states are set once, here, from
 * CommandAvailable. The actions are kept by command so that MenuAction and ToolbarAction can find
 * them later.
 */
#include "mainwindow/commands/main_menus.h"

#include "mainwindow/commands/toolbar_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void MainMenus::BuildMenus(QMenuBar& bar, const CommandWindow& window, QObject* context, const Run& run) {
    for (const MenuSpec& spec : MainMenuTable()) {
        QMenu* menu = bar.addMenu(spec.Caption);
        for (const MenuItemSpec& item : spec.Items) {
            // An empty caption in the table marks a separator.
            if (item.Caption.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.Caption);
            if (!item.Accelerator.isEmpty()) {
                action->setShortcut(QKeySequence(item.Accelerator));
            }
            action->setCheckable(item.Checkable);
            action->setChecked(item.Checked);
            action->setEnabled(CommandAvailable(item.Command, window));
            const MainCommand command = item.Command;
            // A checkable item's mark is the pane's state, which the toggle sets itself: the mark
            // Qt has already flipped is put back first.
            QObject::connect(action, &QAction::triggered, context, [action, command, run] {
                if (action->isCheckable()) {
                    action->setChecked(!action->isChecked());
                }
                run(command);
            });
            // There is one action per command, so a command listed twice keeps the later action.
            menuActions_[command] = action;
            // The menu that holds Paste is kept as editMenu_.
            if (command == MainCommand::Paste) {
                editMenu_ = menu;
            }
        }
    }
}

QToolBar* MainMenus::BuildToolbar(QWidget* parent, const CommandWindow& window, QObject* context,
                                  const Run& run) {
    auto* toolbar = new QToolBar(parent);
    // The bar ends where the timeline strip begins.
    toolbar->setGeometry(8, 0, 774, 27);
    toolbar->setIconSize(QSize(20, 20));
    for (const ToolbarButtonSpec& spec : ToolbarTable()) {
        // In the toolbar table, None stands for a separator.
        if (spec.Command == MainCommand::None) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = toolbar->addAction(spec.ToolTip);
        ShowToolbarIcon(*toolbar, *action, spec.IconName);
        // Both the table's start state and CommandAvailable must allow the button.
        action->setEnabled(spec.StartsEnabled && CommandAvailable(spec.Command, window));
        const MainCommand command = spec.Command;
        QObject::connect(action, &QAction::triggered, context, [command, run] { run(command); });
        toolbarActions_[command] = action;
    }
    return toolbar;
}

// Returns null for a command with no menu item; ToolbarAction does the same for buttons.
QAction* MainMenus::MenuAction(MainCommand command) const {
    const auto it = menuActions_.find(command);
    return it == menuActions_.end() ? nullptr : it->second;
}

QAction* MainMenus::ToolbarAction(MainCommand command) const {
    const auto it = toolbarActions_.find(command);
    return it == toolbarActions_.end() ? nullptr : it->second;
}
