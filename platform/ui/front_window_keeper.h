#pragma once
// The dialogs are children of the main window, so when one closes the window manager activates
// the main window, which then covers the tool window that opened the dialog. Kept over a
// dialog's run, this puts the window that was active when the dialog opened back in front.

#include <QPointer>
#include <QWidget>

namespace platform {

class FrontWindowKeeper {
public:
    FrontWindowKeeper();
    ~FrontWindowKeeper();
    FrontWindowKeeper(const FrontWindowKeeper&) = delete;
    FrontWindowKeeper& operator=(const FrontWindowKeeper&) = delete;

private:
    QPointer<QWidget> window_; // null when none of the program's windows was active
};

} // namespace platform
