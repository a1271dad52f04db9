/*
 * Fills the capture layer's ScreenSource for an X11 session by passing each query to the platform
 * X11 routines. Only the whole-screen read adds logic of its own. It tries the shared-memory
 * reader first and falls back to a plain capture when any of these holds: that path is switched
 * off, capture is unavailable, the reader lacks support, or the read comes back null. Window(0)
 * means the whole screen and takes the same path.
 */
#include "tools/capture/x11_screen_source.h"

#include "platform/x11/window_queries.h"

namespace capture {

QString CaptureNotAvailableText() {
    return platform::CaptureNotAvailableMessage();
}

bool X11ScreenSource::Available() const {
    return platform::CaptureAvailable();
}

QSize X11ScreenSource::ScreenSize() const {
    return QSize(platform::ScreenWidth(), platform::ScreenHeight());
}

QImage X11ScreenSource::Screen() {
    // All three must hold: the UseSharedMemory flag, capture being available at all, and the
    // reader's own support. The read covers the rectangle from (0, 0) to ScreenSize.
    if (useShm_ && Available() && shm_.Available()) {
        QImage image = shm_.Read(QRect(QPoint(0, 0), ScreenSize()));
        if (!image.isNull()) {
            return image;
        }
    }
    return platform::CaptureScreen();
}

QImage X11ScreenSource::Window(NativeWindow window) {
    return window == 0 ? Screen() : platform::CaptureWindowClient(window);
}

std::optional<QRect> X11ScreenSource::ClientRect(NativeWindow window) {
    return platform::WindowClientRect(window);
}

std::optional<QRect> X11ScreenSource::OuterRect(NativeWindow window) {
    return platform::WindowOuterRect(window);
}

bool X11ScreenSource::IsMinimised(NativeWindow window) {
    return platform::IsWindowMinimised(window);
}

bool X11ScreenSource::IsWindow(NativeWindow window) {
    return platform::IsWindowValid(window);
}

QString X11ScreenSource::Title(NativeWindow window) {
    return platform::WindowTitle(window);
}

NativeWindow X11ScreenSource::WindowUnderMouse() {
    return platform::WindowUnderPointer();
}

NativeWindow X11ScreenSource::ActiveWindow() {
    return platform::ActiveWindow();
}

QPoint X11ScreenSource::CursorPosition() {
    // A position that can't be read becomes the default QPoint, (0, 0).
    return platform::PointerPosition().value_or(QPoint());
}

void X11ScreenSource::Flash(NativeWindow window) {
    platform::FlashWindow(window);
}

} // namespace capture
