#include "platform/ui/window_dialogs.h"

#include "platform/ui/qt_ui_services.h"

#include <utility>

namespace platform {
namespace {

// The owner of `ui`'s dialogs for one call; the one before comes back after it (a dialog may
// open another).
class OwnerForOneCall {
public:
    OwnerForOneCall(QWidget*& owner, QWidget* window)
        : owner_(owner), before_(std::exchange(owner, window)) {}
    ~OwnerForOneCall() { owner_ = before_; }
    OwnerForOneCall(const OwnerForOneCall&) = delete;
    OwnerForOneCall& operator=(const OwnerForOneCall&) = delete;

private:
    QWidget*& owner_;
    QWidget* before_;
};

} // namespace

WindowDialogs::WindowDialogs(UiServices* shared, QWidget* window)
    : own_(shared == nullptr ? std::make_unique<QtUiServices>(window) : nullptr),
      shared_(shared != nullptr ? *shared : *own_), window_(window) {
    // The chooser keeps its folder and filter between the windows that use it.
    sharedFileDialog_ = &shared_.FileDialog();
}

WindowDialogs::~WindowDialogs() = default;

int WindowDialogs::ShowMessageBox(const MessageBoxRequest& message) {
    const OwnerForOneCall owner(shared_.owner_, window_);
    return shared_.ShowMessageBox(message);
}

bool WindowDialogs::ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                                 QString& answer) {
    const OwnerForOneCall owner(shared_.owner_, window_);
    return shared_.ShowInputBox(prompt, title, initial, answer);
}

bool WindowDialogs::ShowFileDialogBox() {
    const OwnerForOneCall owner(shared_.owner_, window_);
    return shared_.ShowFileDialogBox();
}

} // namespace platform
