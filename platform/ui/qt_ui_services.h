#pragma once

#include "platform/ui/dialog_services.h"

class QWidget;

namespace platform {

// The dialogs shown with Qt Widgets, parented to `parent` (may be null), to the window that asked
// for them through WindowDialogs, or to the modal window the user is answering when one is up.
class QtUiServices : public UiServices {
public:
    explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

protected:
    int ShowMessageBox(const MessageBoxRequest& message) override;
    bool ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                      QString& answer) override;
    bool ShowFileDialogBox() override;

private:
    QWidget* Owner() const;

    QWidget* parent_;
};

} // namespace platform
