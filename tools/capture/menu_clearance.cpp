#include "tools/capture/menu_clearance.h"

#include "platform/x11/x11_connection.h"
#include "tools/capture/screenshots.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace capture {
namespace {

// Long enough for the windows beneath a menu to handle their expose events and repaint.
constexpr int kRepaintMilliseconds = 150;

// Returns once the X server has handled every request sent before (and drawn what they drew).
void WaitForServer() {
    xcb_connection_t* c = platform::x11::Connection();
    if (c != nullptr) {
        const platform::x11::Reply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

} // namespace

void ClearMenusFromScreen() {
    // The innermost menu first; one that will not close stops the walk.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup) {
            break;
        }
    }
    WaitForServer();
    // The user's clicks and keys wait: a second command must not start inside this one.
    QEventLoop loop;
    QTimer::singleShot(kRepaintMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    WaitForServer();
}

void ScreenshotFromMenu(DesignerState& state, ScreenSource& source, platform::UiServices& ui) {
    ClearMenusFromScreen();
    ScreenshotToElement(state, source, ui);
}

void WindowShotFromMenu(DesignerState& state, ScreenSource& source, platform::UiServices& ui) {
    ClearMenusFromScreen();
    WindowShotToElement(state, source, ui);
}

} // namespace capture
