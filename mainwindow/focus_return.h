#pragma once
// When a window that the main window opened closes, the keyboard goes back to the main window's
// stage, so the main window's shortcuts (Ctrl+Z right after a tool window made an element) work
// at once rather than after a click on the stage.

#include <QPointer>
#include <QWidget>

// Watches `toolWindow` (the watcher is its child); once it is closed, `stage` gets the focus,
// unless the user has gone on to another window meanwhile.
void ReturnFocusWhenClosed(QWidget* toolWindow, QWidget* stage);

// Activates the stage's window and gives the stage the focus.
void ReturnFocusTo(QWidget* stage);
