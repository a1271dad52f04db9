#pragma once
// An off-screen surface of a fixed size: a GDI+ surface on a memory device context that holds a
// 32-bit bottom-up DIB section. All drawing methods of GdiplusGraphics draw on it; the canvas adds
// the GDI side: blits into it from other device contexts, blits from it onto other surfaces, a
// layered window, and the whole canvas as BMP file bytes. Colours of the GDI methods are window
// colours (0x00BBGGRR). The GDI methods record no status.

#include "graphics/graphics_surface.h"

class MemoryCanvas : public GdiplusGraphics {
public:
    MemoryCanvas() = default;
    MemoryCanvas(MemoryCanvas&& other) noexcept;
    MemoryCanvas& operator=(MemoryCanvas&& other) noexcept;
    ~MemoryCanvas() override;

    // Refuses sizes below 1 or above 16384 pixels a side (status 2); releases a canvas it holds.
    bool CreateMemoryCanvas(int width, int height);
    bool DeleteCanvas();
    // Fills the whole canvas with the colour (ARGB, 0 when left out), replacing what was there.
    bool GraphicsClear(std::optional<ARGB> colour = {}) override;

    int BitBltTo(HDC sourceDC, std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                 std::optional<int> x = {}, std::optional<int> y = {}, std::optional<int> width = {},
                 std::optional<int> height = {}, std::optional<DWORD> rop = {});
    int StretchBltTo(HDC sourceDC, std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                     std::optional<int> sourceWidth = {}, std::optional<int> sourceHeight = {},
                     std::optional<int> x = {}, std::optional<int> y = {}, std::optional<int> width = {},
                     std::optional<int> height = {}, std::optional<DWORD> rop = {});
    int AlphaBlendTo(HDC sourceDC, std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                     std::optional<int> sourceWidth = {}, std::optional<int> sourceHeight = {},
                     std::optional<int> alpha = {}, std::optional<int> x = {}, std::optional<int> y = {},
                     std::optional<int> width = {}, std::optional<int> height = {});
    int TransparentBltTo(HDC sourceDC, std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                         std::optional<int> sourceWidth = {}, std::optional<int> sourceHeight = {},
                         std::optional<COLORREF> keyColour = {}, std::optional<int> x = {},
                         std::optional<int> y = {}, std::optional<int> width = {},
                         std::optional<int> height = {});
    int TransparentStretchBltTo(HDC sourceDC, std::optional<int> sourceX = {},
                                std::optional<int> sourceY = {}, std::optional<int> sourceWidth = {},
                                std::optional<int> sourceHeight = {}, std::optional<COLORREF> keyColour = {},
                                HDC destinationDC = nullptr, std::optional<int> x = {},
                                std::optional<int> y = {}, std::optional<int> width = {},
                                std::optional<int> height = {});
    // Copies from the canvas onto another surface through that surface's device context, which is
    // handed back before returning, so the target can be drawn on with GDI+ at once. 1 or 0.
    int AlphaBlendFrom(GdiplusGraphics& target, int x, int y, int width, int height,
                       std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                       std::optional<int> alpha = {});
    int BitBltFrom(GdiplusGraphics& target, int x, int y, int width, int height,
                   std::optional<int> sourceX = {}, std::optional<int> sourceY = {},
                   std::optional<DWORD> rop = {});
    int UpdateLayeredWindow(HWND hwnd, int x, int y, int width, int height, std::optional<int> alpha = {},
                            std::optional<int> sourceX = {}, std::optional<int> sourceY = {});
    HDC GetMemoryDC() const { return MemoryDC; }
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    // The canvas as the bytes of a 32-bit BMP file (54 bytes of headers, then bottom-up rows);
    // empty when there is no canvas.
    std::string GetPixels();
    HBITMAP GetBitmap() const { return DibSection; }

private:
    void TakeCanvas(MemoryCanvas& other) noexcept;

    HDC MemoryDC = nullptr;
    HBITMAP DibSection = nullptr;
    HGDIOBJ PreviousBitmap = nullptr;
    GpGraphics* CanvasGraphics = nullptr;
    int Width = 0;
    int Height = 0;
};
