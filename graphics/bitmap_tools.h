#pragma once
// 位图操作类: plain bitmap tools over bitmap handles (HBITMAP): bitmaps from BMP bytes and files,
// screen and window capture, area copies, BMP bytes of a bitmap, the clipboard and single pixels.
// It holds nothing; every bitmap it returns belongs to the caller, who gives it back with
// DeleteBitmap. Failures are reported by the results only (0, empty bytes, false).

#include "platform/gdi/gdi_types.h"
#include "platform/x11/screen_capture.h"

#include <string>

// A special folder's path ending in "/", as GBK text; kind 1 is the user's temporary folder.
// Other kinds: 0 desktop, 5 documents, 0x1A application data, 0x1C local application data,
// 0x27 pictures. An unknown kind gives the empty text.
std::string TempFolderPath(int kind);

class 位图操作类 {
public:
    位图操作类() = default;

    // A bitmap from BMP file bytes, through a temporary file that is always deleted again.
    HBITMAP 载入位图(const std::string& bytes);
    // A bitmap from a BMP file (GBK path), or 0.
    HBITMAP LoadBitmapFile(const std::string& fileName);
    // A bitmap from BMP file bytes (any info header of 40 bytes or more, top-down or bottom-up);
    // every size is checked against the bytes; 0 when they are no sound BMP.
    HBITMAP BitmapFromBmpBytes(const std::string& bytes);
    // The whole screen (window 0) or a window's client area as the window painted it; 0 when
    // the window is gone, minimised or not visible, or when the screen cannot be read (no X11).
    // Without a depth a window's bitmap is one pixel wider and higher than its client area; a depth
    // (24 or 32 bits per pixel; others give 0) makes a bitmap of that depth and the client's size.
    HBITMAP CaptureBitmap(HWND window, int bitsPerPixel = 0);
    // The client area of a native (X11) window as it is shown.
    HBITMAP CaptureNativeWindow(platform::NativeWindow window, int bitsPerPixel = 0);
    HBITMAP CreateBlankBitmap(int width, int height);
    // BMP file bytes: 14-byte file header, 40-byte info header, bottom-up rows padded to 4 bytes;
    // empty bytes when the handle is no bitmap.
    std::string BitmapToBmpBytes(HBITMAP bitmap);
    HBITMAP CopyBitmapToDib(HBITMAP bitmap, int bitsPerPixel);
    // Copies the area (x, y, width, height; a width or height of 0 or less reaches to the
    // source's edge) to (destX, destY) of the destination, making a new bitmap of the area's size
    // when the destination holds none. The area is clipped to the source; false when the source
    // is no bitmap or nothing of the area lies inside it.
    bool CopyBitmapArea(HBITMAP source, HBITMAP& destination, int x = 0, int y = 0, int width = 0,
                        int height = 0, int destX = 0, int destY = 0);
    // Draws the bitmap into the window's back image with its top-left corner at (0, 50).
    void PaintBitmapToDc(HBITMAP bitmap, HWND window);
    // Puts a copy of the bitmap on the clipboard and releases the handle (the clipboard owns it).
    bool BitmapToClipboard(HBITMAP bitmap);
    // The clipboard's picture as a bitmap that the clipboard tools own (valid until the next
    // call); 0 when the clipboard holds no picture.
    HBITMAP BitmapFromClipboard();
    int GetBitmapObjectField1(HBITMAP bitmap); // bits per pixel
    int GetBitmapObjectField2(HBITMAP bitmap); // width
    int GetBitmapObjectField3(HBITMAP bitmap); // height
    // Window colours (red in the low byte); CLR_INVALID outside the bitmap.
    COLORREF GetPixelColor(HBITMAP bitmap, int x, int y);
    bool SetPixelColor(HBITMAP bitmap, int x, int y, COLORREF colour);
    bool DeleteBitmap(HBITMAP bitmap);
};
