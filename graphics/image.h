#pragma once
// GdiplusImage and GdiplusBitmap: pictures loaded from picture bytes (BMP, JPEG, GIF, PNG, TIFF,
// ICO) or files, bitmaps made from pixels and GDI objects, their properties, frames, palettes
// and pixels, saving through the encoders, and rotation and effects of bitmaps.
// Each object owns its memory stream; loading into an object that holds a picture releases the
// old one first. Move-only.

#include "graphics/effect.h"
#include "graphics/encoders.h"
#include "graphics/gdiplus_base.h"
#include "graphics/hglobal_stream.h"

#include <optional>
#include <string>
#include <vector>

using SizeF = GpSizeF;

namespace platform {
struct DecodedPicture;
}

// A property of a picture (GDI+ tag, value type, value bytes).
struct ImagePropertyItem {
    int Id = 0;
    int Length = 0;
    int Type = 0;
    std::string Value;
};

class GdiplusImage : public GdiplusBase {
public:
    GdiplusImage() = default;
    ~GdiplusImage() override;
    GdiplusImage(GdiplusImage&& other) noexcept;
    GdiplusImage& operator=(GdiplusImage&& other) noexcept;

    void SetTypedHandle(void* handle) override;
    virtual void SetDerivedHandle(void*) {}

    // Disposes the picture, then releases the stream it was read from; false on an empty image.
    virtual bool DisposeImage();
    bool LoadImageFromFileICM(const std::string& fileName, bool icm = false);
    bool LoadImageFromFileICM2(const std::string& utf16FileName, bool icm = false);
    bool LoadImageFromStreamICM(const std::string& bytes, bool icm = false);
    bool CloneImage(GdiplusImage& target);

    // Saving. A left-out format is the picture's own (written back into the caller's variable);
    // a format no encoder has fails without touching the file or LastGdiplusStatus.
    bool SaveToFile(const std::string& fileName, std::string* format = nullptr,
                    const EncoderParameterList* parameters = nullptr);
    // The file name as UTF-16 bytes; a left-out format is BMP.
    bool SaveToFileDefault(const std::string& utf16FileName, std::string* format = nullptr,
                           const EncoderParameterList* parameters = nullptr);
    // Exactly the encoded bytes; empty bytes when no encoder matched or encoding failed.
    std::string SaveToStream(std::string* format = nullptr, const EncoderParameterList* parameters = nullptr);
    // The same with a format that is always given (a text such as kImageFormatPng).
    std::string SaveToStream(const std::string& format, const EncoderParameterList* parameters = nullptr) {
        std::string chosen = format;
        return SaveToStream(&chosen, parameters);
    }
    bool SaveAdd(const EncoderParameterList& parameters);
    bool SaveAddImage(const GdiplusImage& image, const EncoderParameterList& parameters);
    bool GetEncoderParameterList(const std::string& format, EncoderParameterList& parameters);

    std::string GetImageRawFormat();
    RectF GetImageBounds(int& unit);
    SizeF GetImageDimension();
    int GetImageType();
    int GetImageWidth();
    int GetImageHeight();
    float GetImageHorizontalResolution();
    float GetImageVerticalResolution();
    int GetImageFlags();
    int GetImagePixelFormat();
    bool GetImageThumbnail(int width, int height, GdiplusImage& target);
    int ImageGetFrameCount(const std::string& dimension);
    bool ImageGetFrameDimensionsList(std::vector<std::string>& dimensions);
    bool ImageSelectActiveFrame(const std::string& dimension, int index);
    // Frame delays in hundredths of a second (property 0x5100); false without the property.
    bool GetFrameDelays(std::vector<int>& delays);
    bool GetPropertyItem(int id, ImagePropertyItem& item);
    bool SetPropertyItem(const ImagePropertyItem& item);
    bool RemovePropertyItem(int id);
    int GetPropertyIdList(std::vector<int>& ids);
    bool ImageRotateFlip(int type);
    // The palette record (its first entry) and, when asked, every entry.
    bool GetImagePalette(ColorPalette& palette, std::vector<ARGB>* entries = nullptr);
    // Sets `entries` when given, else the record's one entry (Count 0 or 1).
    bool SetImagePalette(const ColorPalette& palette, const std::vector<ARGB>* entries = nullptr);

    HGlobalStream ImageStream;

    // Names the picture's present pixels: it changes whenever they are written to or another
    // picture takes the object's place, and is never reused in the process; 0 for an empty image.
    // A cache made from the pixels holds while the key stays the same.
    std::int64_t PixelsKey() const;

protected:
    GpImage* ImageHandle() const { return static_cast<GpImage*>(TypedHandle); }
    bool SaveWith(const char16_t* fileName, const std::string& format,
                  const EncoderParameterList* parameters);
};

class GdiplusBitmap : public GdiplusImage {
public:
    GdiplusBitmap() = default;
    ~GdiplusBitmap() override;
    GdiplusBitmap(GdiplusBitmap&& other) noexcept;
    GdiplusBitmap& operator=(GdiplusBitmap&& other) noexcept;

    void SetDerivedHandle(void* handle) override { DerivedHandle = handle; }

    // Disposes the bitmap, then releases its stream; false on an empty bitmap.
    bool DisposeImage() override;
    bool CreateBitmapFromFileICM(const std::string& fileName, bool icm = false);
    bool CreateBitmapFromFileICM2(const std::string& utf16FileName, bool icm = false);
    bool CreateBitmapFromStreamICM(const std::string& bytes, bool icm = false);
    // A bitmap of a picture decoded already (platform::Decode), its frames moved in: no stream
    // and no copy of the file's bytes is kept. False for a picture of no frame.
    bool CreateBitmapFromDecoded(platform::DecodedPicture&& picture);
    bool CreateBitmapFromScan0(int width, int height, int stride, int pixelFormat, BYTE* scan0);
    // 32-bit ARGB (0x26200A) when the format is left out.
    bool CreateBitmapFromScan02(int width, int height, std::optional<int> pixelFormat = std::nullopt);
    bool CreateBitmapFromGraphics(int width, int height, const GdiplusBase& graphics);
    bool CreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits);
    bool CreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    bool CreateBitmapFromHICON(HICON icon);
    bool CreateBitmapFromResource(HINSTANCE instance, const char16_t* name);
    // A new GDI bitmap the caller owns (0 on failure); transparent parts show the background.
    HBITMAP CreateHBITMAPFromBitmap(ARGB background);
    HICON CreateHICONFromBitmap();
    bool CloneBitmapArea(const RectF& area, int pixelFormat, GdiplusBitmap& target);
    bool CloneBitmapAreaI(const Rect& area, int pixelFormat, GdiplusBitmap& target);
    bool BitmapLockBits(const Rect& area, int flags, int pixelFormat, BitmapData& data);
    bool BitmapUnlockBits(BitmapData& data);
    ARGB BitmapGetPixel(int x, int y);
    bool BitmapSetPixel(int x, int y, ARGB colour);
    bool BitmapSetResolution(float dpiX, float dpiY);
    // Applies the effect to the whole bitmap, or to `region` (left, top, right, bottom); an empty
    // region means the whole bitmap.
    bool BitmapApplyEffect(GdiplusEffect& effect, const RECT* region = nullptr);
    // Draws the bitmap turned by `angle` degrees about its centre into a new bitmap for the
    // target, of the given size or the size RotatedCorners gives.
    bool RotateBitmap(float angle, GdiplusBitmap& target, std::optional<ARGB> background = std::nullopt,
                      std::optional<int> interpolation = std::nullopt,
                      std::optional<SizeF> size = std::nullopt);
    // The box of a width x height rectangle turned by a whole number of degrees (measured between
    // the centres of the corner pixels: at 0 degrees width - 1 by height - 1).
    static void RotatedCorners(float width, float height, int angle, float& widthOut, float& heightOut);

    HGlobalStream BitmapStream;

protected:
    GpBitmap* BitmapHandle() const { return static_cast<GpBitmap*>(DerivedHandle); }
};
