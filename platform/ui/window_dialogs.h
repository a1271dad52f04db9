#pragma once
// The dialogs of one window: the program's services, shown over that window rather than over the
// window they were made for. A tool window's message then stays with the tool window instead of
// raising the main window over it, and answers it where the user is looking.

#include "platform/ui/dialog_services.h"

#include <memory>

class QWidget;

namespace platform {

class WindowDialogs : public UiServices {
public:
    // `shared` null: Qt dialogs of this window's own, so that nothing goes unsaid.
    WindowDialogs(UiServices* shared, QWidget* window);
    ~WindowDialogs() override;

protected:
    int ShowMessageBox(const MessageBoxRequest& message) override;
    bool ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                      QString& answer) override;
    bool ShowFileDialogBox() override;

private:
    std::unique_ptr<UiServices> own_;
    UiServices& shared_;
    QWidget* window_;
};

} // namespace platform
