#pragma once
// The program's own controls are drawn inside their top-level window and have no window of their
// own on the X server, so the server's innermost window under the pointer is the whole top-level.
// This finds the control there instead, as "截窗口" takes the window or control under the pointer.

#include "tools/capture/screen_source.h"

#include <QRect>

#include <optional>

namespace capture {

struct OwnControlArea {
    NativeWindow Window = 0; // the control's top-level window
    QRect Area;              // the control within that window's client area
};

// When `windowUnderPointer` is one of this program's windows: the innermost widget at the
// screen position `pointer` (the window itself where no child is there). Nothing for another
// program's window.
std::optional<OwnControlArea> OwnControlAt(NativeWindow windowUnderPointer, const QPoint& pointer);

} // namespace capture
