#pragma once
// Questions about the windows on an X11 screen, of this program and of others: which window lies
// under the pointer, where a window is, what it is called, which one is active, whether it still
// exists. Without an X11 session every query answers "none" (0, nothing, false).

#include "platform/x11/screen_capture.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace platform {

// The pointer's position on the screen.
std::optional<QPoint> PointerPosition();

// The innermost window under the pointer (a top-level window or one of its inner windows); the
// root window over the bare desktop; 0 without X11.
NativeWindow WindowUnderPointer();

// Whether `window` names a window that exists now.
bool IsWindowValid(NativeWindow window);

// Whether `window` is minimised or otherwise not shown (unmapped); true for a window that is gone.
bool IsWindowMinimised(NativeWindow window);

// The window's own area in screen coordinates (for a program's top-level window this is its
// client area: the frame belongs to the window manager).
std::optional<QRect> WindowClientRect(NativeWindow window);

// The window's outer rectangle in screen coordinates: the window manager's frame around it when
// there is one, else the window itself.
std::optional<QRect> WindowOuterRect(NativeWindow window);

// The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none or is gone.
QString WindowTitle(NativeWindow window);

// The active top-level window: _NET_ACTIVE_WINDOW when the window manager keeps it, else the
// top-level window holding the keyboard focus (a bare X server); 0 when there is none.
NativeWindow ActiveWindow();

// Asks the window manager to draw attention to the window (_NET_WM_STATE_DEMANDS_ATTENTION);
// false without X11 or for a window that is gone.
bool FlashWindow(NativeWindow window);

} // namespace platform
