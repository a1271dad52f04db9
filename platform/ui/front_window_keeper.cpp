#include "platform/ui/front_window_keeper.h"

#include <QApplication>

namespace platform {

FrontWindowKeeper::FrontWindowKeeper() : window_(QApplication::activeWindow()) {}

FrontWindowKeeper::~FrontWindowKeeper() {
    // A window the dialog's answer closed or hid stays as it is.
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
    }
}

} // namespace platform
