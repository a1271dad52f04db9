#pragma once
// The capture helpers of the screenshot commands, the recording window and the background
// remover: an area of the screen or of a window as BMP file bytes, a window's outer size, the
// window under the pointer and the snapshot of the screen or of one window.

#include "tools/capture/screen_source.h"

#include "platform/gdi/gdi_types.h"

#include <string>

namespace capture {

// BMP file bytes (24 bits per pixel; 32 when asked for) of an area:
// - width 0: the area is the window's client size (window given) or the whole screen, whatever
//   height was given; a width or height below 0 reaches to the source's edge.
// - mode 1: the area at (x, y) of the window's own picture.
// - otherwise: the area of the screen as shown at (x, y), counted from the window's client
//   origin when a window is given; a minimised window gives empty bytes.
// Parts of the area off the source are black. Empty bytes when nothing can be read (no X11, a
// window that is gone, an empty area).
std::string CaptureScreenArea(ScreenSource& source, int x = 0, int y = 0, int width = 0, int height = 0,
                              NativeWindow window = 0, int mode = 0, int bitsPerPixel = 24);

// The same area as an image (RGB32), null where CaptureScreenArea gives empty bytes.
QImage CaptureScreenAreaImage(ScreenSource& source, int x = 0, int y = 0, int width = 0, int height = 0,
                              NativeWindow window = 0, int mode = 0);

// The recording region as the recording captures it: from (left, top), right - left - 1 wide
// and bottom - top - 1 high (the finished region's right and bottom lie one past its last
// pixel and one more).
std::string CaptureRecordRegion(ScreenSource& source, const RECT& region);

// True with the window's outer width and height (frame included); false, and both unchanged,
// when the window is gone.
bool WindowRectOf(ScreenSource& source, NativeWindow window, int& width, int& height);

// The innermost window under the mouse pointer.
NativeWindow WindowUnderMouse(ScreenSource& source);

// The snapshot: BMP file bytes of the whole screen (window 0) or of the window as it shows on the
// screen; empty bytes when it cannot be read.
std::string Snapshot(ScreenSource& source, NativeWindow window = 0);

} // namespace capture
