#include "platform/x11/screen_capture.h"

#include "platform/x11/x11_connection.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {
namespace {

using x11::Connection;

void SetError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// True when the window exists and is mapped and viewable (not minimised, not hidden).
bool IsViewable(xcb_connection_t* connection, NativeWindow window) {
    const auto id = static_cast<xcb_window_t>(window);
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    if (reply == nullptr) {
        return false;
    }
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace

bool CaptureAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && Connection() != nullptr &&
           QGuiApplication::primaryScreen() != nullptr;
}

QString CaptureNotAvailableMessage() {
    return QStringLiteral("屏幕截取在此会话中不可用（需要 X11）");
}

QImage CaptureScreen(QString* error) {
    if (!CaptureAvailable()) {
        SetError(error, CaptureNotAvailableMessage());
        return {};
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        SetError(error, QStringLiteral("无法读取屏幕内容"));
    }
    return image;
}

QImage CaptureWindowClient(NativeWindow window, QString* error) {
    if (!CaptureAvailable()) {
        SetError(error, CaptureNotAvailableMessage());
        return {};
    }
    if (window == 0) {
        return CaptureScreen(error);
    }
    if (!IsViewable(Connection(), window)) {
        SetError(error, QStringLiteral("窗口不存在、已最小化或不可见"));
        return {};
    }
    // An X11 top-level window of a Qt program is its client area; the frame belongs to the window
    // manager's parent window.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage image =
        screen->grabWindow(static_cast<WId>(window)).toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        SetError(error, QStringLiteral("无法读取窗口内容"));
    }
    return image;
}

int ScreenWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 0;
}

int ScreenHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

int ScreenDepth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 0;
    }
    // GDI reports a 24-bit colour screen as 32 bits per pixel.
    const int depth = screen->depth();
    return depth >= 24 ? 32 : depth;
}

} // namespace platform
