#pragma once
// GdiplusQuickDraw: holds one GDI+ start-up for its lifetime and draws a picture file, picture
// bytes or a text into a device context in one call, making and releasing every GDI+ object on
// the way. QuickDrawStream and QuickDrawFontFamily are its companions. Its methods record no
// status. Move-only.

#include "graphics/gdiplus_base.h"
#include "platform/gdiplus/stream_hglobal.h"

#include <optional>
#include <string>

// A GBK text as UTF-16 bytes ending in a 0 code unit (the same as GdipAnsiToWide).
std::string AnsiToWide(const std::string& text);

// Picture bytes as a stream (a memory block the stream reads).
class QuickDrawStream {
public:
    QuickDrawStream() = default;
    ~QuickDrawStream();
    QuickDrawStream(QuickDrawStream&& other) noexcept;
    QuickDrawStream& operator=(QuickDrawStream&& other) noexcept;
    QuickDrawStream(const QuickDrawStream&) = delete;
    QuickDrawStream& operator=(const QuickDrawStream&) = delete;

    void Release();
    // Without bytes: an empty stream that grows when written; with bytes: a stream over a copy.
    IStream* CreateFromBytes(const std::optional<std::string>& bytes = std::nullopt);
    IStream* GetStream() const { return Stream; }
    size_t GetSize() const;
    // Exactly the bytes the stream holds.
    std::string GetBytes() const;

    HGLOBAL MemoryHandle = nullptr;
    IStream* Stream = nullptr;

private:
    bool streamFreesBlock_ = false;
};

// A font family made from a name, deleted with the object.
class QuickDrawFontFamily {
public:
    QuickDrawFontFamily() = default;
    ~QuickDrawFontFamily();
    QuickDrawFontFamily(const QuickDrawFontFamily&) = delete;
    QuickDrawFontFamily& operator=(const QuickDrawFontFamily&) = delete;

    void DeleteFontFamily();
    bool CreateFontFamilyFromName(const std::string& name);
    GpFontFamily* GetNativeHandle() const { return FamilyHandle; }
    // Deletes the family held, then keeps the new one.
    void SetNativeHandle(GpFontFamily* handle);

    GpFontFamily* FamilyHandle = nullptr;
};

class GdiplusQuickDraw {
public:
    // Starts GDI+ at once.
    GdiplusQuickDraw();
    // Shuts down the start-up it holds.
    ~GdiplusQuickDraw();
    GdiplusQuickDraw(GdiplusQuickDraw&& other) noexcept;
    GdiplusQuickDraw& operator=(GdiplusQuickDraw&& other) noexcept;
    GdiplusQuickDraw(const GdiplusQuickDraw&) = delete;
    GdiplusQuickDraw& operator=(const GdiplusQuickDraw&) = delete;

    void GdiplusStartup();
    void GdiplusShutdown();
    // The picture file scaled into (x, y, width, height); a left-out size draws nothing.
    bool DrawPictureFile(HDC dc, const std::string& fileName, int x, int y, float width = 0,
                         float height = 0);
    // The picture at (x, y) in its own size; the width and height are accepted and not used.
    bool DrawPictureBytes(HDC dc, const std::string& bytes, int x, int y, float width = 0, float height = 0);
    // A font of the family name; 0 when it cannot be made.
    GpFont* CreateFont(const std::string& familyName, float size, int style, int unit);
    GpSolidFill* CreateSolidFill(COLORREF colour, int alpha);
    // A texture brush of the picture file; 0 when it cannot be made.
    GpTexture* LoadImageFromFile(const std::string& fileName);
    int DeleteBrush(GpBrush* brush);
    int DeleteFont(GpFont* font);
    // ARGB from a window colour (red in the low byte) and an alpha of 0 to 255.
    static ARGB PackColor(COLORREF colour, int alpha);
    // The text at (x, y) without wrapping or clipping; true when it was drawn.
    bool DrawText(HDC dc, const std::string& text, int x, int y, GpBrush* brush, GpFont* font);
    // As DrawText with a brush and font made for the call; returns the drawing's status (0 = Ok).
    int DrawTextEx(HDC dc, const std::string& text, int x, int y, COLORREF colour,
                   const std::string& familyName, int size, int style);

    ULONG_PTR StartupToken = 0;
};
