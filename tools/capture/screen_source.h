#pragma once
// What the capture commands ask of the screen: its picture, the windows on it and the pointer.
// X11ScreenSource asks the X server; FakeScreenSource holds a picture and a few windows for
// tests. Windows are native (X11) window ids; 0 is the whole screen.

#include "platform/x11/screen_capture.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace capture {

using platform::NativeWindow;

class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // False where the screen cannot be read (no X11 session).
    virtual bool Available() const = 0;
    virtual QSize ScreenSize() const = 0;
    // The whole screen as shown, RGB32; null when it cannot be read.
    virtual QImage Screen() = 0;
    // The window as it shows on the screen, RGB32; null when it is gone or not shown.
    virtual QImage Window(NativeWindow window) = 0;
    // The window's own (client) area in screen coordinates; nothing when it is gone.
    virtual std::optional<QRect> ClientRect(NativeWindow window) = 0;
    // The window's outer rectangle (with the window manager's frame) in screen coordinates.
    virtual std::optional<QRect> OuterRect(NativeWindow window) = 0;
    // Minimised or otherwise not shown (also when gone).
    virtual bool IsMinimised(NativeWindow window) = 0;
    virtual bool IsWindow(NativeWindow window) = 0;
    virtual QString Title(NativeWindow window) = 0;
    // The innermost window under the pointer.
    virtual NativeWindow WindowUnderMouse() = 0;
    // The active top-level window.
    virtual NativeWindow ActiveWindow() = 0;
    virtual QPoint CursorPosition() = 0;
    // Draws the user's attention to the window (the window manager flashes it).
    virtual void Flash(NativeWindow window) = 0;
};

// The message shown where the screen cannot be read.
QString CaptureNotAvailableText();

} // namespace capture
