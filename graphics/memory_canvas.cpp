/*
 * Builds and drives the off-screen canvas. CreateMemoryCanvas makes a memory DC, selects a 32-bit
 * DIB section into it and wraps the DC in a GDI+ surface that also becomes the base class's native
 * handle, so inherited drawing lands in the bitmap. DeleteCanvas undoes this and is the release
 * path used by creation, move assignment and the destructor. The ...To methods copy into the
 * canvas DC from another DC, while the ...From methods and UpdateLayeredWindow copy out of it.
 * GetPixels packs the bits into a BMP file. Omitted arguments fall back to the origin, the canvas
 * size, SRCCOPY, full opacity or black.
 */
#include "graphics/memory_canvas.h"

#include "platform/bytes/little_endian.h"
#include "platform/gdi/gdi.h"

#include <cstring>

using graphics_detail::Record;

namespace {

// Largest width or height CreateMemoryCanvas accepts; at 16384 × 16384 the 32-bit pixels take 1
// 073 741 824 bytes.
constexpr int kMaxSide = 16384;

// Writes v little-endian into a string already sized to hold it, at offset at; Put16 writes two
// bytes and Put32 four, matching the BMP header fields they fill.
void Put16(std::string& out, size_t at, quint16 v) {
    platform::StoreLittleEndian(out.data() + at, v, 2);
}

void Put32(std::string& out, size_t at, quint32 v) {
    platform::StoreLittleEndian(out.data() + at, v, 4);
}

} // namespace

// The base takes the GDI+ handle first; TakeCanvas then moves the GDI objects and the size and
// nulls them in other, so the moved-from destructor's DeleteCanvas releases nothing.
MemoryCanvas::MemoryCanvas(MemoryCanvas&& other) noexcept : GdiplusGraphics(std::move(other)) {
    TakeCanvas(other);
}

MemoryCanvas& MemoryCanvas::operator=(MemoryCanvas&& other) noexcept {
    if (this != &other) {
        // The held canvas is released before the other's is taken, or its DC, bitmap and surface
        // would be lost.
        DeleteCanvas();
        TakeFrom(other);
        TakeCanvas(other);
    }
    return *this;
}

void MemoryCanvas::TakeCanvas(MemoryCanvas& other) noexcept {
    // std::exchange leaves every field of other null or zero, the state that DeleteCanvas treats
    // as no canvas.
    MemoryDC = std::exchange(other.MemoryDC, nullptr);
    DibSection = std::exchange(other.DibSection, nullptr);
    PreviousBitmap = std::exchange(other.PreviousBitmap, nullptr);
    CanvasGraphics = std::exchange(other.CanvasGraphics, nullptr);
    Width = std::exchange(other.Width, 0);
    Height = std::exchange(other.Height, 0);
}

MemoryCanvas::~MemoryCanvas() {
    DeleteCanvas();
}

bool MemoryCanvas::CreateMemoryCanvas(int width, int height) {
    // Both sides must lie in 1..16384; for example 0 × 10 or 20000 × 10 is refused before anything
    // is released or made.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return Record(InvalidParameter);
    }
    DeleteCanvas(); // a canvas made twice would otherwise lose its first DC, bitmap and surface
    MemoryDC = CreateCompatibleDC(nullptr);
    Width = width;
    Height = height;
    BITMAPINFO info{};
    // 40 is the size of BITMAPINFOHEADER; 32 bits per pixel with BI_RGB gives four bytes a pixel
    // and no palette.
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // positive: rows bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DibSection = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    // The DC's original bitmap is kept so that DeleteCanvas can select it back before deleting the
    // DIB section.
    PreviousBitmap = SelectObject(MemoryDC, DibSection);
    // GDI text and hatch drawing on this DC leave the pixels behind them unchanged.
    SetBkMode(MemoryDC, TRANSPARENT);
    GpGraphics* made = nullptr;
    const GpStatus status = GdipCreateFromHDC(MemoryDC, &made);
    // The same GDI+ surface is kept here for DeleteCanvas and handed to the base class, whose
    // drawing methods then target the bitmap.
    CanvasGraphics = made;
    SetNativeHandle(made);
    if (status != Ok) {
        // Nothing half-made stays behind.
        DeleteCanvas();
    }
    return Record(status);
}

bool MemoryCanvas::DeleteCanvas() {
    // After a failed creation only the GDI side exists: it is released quietly (no status).
    bool ok = false;
    // ok stays false when there is no GDI+ surface, so a canvas that was never made reports false.
    if (CanvasGraphics != nullptr) {
        ok = Record(GdipDeleteGraphics(CanvasGraphics));
        // The base class's handle is cleared as well, so inherited drawing calls no longer reach
        // the deleted surface.
        SetNativeHandle(nullptr);
        CanvasGraphics = nullptr;
    }
    if (MemoryDC != nullptr) {
        // The original bitmap goes back into the DC first, because GDI does not delete a bitmap
        // that is still selected into a DC.
        SelectObject(MemoryDC, PreviousBitmap);
        DeleteObject(DibSection);
        DeleteDC(MemoryDC);
    }
    // The released DC and bitmap are not kept: a later delete must not touch them again.
    MemoryDC = nullptr;
    DibSection = nullptr;
    PreviousBitmap = nullptr;
    Width = Height = 0;
    return ok;
}

bool MemoryCanvas::GraphicsClear(std::optional<ARGB> colour) {
    // Colour 0 is fully transparent black in ARGB.
    return Record(GdipGraphicsClear(G(), colour.value_or(0)));
}

int MemoryCanvas::BitBltTo(HDC sourceDC, std::optional<int> sourceX, std::optional<int> sourceY,
                           std::optional<int> x, std::optional<int> y, std::optional<int> width,
                           std::optional<int> height, std::optional<DWORD> rop) {
    // Copies from sourceDC into the canvas. With every option omitted, a canvas-sized block at the
    // source origin lands at the canvas origin. The GDI result is returned, and nothing is
    // recorded.
    return BitBlt(MemoryDC, x.value_or(0), y.value_or(0), width.value_or(Width), height.value_or(Height),
                  sourceDC, sourceX.value_or(0), sourceY.value_or(0), rop.value_or(SRCCOPY));
}

int MemoryCanvas::StretchBltTo(HDC sourceDC, std::optional<int> sourceX, std::optional<int> sourceY,
                               std::optional<int> sourceWidth, std::optional<int> sourceHeight,
                               std::optional<int> x, std::optional<int> y, std::optional<int> width,
                               std::optional<int> height, std::optional<DWORD> rop) {
    // The source size also defaults to the canvas size, so a differing source rectangle is scaled;
    // for example, a 50 × 50 source into a 100 × 100 canvas is doubled.
    return StretchBlt(MemoryDC, x.value_or(0), y.value_or(0), width.value_or(Width), height.value_or(Height),
                      sourceDC, sourceX.value_or(0), sourceY.value_or(0), sourceWidth.value_or(Width),
                      sourceHeight.value_or(Height), rop.value_or(SRCCOPY));
}

int MemoryCanvas::AlphaBlendTo(HDC sourceDC, std::optional<int> sourceX, std::optional<int> sourceY,
                               std::optional<int> sourceWidth, std::optional<int> sourceHeight,
                               std::optional<int> alpha, std::optional<int> x, std::optional<int> y,
                               std::optional<int> width, std::optional<int> height) {
    // The constant alpha applies to the whole source, and AlphaFormat 0 leaves the source's
    // per-pixel alpha unused. Alpha keeps only its low byte, so 256 becomes 0.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(alpha.value_or(255)), 0};
    return AlphaBlend(MemoryDC, x.value_or(0), y.value_or(0), width.value_or(Width), height.value_or(Height),
                      sourceDC, sourceX.value_or(0), sourceY.value_or(0), sourceWidth.value_or(Width),
                      sourceHeight.value_or(Height), blend);
}

int MemoryCanvas::TransparentBltTo(HDC sourceDC, std::optional<int> sourceX, std::optional<int> sourceY,
                                   std::optional<int> sourceWidth, std::optional<int> sourceHeight,
                                   std::optional<COLORREF> keyColour, std::optional<int> x,
                                   std::optional<int> y, std::optional<int> width,
                                   std::optional<int> height) {
    // Source pixels equal to keyColour (black when omitted) are not copied.
    return GdiTransparentBlt(MemoryDC, x.value_or(0), y.value_or(0), width.value_or(Width),
                             height.value_or(Height), sourceDC, sourceX.value_or(0), sourceY.value_or(0),
                             sourceWidth.value_or(Width), sourceHeight.value_or(Height),
                             keyColour.value_or(0));
}

int MemoryCanvas::TransparentStretchBltTo(HDC sourceDC, std::optional<int> sourceX,
                                          std::optional<int> sourceY, std::optional<int> sourceWidth,
                                          std::optional<int> sourceHeight, std::optional<COLORREF> keyColour,
                                          HDC destinationDC, std::optional<int> x, std::optional<int> y,
                                          std::optional<int> width, std::optional<int> height) {
    // Only this method can draw into another DC; a null destinationDC means the canvas.
    return GdiTransparentBlt(destinationDC ? destinationDC : MemoryDC, x.value_or(0), y.value_or(0),
                             width.value_or(Width), height.value_or(Height), sourceDC, sourceX.value_or(0),
                             sourceY.value_or(0), sourceWidth.value_or(Width), sourceHeight.value_or(Height),
                             keyColour.value_or(0));
}

int MemoryCanvas::AlphaBlendFrom(GdiplusGraphics& target, int x, int y, int width, int height,
                                 std::optional<int> sourceX, std::optional<int> sourceY,
                                 std::optional<int> alpha) {
    // The target's DC is borrowed for the copy; when none is given, nothing is copied and 0 is
    // returned.
    HDC dc = target.GetDC();
    if (dc == nullptr) {
        return 0;
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(alpha.value_or(255)), 0};
    // Source and destination share width and height, so nothing is scaled; the source rectangle
    // starts at (sourceX, sourceY) in the canvas.
    const BOOL done = AlphaBlend(dc, x, y, width, height, MemoryDC, sourceX.value_or(0), sourceY.value_or(0),
                                 width, height, blend);
    // Hand the context back at once: a target left in its DC state would refuse GDI+ drawing.
    target.ReleaseDC(dc);
    return done ? 1 : 0;
}

int MemoryCanvas::BitBltFrom(GdiplusGraphics& target, int x, int y, int width, int height,
                             std::optional<int> sourceX, std::optional<int> sourceY,
                             std::optional<DWORD> rop) {
    // Borrows and releases the DC as AlphaBlendFrom does, with a raster operation in place of
    // blending.
    HDC dc = target.GetDC();
    if (dc == nullptr) {
        return 0;
    }
    const BOOL done = BitBlt(dc, x, y, width, height, MemoryDC, sourceX.value_or(0), sourceY.value_or(0),
                             rop.value_or(SRCCOPY));
    target.ReleaseDC(dc);
    return done ? 1 : 0;
}

int MemoryCanvas::UpdateLayeredWindow(HWND hwnd, int x, int y, int width, int height,
                                      std::optional<int> alpha, std::optional<int> sourceX,
                                      std::optional<int> sourceY) {
    HDC windowDC = ::GetDC(hwnd);
    const POINT position{x, y};
    const SIZE size{width, height};
    const POINT source{sourceX.value_or(0), sourceY.value_or(0)};
    // AC_SRC_ALPHA makes the window use each canvas pixel's own alpha, scaled by the constant
    // alpha, so transparent canvas pixels show what lies behind the window.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(alpha.value_or(255)), AC_SRC_ALPHA};
    const BOOL done =
        ::UpdateLayeredWindow(hwnd, windowDC, &position, &size, MemoryDC, &source, 0, &blend, ULW_ALPHA);
    if (windowDC != nullptr) {
        ::ReleaseDC(hwnd, windowDC);
    }
    return done ? 1 : 0;
}

std::string MemoryCanvas::GetPixels() {
    // With no surface or no size there is no canvas, and the result is an empty string.
    if (CanvasGraphics == nullptr || Width <= 0 || Height <= 0) {
        return {};
    }
    // Sizes in 64 bits: a large canvas must not wrap the byte count.
    const quint64 pixelBytes = quint64(Width) * quint64(Height) * 4;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header; a 100 × 50 canvas
    // gives 20 000 pixel bytes and a file of 20 054.
    const quint64 fileSize = 54 + pixelBytes;
    // The BMP size field is 32 bits, so a file larger than that is refused with an empty string.
    if (fileSize > 0xFFFFFFFFull) {
        return {};
    }
    // A second canvas of the same size receives the flipped copy; it is released when it leaves
    // scope.
    MemoryCanvas flipped;
    if (!flipped.CreateMemoryCanvas(Width, Height)) {
        return {};
    }
    // Upside down, so that the top-down bits read back as bottom-up rows.
    StretchBlt(flipped.MemoryDC, 0, 0, Width, Height, MemoryDC, 0, Height - 1, Width, -Height, SRCCOPY);
    // The string starts zeroed, so the fields not written stay 0: compression at offset 30 is
    // BI_RGB, and the resolution and palette fields are empty.
    std::string file(size_t(fileSize), '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The header fields are: file size at 2, pixel offset 54 at 10, info header size 40 at 14,
    // width and height at 18 and 22, one plane at 26, 32 bits per pixel at 28, and the pixel byte
    // count at 34.
    Put32(file, 2, quint32(fileSize));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, quint32(Width));
    Put32(file, 22, quint32(Height));
    Put16(file, 26, 1);
    Put16(file, 28, 32);
    Put32(file, 34, quint32(pixelBytes));
    // The flipped canvas's bits are copied directly after the headers.
    GetBitmapBits(flipped.DibSection, LONG(pixelBytes), file.data() + 54);
    return file;
}
