/*
 * Implements the quick-draw helpers. GdiplusQuickDraw holds at most one GDI+ start-up token, and
 * each of its drawing calls opens a GDI+ surface on the given DC, loads a picture or converts text
 * through WideText, draws, and disposes of what it made before returning. QuickDrawStream owns a
 * global memory block and a stream over it, with a flag that records whether the stream frees the
 * block. QuickDrawFontFamily owns one family handle. Fonts, brushes and textures returned by the
 * Create and Load calls are not tracked, and DeleteBrush and DeleteFont free them.
 */
#include "graphics/quick_draw.h"

#include "platform/gdiplus/objects.h"
#include "platform/text/gbk.h"

#include <cstring>
#include <utility>

std::string AnsiToWide(const std::string& text) {
    return GdipAnsiToWide(text);
}

// ---- QuickDrawStream ----

QuickDrawStream::~QuickDrawStream() {
    Release();
}

QuickDrawStream::QuickDrawStream(QuickDrawStream&& other) noexcept
    : MemoryHandle(std::exchange(other.MemoryHandle, nullptr)), Stream(std::exchange(other.Stream, nullptr)),
      streamFreesBlock_(std::exchange(other.streamFreesBlock_, false)) {}

QuickDrawStream& QuickDrawStream::operator=(QuickDrawStream&& other) noexcept {
    if (this != &other) {
        Release();
        MemoryHandle = std::exchange(other.MemoryHandle, nullptr);
        Stream = std::exchange(other.Stream, nullptr);
        streamFreesBlock_ = std::exchange(other.streamFreesBlock_, false);
    }
    return *this;
}

void QuickDrawStream::Release() {
    // With no block held there is nothing to release, and a stale Stream is not touched.
    if (MemoryHandle == nullptr) {
        return;
    }
    if (Stream != nullptr) {
        Stream->Release();
    }
    // A stream created to free its block has already freed it on release, so freeing it again is
    // skipped.
    if (!streamFreesBlock_) {
        GlobalFree(MemoryHandle);
    }
    MemoryHandle = nullptr;
    Stream = nullptr;
}

IStream* QuickDrawStream::CreateFromBytes(const std::optional<std::string>& bytes) {
    Release();
    // With bytes, the block is fixed and sized to them. Without bytes, a zero-size movable block
    // is made, which the stream can grow as it is written.
    MemoryHandle = GlobalAlloc(bytes ? GMEM_FIXED : GMEM_MOVEABLE, bytes ? bytes->size() : 0);
    if (MemoryHandle == nullptr) {
        return nullptr;
    }
    // Empty bytes skip the copy, because a zero-size block has nothing to fill.
    if (bytes && !bytes->empty()) {
        std::memcpy(GlobalLock(MemoryHandle), bytes->data(), bytes->size());
        GlobalUnlock(MemoryHandle);
    }
    // Only the stream made without bytes frees its own block; for a copy of bytes, Release frees
    // the block.
    streamFreesBlock_ = !bytes;
    if (!CreateStreamOnHGlobal(MemoryHandle, streamFreesBlock_, &Stream)) {
        GlobalFree(MemoryHandle);
        MemoryHandle = nullptr;
        Stream = nullptr;
    }
    return Stream;
}

size_t QuickDrawStream::GetSize() const {
    // GlobalSize gives the allocated size of the block, which can be larger than the bytes the
    // stream wrote.
    return GlobalSize(MemoryHandle);
}

std::string QuickDrawStream::GetBytes() const {
    return platform::StreamBytes(Stream);
}

// ---- QuickDrawFontFamily ----

QuickDrawFontFamily::~QuickDrawFontFamily() {
    DeleteFontFamily();
}

void QuickDrawFontFamily::DeleteFontFamily() {
    if (FamilyHandle != nullptr) {
        GdipDeleteFontFamily(FamilyHandle);
        FamilyHandle = nullptr;
    }
}

bool QuickDrawFontFamily::CreateFontFamilyFromName(const std::string& name) {
    const graphics_detail::WideText wide(name);
    GpFontFamily* made = nullptr;
    // The lookup's status is returned, but the handle is stored either way, so a failed lookup
    // stores whatever GDI+ left in made. SetNativeHandle deletes any family held before.
    const GpStatus status = GdipCreateFontFamilyFromName(wide.data(), nullptr, &made);
    SetNativeHandle(made);
    return status == Ok;
}

void QuickDrawFontFamily::SetNativeHandle(GpFontFamily* handle) {
    // Passing the handle already held keeps it instead of deleting the family and then storing a
    // pointer to it.
    if (FamilyHandle != handle) {
        DeleteFontFamily();
    }
    FamilyHandle = handle;
}

// ---- GdiplusQuickDraw ----

GdiplusQuickDraw::GdiplusQuickDraw() {
    GdiplusStartup();
}

GdiplusQuickDraw::~GdiplusQuickDraw() {
    GdiplusShutdown();
}

GdiplusQuickDraw::GdiplusQuickDraw(GdiplusQuickDraw&& other) noexcept
    : StartupToken(std::exchange(other.StartupToken, 0)) {}

GdiplusQuickDraw& GdiplusQuickDraw::operator=(GdiplusQuickDraw&& other) noexcept {
    if (this != &other) {
        // The start-up held is shut down before other's token is taken, so no token is left
        // without a shutdown.
        GdiplusShutdown();
        StartupToken = std::exchange(other.StartupToken, 0);
    }
    return *this;
}

void GdiplusQuickDraw::GdiplusStartup() {
    if (StartupToken != 0) {
        return; // one start-up per object: a second would never be shut down
    }
    GdiplusStartupInput input;
    // The output pointer is null, which GDI+ accepts only while its background thread is not
    // suppressed. Not suppressing it is the input's default.
    input.GdiplusVersion = 1;
    ::GdiplusStartup(&StartupToken, &input, nullptr);
}

void GdiplusQuickDraw::GdiplusShutdown() {
    // A token of 0 means nothing is held, so a second shutdown, or a shutdown after a move, does
    // nothing.
    if (StartupToken != 0) {
        ::GdiplusShutdown(StartupToken);
        StartupToken = 0;
    }
}

bool GdiplusQuickDraw::DrawPictureFile(HDC dc, const std::string& fileName, int x, int y, float width,
                                       float height) {
    GpGraphics* graphics = nullptr;
    // Each call makes its own surface on the DC and deletes it on every path out.
    if (GdipCreateFromHDC(dc, &graphics) != Ok) {
        return false;
    }
    const graphics_detail::WideText name(fileName);
    GpImage* image = nullptr;
    if (GdipLoadImageFromFile(name.data(), &image) != Ok) {
        GdipDeleteGraphics(graphics);
        return false;
    }
    REAL w = 0;
    REAL h = 0;
    // The dimensions are read only as a check that the image loaded; the drawing uses the caller's
    // size.
    bool ok = GdipGetImageDimension(image, &w, &h) == Ok;
    // A left-out size is 0: nothing visible is drawn, and that is no failure.
    if (ok && width != 0 && height != 0) {
        ok = GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y), width, height) ==
             Ok;
    }
    GdipDisposeImage(image);
    GdipDeleteGraphics(graphics);
    return ok;
}

bool GdiplusQuickDraw::DrawPictureBytes(HDC dc, const std::string& bytes, int x, int y, float, float) {
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok) {
        return false;
    }
    QuickDrawStream stream;
    GpImage* image = nullptr;
    // The stream lives until the function returns, which is after the image is disposed, so the
    // image never outlives the bytes it reads.
    if (GdipLoadImageFromStream(stream.CreateFromBytes(bytes), &image) != Ok) {
        GdipDeleteGraphics(graphics);
        return false;
    }
    REAL w = 0;
    REAL h = 0;
    bool ok = GdipGetImageDimension(image, &w, &h) == Ok;
    if (ok) {
        ok = GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y), w, h) == Ok;
    }
    GdipDisposeImage(image);
    GdipDeleteGraphics(graphics);
    return ok;
}

GpFont* GdiplusQuickDraw::CreateFont(const std::string& familyName, float size, int style, int unit) {
    QuickDrawFontFamily family;
    // The lookup's result is not checked; only GdipCreateFont's status decides whether a font or 0
    // is returned. The family is deleted when this function returns.
    family.CreateFontFamilyFromName(familyName);
    GpFont* font = nullptr;
    if (GdipCreateFont(family.GetNativeHandle(), size, style, unit, &font) != Ok) {
        return nullptr;
    }
    return font;
}

GpSolidFill* GdiplusQuickDraw::CreateSolidFill(COLORREF colour, int alpha) {
    GpSolidFill* brush = nullptr;
    return GdipCreateSolidFill(PackColor(colour, alpha), &brush) == Ok ? brush : nullptr;
}

GpTexture* GdiplusQuickDraw::LoadImageFromFile(const std::string& fileName) {
    const graphics_detail::WideText name(fileName);
    GpImage* image = nullptr;
    if (GdipLoadImageFromFile(name.data(), &image) != Ok) {
        return nullptr;
    }
    GpTexture* texture = nullptr;
    // Tiling repeats the picture across any area filled. The image is disposed as soon as the
    // texture call returns, whatever its status.
    const GpStatus status = GdipCreateTexture(image, WrapModeTile, &texture);
    GdipDisposeImage(image);
    return status == Ok ? texture : nullptr;
}

int GdiplusQuickDraw::DeleteBrush(GpBrush* brush) {
    return GdipDeleteBrush(brush);
}

int GdiplusQuickDraw::DeleteFont(GpFont* font) {
    return GdipDeleteFont(font);
}

ARGB GdiplusQuickDraw::PackColor(COLORREF colour, int alpha) {
    // COLORREF keeps red in the low byte and blue in bits 16 to 23, while ARGB wants blue in the
    // low byte. For example, colour 0x00336699 (red 0x99, green 0x66, blue 0x33) with alpha 128
    // gives 0x80996633. Alpha is masked to 8 bits, so 256 becomes 0.
    const ARGB a = static_cast<ARGB>(alpha & 0xFF);
    const ARGB r = colour & 0xFF;
    const ARGB g = (colour >> 8) & 0xFF;
    const ARGB b = (colour >> 16) & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

namespace {

// GBK text at (x, y) on a surface opened on the DC for this one call.
GpStatus DrawTextOnDC(HDC dc, const std::string& text, int x, int y, GpBrush* brush, GpFont* font) {
    GpGraphics* graphics = nullptr;
    GpStatus status = GdipCreateFromHDC(dc, &graphics);
    if (status != Ok) {
        return status;
    }
    const graphics_detail::WideText wide(text);
    // A layout rectangle of zero size is read by GDI+ as an anchor point rather than a box.
    const GpRectF layout{static_cast<REAL>(x), static_cast<REAL>(y), 0, 0};
    // ClearType grid fitting applies only to this surface, which is made and deleted in each call.
    GdipSetTextRenderingHint(graphics, TextRenderingHintClearTypeGridFit);
    status = GdipDrawString(graphics, wide.data(), wide.length(), font, &layout, nullptr, brush);
    GdipDeleteGraphics(graphics);
    return status;
}

} // namespace

bool GdiplusQuickDraw::DrawText(HDC dc, const std::string& text, int x, int y, GpBrush* brush, GpFont* font) {
    return DrawTextOnDC(dc, text, x, y, brush, font) == Ok;
}

int GdiplusQuickDraw::DrawTextEx(HDC dc, const std::string& text, int x, int y, COLORREF colour,
                                 const std::string& familyName, int size, int style) {
    // The colour is fully opaque, and the size is taken in world units.
    GpSolidFill* brush = CreateSolidFill(colour, 255);
    GpFont* font = CreateFont(familyName, static_cast<float>(size), style, UnitWorld);
    const GpStatus status = DrawTextOnDC(dc, text, x, y, brush, font);
    // Each object is deleted only if it was made, whether or not the draw succeeded.
    if (brush != nullptr) {
        GdipDeleteBrush(brush);
    }
    if (font != nullptr) {
        GdipDeleteFont(font);
    }
    return status;
}
