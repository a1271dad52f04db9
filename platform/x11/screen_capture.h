#pragma once
// Capture of the screen and of a window's client area. Works on an X11 session; elsewhere
// (the offscreen platform of the tests, Wayland) the functions report that capture is not
// available and give a null image.

#include <QImage>
#include <QString>

#include <cstdint>

namespace platform {

// A native window: the X11 window id (Qt's WId); 0 means the whole screen.
using NativeWindow = uint64_t;

// True when the program runs on X11 and can read the screen.
bool CaptureAvailable();

// The message shown when capture cannot work on this session.
QString CaptureNotAvailableMessage();

// The whole primary screen as shown, opaque RGB32. Null (and `error` set) when not available.
QImage CaptureScreen(QString* error = nullptr);

// The client area of `window` as it is shown, opaque RGB32. Null when capture is not available,
// when the window does not exist, or when it is minimised or not mapped.
QImage CaptureWindowClient(NativeWindow window, QString* error = nullptr);

// The screen's size and depth (bits per pixel); 0 when there is no screen.
int ScreenWidth();
int ScreenHeight();
int ScreenDepth();

} // namespace platform
