#pragma once
// Our stand-in for the GDI device-context functions the graphics code uses. A device context is an
// image with its selected objects: the bitmap selected into a memory DC, or the back image of a
// window. Bitmaps are QImages in Format_ARGB32_Premultiplied (bytes blue, green, red, alpha);
// colours are window colours (0x00BBGGRR). Handles are checked against the live objects: a null,
// deleted or foreign handle makes a function fail (0 / null), never crash.

#include "platform/gdi/gdi_types.h"

#include <QImage>
#include <QPoint>

#include <functional>

// --- device contexts and objects ---
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// 32 and 24 bits per pixel, BI_RGB. `bits` (when not null) receives null: the pixels live in a
// QImage whose rows run top-down, so they are read and written with GetDIBits/SetDIBitsToDevice.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ GetStockObject(int which);
// Returns the object of the same kind that was selected before, or null on failure (a bitmap
// selected into another DC, a dead handle).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for stock objects and for objects still selected into a DC.
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer); // BITMAP of a bitmap
int SetBkMode(HDC dc, int mode);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// --- pixels ---
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Negative source or target sizes mirror, as in GDI (source (0, h - 1) with height -h flips).
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// Constant alpha (AlphaFormat 0) or premultiplied per-pixel alpha (AC_SRC_ALPHA) scaled by it. Fails
// for negative sizes and for a source rectangle outside the source bitmap, as GDI does.
BOOL AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// Source pixels whose colour (alpha byte ignored) equals `transparent` are left out.
BOOL GdiTransparentBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, UINT transparent);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// With `bits` null fills the header (size, 32 bits, BI_RGB, image size) and returns the height.
// Else copies `lines` rows from `start` (counted from the bottom for a positive biHeight) as 32- or
// 24-bit rows padded to 4 bytes; returns the rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// The bitmap's rows top-down, 4 bytes a pixel; returns the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// --- windows ---
// A window is registered by the UI layer with its back image, for layered windows a sink that
// shows a picture with per-pixel alpha at a screen position, and a test of whether it is shown
// (visible and not minimised; a window registered without one counts as shown).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL UpdateLayeredWindow(HWND window, HDC screenDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);

namespace platform::gdi {

// A device context drawing on an image the caller keeps alive (a widget's back buffer).
HDC CreateDCOnImage(QImage* image);

// The pixels a device context draws on now (its selected bitmap or its image), or null.
QImage* DCImage(HDC dc);
// The pixels of a bitmap, or null.
QImage* BitmapImage(HBITMAP bitmap);
// A bitmap holding a copy of the image (converted to Format_ARGB32_Premultiplied). At 24 bits per
// pixel the bitmap is opaque, as a DIB section of that depth is.
HBITMAP CreateBitmapFromImage(const QImage& image, int bitsPerPixel = 32);

using LayeredSink = std::function<void(const QImage& picture, QPoint position)>;
HWND RegisterWindow(QImage* backImage, LayeredSink layered = {}, std::function<bool()> shown = {});
void UnregisterWindow(HWND window);
QImage* WindowImage(HWND window);
// False for a window that is gone, hidden or minimised.
bool WindowShown(HWND window);

} // namespace platform::gdi
