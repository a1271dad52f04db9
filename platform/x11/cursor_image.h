#pragma once
// The mouse cursor's current picture and hot spot, read through the XFixes extension. Nothing
// without X11 or without the extension.

#include <QImage>
#include <QPoint>

#include <optional>

namespace platform {

struct CursorImage {
    QImage Image; // ARGB32 premultiplied
    QPoint HotSpot;
};

std::optional<CursorImage> CurrentCursorImage();

} // namespace platform
