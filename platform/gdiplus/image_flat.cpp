// Images and bitmaps: loading, properties, frames, palettes, pixels and conversions.
#include "platform/gdiplus/flat_image.h"

#include "platform/files/named_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/image_internal.h"
#include "platform/gdiplus/stream_hglobal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>

using platform::gdiplus::Find;
using platform::gdiplus::Register;
using platform::gdiplus::Unregister;

// The icon behind an HICON; the handle itself is a number given out once per run (see
// handle_registry.h), never the icon's address.
struct IconPixels {
    // Straight or premultiplied as given; GdipCreateHICONFromBitmap stores it as ARGB32.
    QImage image;
};

namespace {
// 65536, the largest width or height accepted anywhere in this file.
constexpr int kMaxSide = 1 << 16;
// 2^28 pixels in all; 65536 x 4096 fits, 65536 x 4097 does not.
constexpr int64_t kMaxPixels = int64_t{1} << 28;
} // namespace

namespace platform::gdiplus {
namespace {

// Owns the pixels of every HICON given out, keyed by handle value; built on first use, and an
// entry lives until DestroyIcon erases it.
std::map<const void*, std::unique_ptr<IconPixels>>& LiveIcons() {
    static std::map<const void*, std::unique_ptr<IconPixels>> icons;
    return icons;
}

HICON AddIcon(QImage image) {
    // Above the canonical user addresses, apart from the other tables' handles.
    static std::uintptr_t issued = 0;
    // The counter is shifted past the low 4 bits: the first icon gets 0x7A5C000000000010, the
    // second 0x7A5C000000000020.
    const auto handle = reinterpret_cast<HICON>((std::uintptr_t(0x7A5C) << 48) + (++issued << 4));
    LiveIcons().emplace(handle, std::make_unique<IconPixels>(IconPixels{std::move(image)}));
    return handle;
}

// The palette entry closest to the colour (the colour itself when there is no palette).
ARGB NearestPaletteColour(const QList<QRgb>& palette, ARGB colour) {
    // Squared distance over all four channels, alpha included; a tie keeps the earlier entry
    // because the test is strict. An empty palette leaves bestDistance at -1, so the colour comes
    // back unchanged.
    ARGB best = colour;
    long bestDistance = -1;
    for (QRgb entry : palette) {
        long distance = 0;
        // Shifts 0, 8, 16 and 24 take blue, green, red and alpha from the ARGB value.
        for (int shift = 0; shift < 32; shift += 8) {
            const long d = long((entry >> shift) & 0xFF) - long((colour >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

// Either the straight or the premultiplied alpha bit counts.
bool FormatHasAlpha(int pixelFormat) {
    return (pixelFormat & PixelFormatAlpha) != 0 || (pixelFormat & PixelFormatPAlpha) != 0;
}

// Any format not listed, including in-memory bitmaps, reports the memory-BMP GUID.
GUID RawFormatGuid(int rawFormat) {
    switch (static_cast<platform::PictureFormat>(rawFormat)) {
    case platform::PictureFormat::Bmp:
        return ImageFormatBMP;
    case platform::PictureFormat::Jpeg:
        return ImageFormatJPEG;
    case platform::PictureFormat::Gif:
        return ImageFormatGIF;
    case platform::PictureFormat::Png:
        return ImageFormatPNG;
    case platform::PictureFormat::Tiff:
        return ImageFormatTIFF;
    case platform::PictureFormat::Icon:
        return ImageFormatIcon;
    default:
        return ImageFormatMemoryBMP;
    }
}

// Sets status on both paths; a null result means status holds the error.
std::unique_ptr<GpBitmap> BitmapFromBytes(std::string_view bytes, GpStatus& status) {
    platform::DecodedPicture picture;
    if (!platform::DecodePicture(bytes, picture)) {
        // GDI+ answers a broken or unrecognised file with OutOfMemory, and empty input with
        // InvalidParameter.
        status = bytes.empty() ? InvalidParameter : OutOfMemory;
        return nullptr;
    }
    status = Ok;
    return BitmapFromDecoded(std::move(picture));
}

// Callers must supply at least one frame: both branches read frames.front().
std::unique_ptr<GpBitmap> BitmapFromDecoded(platform::DecodedPicture&& picture) {
    auto bitmap = std::make_unique<GpBitmap>();
    if (picture.framesOnDemand) {
        // The first frame shares the screen it was composed on, which goes on to the next.
        bitmap->image = std::move(picture.frames.front());
        bitmap->framesOnDemand.emplace(std::move(*picture.framesOnDemand));
        // One empty QImage per frame; StoreActive and GdipImageSelectActiveFrame treat a null slot
        // as not yet composed.
        bitmap->frames.resize(bitmap->framesOnDemand->Count());
        // Records which pixels were composed, so StoreActive can see whether the caller changed
        // the active frame.
        bitmap->composedKey = bitmap->image.cacheKey();
    } else {
        bitmap->frames = std::move(picture.frames);
        // Kept premultiplied, as the painter draws such pixels scaled and faded without a pass of
        // its own over every row; each frame is converted where it lies, so no second copy is
        // made. The pixel functions give callers the straight colours back.
        for (QImage& frame : bitmap->frames) {
            // Only straight ARGB32 frames are converted; RGB32 and other decoded formats are kept
            // as they are.
            if (frame.format() == QImage::Format_ARGB32) {
                frame.convertTo(QImage::Format_ARGB32_Premultiplied);
            }
        }
        // Shares the first frame's pixels (Qt implicit sharing) until one of them is written.
        bitmap->image = bitmap->frames.front();
    }
    bitmap->frameDelays = std::move(picture.delays);
    bitmap->loopCount = picture.loopCount;
    bitmap->framesArePages = picture.pages;
    bitmap->pixelFormat = picture.pixelFormat;
    bitmap->rawFormat = static_cast<int>(picture.format);
    bitmap->dpiX = picture.dpiX;
    bitmap->dpiY = picture.dpiY;
    bitmap->dpiDeclared = picture.dpiDeclared;
    bitmap->palette = picture.palette;
    bitmap->fromPictureFile = true;
    // Only an animation carries its delays and loop count as properties.
    if (picture.format == platform::PictureFormat::Gif && bitmap->frames.size() > 1) {
        GpImage::Property delays;
        delays.id = PropertyTagFrameDelay;
        delays.type = PropertyTagTypeLong;
        // Each delay becomes 4 little-endian bytes: 10 is stored as 0A 00 00 00.
        for (int d : bitmap->frameDelays) {
            const auto v = static_cast<uint32_t>(d);
            const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
            delays.value.append(b, 4);
        }
        bitmap->properties.push_back(delays);
        GpImage::Property loop;
        loop.id = PropertyTagLoopCount;
        loop.type = PropertyTagTypeShort;
        // A negative loop count is stored as 0.
        const auto count = static_cast<uint16_t>(std::max(bitmap->loopCount, 0));
        loop.value = std::string{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
        bitmap->properties.push_back(loop);
    }
    return bitmap;
}

// A straight ARGB32 copy of the active frame, undoing premultiplication where present.
QImage ActivePixels(const GpImage& image) {
    return image.image.convertToFormat(QImage::Format_ARGB32);
}

// Points into the map entry, so the pointer is valid only until DestroyIcon removes it.
const QImage* IconImage(HICON icon) {
    const auto it = LiveIcons().find(icon);
    return it != LiveIcons().end() ? &it->second->image : nullptr;
}

// Fails for null and for a handle that is not, or is no longer, in the table.
bool DestroyIcon(HICON icon) {
    return icon != nullptr && LiveIcons().erase(icon) != 0;
}

} // namespace platform::gdiplus

using platform::gdiplus::BitmapFromBytes;

namespace {

// Counts code units up to the terminating zero; null yields an empty name.
QString FileName(const char16_t* name) {
    if (name == nullptr) {
        return {};
    }
    int n = 0;
    while (name[n] != 0) {
        ++n;
    }
    return QString::fromUtf16(name, n);
}

// Clears *out before checks on the stream, so every failure after a null check leaves the caller
// with null.
template <class T> GpStatus LoadStream(IStream* stream, T** out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    *out = nullptr;
    if (!platform::IsLiveStream(stream)) {
        return InvalidParameter;
    }
    // Read from the stream's position to its end, as GDI+ does; the bytes are decoded where the
    // stream holds them.
    const std::string_view bytes = platform::StreamRemainder(stream);
    // Moves the stream past everything taken, before decoding, so the position advances even when
    // decoding fails.
    stream->Seek(static_cast<int64_t>(bytes.size()), IStream::SeekCur, nullptr);
    GpStatus status = Ok;
    auto bitmap = BitmapFromBytes(bytes, status);
    if (!bitmap) {
        return status;
    }
    *out = Register(std::move(bitmap));
    return Ok;
}

// Order of failures: missing pointers give InvalidParameter, a file that cannot be opened or read
// gives FileNotFound, an oversized one gives OutOfMemory.
template <class T> GpStatus LoadFile(const char16_t* filename, T** out) {
    if (out == nullptr || filename == nullptr) {
        return InvalidParameter;
    }
    *out = nullptr;
    const platform::NamedFile file(FileName(filename));
    if (!file.IsOpen()) {
        return FileNotFound;
    }
    // Larger than any picture the decoder takes: not read at all.
    if (file.Size() > platform::kPictureFileMaxBytes) {
        return OutOfMemory;
    }
    // Reads the whole file in one call from offset 0.
    const platform::NamedFileRead read = file.Read(0, file.Size());
    if (!read.Ok()) {
        return FileNotFound;
    }
    GpStatus status = Ok;
    auto bitmap = BitmapFromBytes(*read.Bytes, status);
    if (!bitmap) {
        return status;
    }
    *out = Register(std::move(bitmap));
    return Ok;
}

// The product is computed in 64 bits, so 65536 x 65536 is rejected instead of overflowing.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<int64_t>(width) * height <= kMaxPixels;
}

// A pixel of a caller's row in one of the formats we read.
QRgb ReadPixel(const BYTE* row, int x, int format, const QList<QRgb>& palette) {
    // row is the start of a caller's scanline; bytes are in blue, green, red order, as in GDI+.
    switch (format) {
    case PixelFormat24bppRGB: {
        const BYTE* p = row + 3 * x;
        return qRgb(p[2], p[1], p[0]);
    }
    case PixelFormat32bppRGB: {
        const BYTE* p = row + 4 * x;
        // The fourth byte is ignored, so the pixel comes out opaque.
        return qRgb(p[2], p[1], p[0]);
    }
    case PixelFormat32bppARGB: {
        const BYTE* p = row + 4 * x;
        return qRgba(p[2], p[1], p[0], p[3]);
    }
    case PixelFormat32bppPARGB: {
        const BYTE* p = row + 4 * x;
        return qUnpremultiply(qRgba(p[2], p[1], p[0], p[3]));
    }
    case PixelFormat16bppRGB555: {
        // 16-bit pixels are little-endian.
        const unsigned v = static_cast<unsigned>(row[2 * x] | (row[2 * x + 1] << 8));
        // 5-bit channels are stretched to 8 bits: 31 gives 255, 16 gives 16 * 255 / 31 = 131.
        return qRgb(static_cast<int>(((v >> 10) & 31) * 255 / 31),
                    static_cast<int>(((v >> 5) & 31) * 255 / 31), static_cast<int>((v & 31) * 255 / 31));
    }
    case PixelFormat16bppRGB565: {
        const unsigned v = static_cast<unsigned>(row[2 * x] | (row[2 * x + 1] << 8));
        // Green has 6 bits here and is scaled by 63.
        return qRgb(static_cast<int>(((v >> 11) & 31) * 255 / 31),
                    static_cast<int>(((v >> 5) & 63) * 255 / 63), static_cast<int>((v & 31) * 255 / 31));
    }
    case PixelFormat8bppIndexed: {
        const int i = row[x];
        // An index past the palette's end reads as opaque black.
        return i < palette.size() ? palette[i] : qRgb(0, 0, 0);
    }
    default:
        // Formats outside Readable read as transparent black.
        return 0;
    }
}

// Writes straight colour c into the format's byte layout; only formats accepted by Lockable reach
// it.
void WritePixel(BYTE* row, int x, int format, QRgb c) {
    switch (format) {
    case PixelFormat24bppRGB: {
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(qBlue(c));
        p[1] = static_cast<BYTE>(qGreen(c));
        p[2] = static_cast<BYTE>(qRed(c));
        break;
    }
    case PixelFormat32bppPARGB: {
        // PARGB buffers hold premultiplied bytes, so the colour is premultiplied first.
        const QRgb q = qPremultiply(c);
        BYTE* p = row + 4 * x;
        p[0] = static_cast<BYTE>(qBlue(q));
        p[1] = static_cast<BYTE>(qGreen(q));
        p[2] = static_cast<BYTE>(qRed(q));
        p[3] = static_cast<BYTE>(qAlpha(q));
        break;
    }
    default: { // 32bppRGB, 32bppARGB
        BYTE* p = row + 4 * x;
        p[0] = static_cast<BYTE>(qBlue(c));
        p[1] = static_cast<BYTE>(qGreen(c));
        p[2] = static_cast<BYTE>(qRed(c));
        // 32bppRGB always gets 255 in the fourth byte.
        p[3] = static_cast<BYTE>(format == PixelFormat32bppRGB ? 255 : qAlpha(c));
        break;
    }
    }
}

// The formats ReadPixel decodes, used to vet caller-supplied scanlines.
bool Readable(int format) {
    return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
           format == PixelFormat32bppPARGB || format == PixelFormat16bppRGB555 ||
           format == PixelFormat16bppRGB565 || format == PixelFormat8bppIndexed;
}

// The formats WritePixel encodes, so only these can be locked.
bool Lockable(int format) {
    return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
           format == PixelFormat32bppPARGB;
}

// 256 entries from black to white, so index i reads as grey level i.
QList<QRgb> GrayPalette() {
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(qRgb(i, i, i));
    }
    return palette;
}

// A new in-memory bitmap, transparent black (opaque black for formats without alpha).
std::unique_ptr<GpBitmap> BlankBitmap(int width, int height, int format) {
    // Pixels are always kept as ARGB32; pixelFormat only records what the caller asked for.
    auto bitmap = std::make_unique<GpBitmap>();
    bitmap->image = QImage(width, height, QImage::Format_ARGB32);
    // A null image means Qt could not allocate the pixels.
    if (bitmap->image.isNull()) {
        return nullptr;
    }
    bitmap->image.fill(platform::gdiplus::FormatHasAlpha(format) ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0));
    // frames[0] shares the image's pixels until one side is written.
    bitmap->frames.push_back(bitmap->image);
    bitmap->pixelFormat = format;
    if ((format & PixelFormatIndexed) != 0) {
        // Indexed bitmaps start with the grey ramp, which ReadPixel uses for 8bppIndexed data.
        bitmap->palette = GrayPalette();
    }
    return bitmap;
}

// The image's active frame is `image`; keep the frame list in step before switching or copying.
// A frame composed on demand is kept only once it was changed (it can be composed again).
void StoreActive(GpImage& image) {
    // A composed frame the caller did not alter keeps its null slot and is composed again when it
    // is next selected.
    if (image.framesOnDemand && image.image.cacheKey() == image.composedKey) {
        return;
    }
    // Out-of-range indices are ignored instead of growing the list.
    if (image.activeFrame < image.frames.size()) {
        image.frames[image.activeFrame] = image.image;
    }
}

// Looks the handle up as type T; a null result covers both unknown handles and handles of another
// type.
template <class T> T* Image(const void* handle) {
    return Find<T>(handle);
}

} // namespace

// The bitmap from LoadStream is handed back as a GpImage; a null image pointer gives
// InvalidParameter whatever the load returned.
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    GpBitmap* bitmap = nullptr;
    const GpStatus status = LoadStream(stream, &bitmap);
    if (image != nullptr) {
        *image = bitmap;
    }
    return image == nullptr ? InvalidParameter : status;
}

// Colour management is not applied; this behaves exactly like the plain call.
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
    return GdipLoadImageFromStream(stream, image);
}

GpStatus GdipLoadImageFromFile(const char16_t* filename, GpImage** image) {
    GpBitmap* bitmap = nullptr;
    const GpStatus status = LoadFile(filename, &bitmap);
    if (image != nullptr) {
        *image = bitmap;
    }
    return image == nullptr ? InvalidParameter : status;
}

GpStatus GdipLoadImageFromFileICM(const char16_t* filename, GpImage** image) {
    return GdipLoadImageFromFile(filename, image);
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    return LoadStream(stream, bitmap);
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
    return LoadStream(stream, bitmap);
}

// Rejects an empty or null first frame, since BitmapFromDecoded builds the bitmap from
// frames.front().
GpStatus GdipCreateBitmapFromDecoded(platform::DecodedPicture&& picture, GpBitmap** bitmap) {
    if (bitmap == nullptr) {
        return InvalidParameter;
    }
    *bitmap = nullptr;
    if (picture.frames.empty() || picture.frames.front().isNull()) {
        return InvalidParameter;
    }
    *bitmap = Register(platform::gdiplus::BitmapFromDecoded(std::move(picture)));
    return Ok;
}

GpStatus GdipCreateBitmapFromFile(const char16_t* filename, GpBitmap** bitmap) {
    return LoadFile(filename, bitmap);
}

GpStatus GdipCreateBitmapFromFileICM(const char16_t* filename, GpBitmap** bitmap) {
    return LoadFile(filename, bitmap);
}

GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
    if (bitmap == nullptr) {
        return InvalidParameter;
    }
    *bitmap = nullptr;
    // Size and format are checked before the scanline data, so these failures do not depend on
    // scan0.
    if (!ValidSize(width, height) || !platform::IsKnownPixelFormat(format)) {
        return InvalidParameter;
    }
    if (scan0 != nullptr) {
        const int bits = platform::PixelFormatBits(format);
        if (!Readable(format) || stride == 0 ||
            std::abs(static_cast<int64_t>(stride)) * 8 < int64_t{width} * bits) {
            return InvalidParameter;
        }
    }
    // Without scan0 the bitmap stays blank and stride is never read.
    auto made = BlankBitmap(width, height, format);
    if (!made) {
        return OutOfMemory;
    }
    if (scan0 != nullptr) {
        for (int y = 0; y < height; ++y) {
            // Multiplied as ptrdiff_t, so a negative stride steps backwards through memory without
            // int overflow.
            const BYTE* row = scan0 + static_cast<std::ptrdiff_t>(stride) * y;
            QRgb* out = reinterpret_cast<QRgb*>(made->image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // For 8bppIndexed the palette here is the grey ramp that BlankBitmap assigned.
                out[x] = ReadPixel(row, x, format, made->palette);
            }
        }
        // Writing through scanLine detached the image from frames[0], which would otherwise still
        // hold the blank pixels.
        made->frames[0] = made->image;
    }
    *bitmap = Register(std::move(made));
    return Ok;
}

// A blank 32bppPARGB bitmap that takes only its resolution from the graphics object.
GpStatus GdipCreateBitmapFromGraphics(int width, int height, GpGraphics* target, GpBitmap** bitmap) {
    GpGraphics* graphics = Find<GpGraphics>(target);
    if (graphics == nullptr || bitmap == nullptr) {
        return InvalidParameter;
    }
    const GpStatus status =
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
    if (status == Ok) {
        // This is the bitmap just registered, so the lookup finds it.
        GpBitmap* made = Find<GpBitmap>(*bitmap);
        made->dpiX = graphics->dpiX;
        made->dpiY = graphics->dpiY;
    }
    return status;
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, void* gdiBitmapData, GpBitmap** bitmap) {
    if (gdiBitmapInfo == nullptr || gdiBitmapData == nullptr || bitmap == nullptr) {
        return InvalidParameter;
    }
    const BITMAPINFOHEADER& h = gdiBitmapInfo->bmiHeader;
    const int width = h.biWidth;
    // A negative height marks top-down rows; its magnitude is the row count.
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Only uncompressed 24- and 32-bit DIBs are taken.
    if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32) ||
        !ValidSize(width, height)) {
        return InvalidParameter;
    }
    const int format = h.biBitCount == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
    // DIB rows are padded to 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16.
    const int stride = ((width * h.biBitCount + 31) / 32) * 4;
    auto* bytes = static_cast<BYTE*>(gdiBitmapData);
    // Bottom-up rows: start at the last row and step backwards.
    if (h.biHeight > 0) {
        // Starts at the last stored row, which is the top of the picture, and walks back with a
        // negative stride.
        return GdipCreateBitmapFromScan0(width, height, -stride, format,
                                         bytes + static_cast<std::ptrdiff_t>(stride) * (height - 1), bitmap);
    }
    return GdipCreateBitmapFromScan0(width, height, stride, format, bytes, bitmap);
}

// The palette argument is ignored.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
    if (bitmap == nullptr) {
        return InvalidParameter;
    }
    *bitmap = nullptr;
    const QImage* pixels = platform::gdi::BitmapImage(hbm);
    if (pixels == nullptr || pixels->isNull()) {
        return InvalidParameter;
    }
    auto made = std::make_unique<GpBitmap>();
    // A GDI bitmap's fourth byte is not alpha: the picture is opaque (32bppRGB).
    made->image = pixels->convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    made->frames.push_back(made->image);
    made->pixelFormat = PixelFormat32bppRGB;
    *bitmap = Register(std::move(made));
    return Ok;
}

GpStatus GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap) {
    if (bitmap == nullptr) {
        return InvalidParameter;
    }
    *bitmap = nullptr;
    const QImage* pixels = platform::gdiplus::IconImage(hicon);
    if (pixels == nullptr) {
        return InvalidParameter;
    }
    auto made = std::make_unique<GpBitmap>();
    made->image = pixels->convertToFormat(QImage::Format_ARGB32);
    made->frames.push_back(made->image);
    made->pixelFormat = PixelFormat32bppARGB;
    *bitmap = Register(std::move(made));
    return Ok;
}

GpStatus GdipCreateBitmapFromResource(HINSTANCE, const char16_t*, GpBitmap** bitmap) {
    if (bitmap != nullptr) {
        *bitmap = nullptr;
    }
    return NotImplemented;
}

// Leaves *hbmReturn untouched when the arguments are rejected.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    if (source == nullptr || hbmReturn == nullptr) {
        return InvalidParameter;
    }
    // Transparent parts show the background colour, as GDI+ composes them.
    QImage composed(source->image.size(), QImage::Format_ARGB32_Premultiplied);
    // The background's alpha is forced to 255, so the result is opaque wherever the source is
    // transparent.
    composed.fill(QColor::fromRgba(background | 0xFF000000u));
    {
        QPainter painter(&composed);
        // The source is blended over the background with the painter's default source-over mode.
        painter.drawImage(0, 0, source->image);
    }
    *hbmReturn = platform::gdi::CreateBitmapFromImage(composed);
    return *hbmReturn != nullptr ? Ok : OutOfMemory;
}

// The icon's handle comes from AddIcon and stays valid until DestroyIcon.
GpStatus GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    if (source == nullptr || hbmReturn == nullptr) {
        return InvalidParameter;
    }
    *hbmReturn = platform::gdiplus::AddIcon(source->image.convertToFormat(QImage::Format_ARGB32));
    return Ok;
}

GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || cloneImage == nullptr) {
        return InvalidParameter;
    }
    // Saves the active frame first, so edits made to it are part of the copied frame list.
    StoreActive(*source);
    auto copy = std::make_unique<GpBitmap>();
    // Copies every GpImage field, frames and properties included, into a fresh bitmap.
    static_cast<GpImage&>(*copy) = *source;
    // A clone of a locked image starts unlocked and holds no lock buffer.
    copy->locked = false;
    copy->lockBuffer.clear();
    *cloneImage = Register(std::move(copy));
    return Ok;
}

namespace {
// The area when it is not empty and lies wholly inside the image; computed in 64 bits, so that
// outside numbers never overflow the rectangle's own arithmetic.
std::optional<QRect> AreaInside(const QImage& image, int64_t x, int64_t y, int64_t width, int64_t height) {
    // 64-bit sums keep a case such as x = 65000, width = 1000 on a 65536-wide image from wrapping:
    // 66000 > 65536, so it is rejected.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > image.width() ||
        y + height > image.height()) {
        return std::nullopt;
    }
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
}

// Copies only the active frame's area; frames, delays and properties are not carried over.
GpStatus CloneArea(int64_t x, int64_t y, int64_t width, int64_t height, PixelFormat format,
                   GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
    GpBitmap* source = Image<GpBitmap>(srcBitmap);
    if (source == nullptr || dstBitmap == nullptr) {
        return InvalidParameter;
    }
    *dstBitmap = nullptr;
    const std::optional<QRect> inside = AreaInside(source->image, x, y, width, height);
    if (!inside) {
        return InvalidParameter;
    }
    const QRect area = *inside;
    // PixelFormatDontCare keeps the source's own format.
    if (format == PixelFormatDontCare) {
        format = source->pixelFormat;
    }
    if (!platform::IsKnownPixelFormat(format)) {
        return InvalidParameter;
    }
    auto copy = std::make_unique<GpBitmap>();
    // The area is taken as straight ARGB32, undoing premultiplication.
    copy->image = source->image.copy(area).convertToFormat(QImage::Format_ARGB32);
    if (!platform::gdiplus::FormatHasAlpha(format)) {
        // Round-tripping through RGB32 makes the copy opaque for formats without alpha.
        copy->image =
            copy->image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    }
    copy->frames.push_back(copy->image);
    copy->pixelFormat = format;
    copy->dpiX = source->dpiX;
    copy->dpiY = source->dpiY;
    copy->palette = source->palette;
    *dstBitmap = Register(std::move(copy));
    return Ok;
}
} // namespace

GpStatus GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format, GpBitmap* srcBitmap,
                             GpBitmap** dstBitmap) {
    // Range checks come before the casts, since converting a non-finite or out-of-range float to
    // int is undefined behaviour.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        std::abs(x) > kMaxSide || std::abs(y) > kMaxSide || std::abs(width) > kMaxSide ||
        std::abs(height) > kMaxSide) {
        return InvalidParameter;
    }
    // Casts truncate toward zero: x = 1.9 becomes 1 and -0.5 becomes 0.
    return CloneArea(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                     static_cast<int>(height), format, srcBitmap, dstBitmap);
}

GpStatus GdipCloneBitmapAreaI(int x, int y, int width, int height, PixelFormat format, GpBitmap* srcBitmap,
                              GpBitmap** dstBitmap) {
    // Widened to 64 bits when passed, so AreaInside's sums cannot overflow.
    return CloneArea(x, y, width, height, format, srcBitmap, dstBitmap);
}

GpStatus GdipDisposeImage(GpImage* image) {
    // Fails for a handle the registry does not hold as an image.
    return Unregister<GpImage>(image) ? Ok : InvalidParameter;
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || format == nullptr) {
        return InvalidParameter;
    }
    *format = platform::gdiplus::RawFormatGuid(source->rawFormat);
    return Ok;
}

// Always the full active frame at the origin, in pixels.
GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || srcRect == nullptr || srcUnit == nullptr) {
        return InvalidParameter;
    }
    *srcRect =
        GpRectF{0, 0, static_cast<REAL>(source->image.width()), static_cast<REAL>(source->image.height())};
    *srcUnit = UnitPixel;
    return Ok;
}

GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || width == nullptr || height == nullptr) {
        return InvalidParameter;
    }
    *width = static_cast<REAL>(source->image.width());
    *height = static_cast<REAL>(source->image.height());
    return Ok;
}

GpStatus GdipGetImageType(GpImage* image, GpImageType* type) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || type == nullptr) {
        return InvalidParameter;
    }
    *type = dynamic_cast<GpMetafile*>(source) != nullptr ? ImageTypeMetafile : ImageTypeBitmap;
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || width == nullptr) {
        return InvalidParameter;
    }
    *width = static_cast<UINT>(source->image.width());
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || height == nullptr) {
        return InvalidParameter;
    }
    *height = static_cast<UINT>(source->image.height());
    return Ok;
}

GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || resolution == nullptr) {
        return InvalidParameter;
    }
    *resolution = static_cast<REAL>(source->dpiX);
    return Ok;
}

GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || resolution == nullptr) {
        return InvalidParameter;
    }
    *resolution = static_cast<REAL>(source->dpiY);
    return Ok;
}

GpStatus GdipGetImageFlags(GpImage* image, UINT* flags) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || flags == nullptr) {
        return InvalidParameter;
    }
    // Memory bitmaps report only the alpha flag when their format has one.
    UINT f = 0;
    if (platform::gdiplus::FormatHasAlpha(source->pixelFormat)) {
        f |= ImageFlagsHasAlpha;
    }
    // A bitmap made in memory has no colour space or resolution of its own; a decoded one has
    // the file's, and real DPI only where the file states it.
    if (source->fromPictureFile) {
        // Decoded images also count as read-only, with RGB colour and real pixel size.
        f |= ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly;
        if (source->dpiDeclared) {
            f |= ImageFlagsHasRealDPI;
        }
    }
    *flags = f;
    return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || format == nullptr) {
        return InvalidParameter;
    }
    *format = source->pixelFormat;
    return Ok;
}

GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                               GetThumbnailImageAbort, void*) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || thumbImage == nullptr) {
        return InvalidParameter;
    }
    // 0 x 0 asks for the default size; a single zero side is rejected below.
    if (thumbWidth == 0 && thumbHeight == 0) {
        thumbWidth = 120; // GDI+'s default thumbnail size
        thumbHeight = 120;
    }
    if (thumbWidth == 0 || thumbHeight == 0 || thumbWidth > kMaxSide || thumbHeight > kMaxSide) {
        return InvalidParameter;
    }
    auto thumb = std::make_unique<GpBitmap>();
    // Stretched to exactly the requested size, ignoring the aspect ratio; the abort callback and
    // its data are never called.
    thumb->image = source->image
                       .scaled(static_cast<int>(thumbWidth), static_cast<int>(thumbHeight),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    thumb->frames.push_back(thumb->image);
    // Labelled PARGB although the stored pixels are straight ARGB32.
    thumb->pixelFormat = PixelFormat32bppPARGB;
    *thumbImage = Register(std::move(thumb));
    return Ok;
}

GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || count == nullptr) {
        return InvalidParameter;
    }
    *count = 1;
    return Ok;
}

namespace {
// The page flag wins; otherwise GIF counts frames in time and every other format in pages.
GUID DimensionOf(const GpImage& image) {
    if (image.framesArePages) {
        return FrameDimensionPage;
    }
    return image.rawFormat == static_cast<int>(platform::PictureFormat::Gif) ? FrameDimensionTime
                                                                             : FrameDimensionPage;
}
} // namespace

GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
    GpImage* source = Image<GpImage>(image);
    // The caller must ask for exactly one GUID, matching the count reported above.
    if (source == nullptr || dimensionIDs == nullptr || count != 1) {
        return InvalidParameter;
    }
    dimensionIDs[0] = DimensionOf(*source);
    return Ok;
}

GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || dimensionID == nullptr || count == nullptr) {
        return InvalidParameter;
    }
    // Only the image's own dimension is accepted.
    if (!(*dimensionID == DimensionOf(*source))) {
        return InvalidParameter;
    }
    *count = static_cast<UINT>(std::max<size_t>(source->frames.size(), 1));
    return Ok;
}

GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || dimensionID == nullptr || !(*dimensionID == DimensionOf(*source))) {
        return InvalidParameter;
    }
    // Frame 0 is always valid, even when the list is empty.
    if (frameIndex >= std::max<size_t>(source->frames.size(), 1)) {
        return InvalidParameter;
    }
    // With no stored frames there is nothing to switch to.
    if (source->frames.empty()) {
        return Ok;
    }
    // Keeps the frame being left, so edits to it survive the switch.
    StoreActive(*source);
    source->activeFrame = frameIndex;
    if (source->framesOnDemand && source->frames[frameIndex].isNull()) {
        // Let go of the frame shown, so that the next one is drawn on its screen without a copy.
        source->image = QImage();
        source->image = source->framesOnDemand->Frame(frameIndex);
        source->composedKey = source->image.cacheKey();
        // A frame that cannot be composed leaves a null active image and reports OutOfMemory.
        return source->image.isNull() ? OutOfMemory : Ok;
    }
    source->image = source->frames[frameIndex];
    return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, GpRotateFlipType rfType) {
    GpImage* source = Image<GpImage>(image);
    // Accepts the eight values from RotateNoneFlipNone to Rotate270FlipX; 4 and above include a
    // horizontal flip.
    if (source == nullptr || rfType < RotateNoneFlipNone || rfType > Rotate270FlipX) {
        return InvalidParameter;
    }
    QImage result = source->image;
    if (rfType >= RotateNoneFlipX) {
        result = result.mirrored(true, false);
    }
    // The low two bits give quarter turns: Rotate90FlipX (5) is mirrored first, then turned 90
    // degrees once.
    const int turns = rfType % 4;
    if (turns != 0) {
        result = result.transformed(QTransform().rotate(90.0 * turns));
    }
    // The result is straight ARGB32 even if the source was premultiplied.
    source->image = result.convertToFormat(QImage::Format_ARGB32);
    // Called after the change, so the rotated pixels replace the active frame's stored copy.
    StoreActive(*source);
    // A quarter or three-quarter turn swaps width and height, so the resolutions swap with them.
    if (turns % 2 == 1) {
        std::swap(source->dpiX, source->dpiY);
    }
    return Ok;
}

namespace {
// Returns the first property with the id; GdipSetPropertyItem keeps ids unique.
const GpImage::Property* FindProperty(const GpImage& image, PROPID id) {
    for (const GpImage::Property& p : image.properties) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}
// 16 MiB cap on a single property value set by a caller.
constexpr size_t kMaxPropertyBytes = size_t{1} << 24;
} // namespace

GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || numOfProperty == nullptr) {
        return InvalidParameter;
    }
    *numOfProperty = static_cast<UINT>(source->properties.size());
    return Ok;
}

GpStatus GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list) {
    GpImage* source = Image<GpImage>(image);
    // The caller's count must equal the property count exactly.
    if (source == nullptr || list == nullptr || numOfProperty != source->properties.size()) {
        return InvalidParameter;
    }
    for (size_t i = 0; i < source->properties.size(); ++i) {
        list[i] = source->properties[i].id;
    }
    return Ok;
}

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    const GpImage::Property* p = FindProperty(*source, propId);
    if (p == nullptr) {
        return PropertyNotFound;
    }
    *size = static_cast<UINT>(sizeof(PropertyItem) + p->value.size());
    return Ok;
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || buffer == nullptr) {
        return InvalidParameter;
    }
    const GpImage::Property* p = FindProperty(*source, propId);
    if (p == nullptr) {
        return PropertyNotFound;
    }
    // The buffer size must match GdipGetPropertyItemSize exactly.
    if (propSize != sizeof(PropertyItem) + p->value.size()) {
        return InvalidParameter;
    }
    buffer->id = p->id;
    buffer->length = static_cast<std::uint32_t>(p->value.size());
    buffer->type = p->type;
    // value points into the caller's own buffer, just past the header, so it stays valid as long
    // as that buffer does.
    buffer->value = reinterpret_cast<char*>(buffer) + sizeof(PropertyItem);
    // An empty value copies nothing.
    if (!p->value.empty()) {
        std::memcpy(buffer->value, p->value.data(), p->value.size());
    }
    return Ok;
}

GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || item == nullptr || item->length > kMaxPropertyBytes ||
        (item->length > 0 && item->value == nullptr)) {
        return InvalidParameter;
    }
    GpImage::Property p;
    p.id = item->id;
    p.type = item->type;
    p.value.assign(static_cast<const char*>(item->value), item->length);
    // An existing id is replaced where it stands, keeping the list order; a new id is appended.
    for (GpImage::Property& existing : source->properties) {
        if (existing.id == p.id) {
            existing = std::move(p);
            return Ok;
        }
    }
    source->properties.push_back(std::move(p));
    return Ok;
}

GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr) {
        return InvalidParameter;
    }
    // Removes only the first match; ids are kept unique by GdipSetPropertyItem.
    const auto it = std::find_if(source->properties.begin(), source->properties.end(),
                                 [&](const GpImage::Property& p) { return p.id == propId; });
    if (it == source->properties.end()) {
        return PropertyNotFound;
    }
    source->properties.erase(it);
    return Ok;
}

GpStatus GdipGetImagePaletteSize(GpImage* image, int* size) {
    GpImage* source = Image<GpImage>(image);
    if (source == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    // The record with room for every entry (at least one, as the record declares one).
    const size_t entries = std::max<qsizetype>(source->palette.size(), 1);
    *size = static_cast<int>(offsetof(GpColorPalette, Entries) + entries * sizeof(ARGB));
    return Ok;
}

GpStatus GdipGetImagePalette(GpImage* image, GpColorPalette* palette, int size) {
    GpImage* source = Image<GpImage>(image);
    // needed is filled by the size call in the same condition, so it is set before it is compared.
    int needed = 0;
    if (source == nullptr || palette == nullptr || GdipGetImagePaletteSize(image, &needed) != Ok ||
        size < needed) {
        return InvalidParameter;
    }
    palette->Flags = source->paletteFlags;
    // Count is the true entry count, which may be 0 although room for one was required.
    palette->Count = static_cast<UINT>(source->palette.size());
    ARGB* entries = palette->Entries;
    for (qsizetype i = 0; i < source->palette.size(); ++i) {
        entries[i] = source->palette[i];
    }
    return Ok;
}

GpStatus GdipSetImagePalette(GpImage* image, const GpColorPalette* palette) {
    GpImage* source = Image<GpImage>(image);
    // More than 256 entries are rejected; a count of 0 empties the palette.
    if (source == nullptr || palette == nullptr || palette->Count > 256) {
        return InvalidParameter;
    }
    source->paletteFlags = palette->Flags;
    source->palette.clear();
    const ARGB* entries = palette->Entries;
    for (UINT i = 0; i < palette->Count; ++i) {
        source->palette.push_back(entries[i]);
    }
    return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedBitmapData) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    // Flags without read or write lock a buffer that is neither filled nor written back, as GDI+
    // allows.
    if (source == nullptr || lockedBitmapData == nullptr) {
        return InvalidParameter;
    }
    // Only one lock at a time; a second lock fails until the first is undone.
    if (source->locked) {
        return WrongState;
    }
    // A null rect locks the whole active frame.
    const std::optional<QRect> inside =
        rect != nullptr ? AreaInside(source->image, rect->X, rect->Y, rect->Width, rect->Height)
                        : AreaInside(source->image, 0, 0, source->image.width(), source->image.height());
    if (!inside) {
        return InvalidParameter;
    }
    const QRect area = *inside;
    // Checked after the area, so a bad rectangle reports InvalidParameter even for an unsupported
    // format.
    if (!Lockable(format)) {
        return NotImplemented; // indexed and 16-bit locks are not offered here
    }
    const int bits = platform::PixelFormatBits(format);
    // Rows padded to 4 bytes: width 3 at 24 bits gives 12, at 32 bits 12 as well.
    const int stride = ((area.width() * bits + 31) / 32) * 4;
    BYTE* target = nullptr;
    int targetStride = stride;
    if ((flags & ImageLockModeUserInputBuf) != 0) {
        // A caller's buffer keeps its own stride, which may be negative, but its magnitude must
        // hold a row.
        if (lockedBitmapData->Scan0 == nullptr || std::abs(lockedBitmapData->Stride) < stride) {
            return InvalidParameter;
        }
        target = static_cast<BYTE*>(lockedBitmapData->Scan0);
        targetStride = lockedBitmapData->Stride;
    } else {
        // The bitmap owns this zeroed buffer until unlock frees it; without the read flag the
        // caller sees zeros.
        source->lockBuffer.assign(static_cast<size_t>(stride) * static_cast<size_t>(area.height()), 0);
        target = reinterpret_cast<BYTE*>(source->lockBuffer.data());
    }
    if ((flags & ImageLockModeRead) != 0) {
        // Row by row: a premultiplied picture is read straight without a converted copy of it.
        const QImage& pixels = source->image;
        const bool premultiplied = pixels.format() == QImage::Format_ARGB32_Premultiplied;
        std::vector<QRgb> straight(static_cast<size_t>(area.width()));
        for (int y = 0; y < area.height(); ++y) {
            // Fast path for the three 32-bit layouts; any other layout converts one row at a time.
            if (premultiplied || pixels.format() == QImage::Format_ARGB32 ||
                pixels.format() == QImage::Format_RGB32) {
                const QRgb* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(area.y() + y)) + area.x();
                for (int x = 0; x < area.width(); ++x) {
                    straight[size_t(x)] = premultiplied ? qUnpremultiply(in[x]) : in[x];
                }
            } else {
                const QImage row = pixels.copy(area.x(), area.y() + y, area.width(), 1)
                                       .convertToFormat(QImage::Format_ARGB32);
                std::copy_n(reinterpret_cast<const QRgb*>(row.constBits()), area.width(), straight.begin());
            }
            // targetStride may be negative for a caller's bottom-up buffer.
            BYTE* row = target + static_cast<std::ptrdiff_t>(targetStride) * y;
            for (int x = 0; x < area.width(); ++x) {
                WritePixel(row, x, format, straight[size_t(x)]);
            }
        }
    }
    lockedBitmapData->Width = static_cast<UINT>(area.width());
    lockedBitmapData->Height = static_cast<UINT>(area.height());
    lockedBitmapData->Stride = targetStride;
    lockedBitmapData->PixelFormat = format;
    lockedBitmapData->Scan0 = target;
    lockedBitmapData->Reserved = 0;
    // The lock's flags, area and format are kept for GdipBitmapUnlockBits to write the pixels
    // back.
    source->locked = true;
    source->lockFlags = static_cast<int>(flags);
    source->lockRect = GpRect{area.x(), area.y(), area.width(), area.height()};
    source->lockFormat = format;
    return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    if (source == nullptr || lockedBitmapData == nullptr) {
        return InvalidParameter;
    }
    if (!source->locked) {
        return WrongState;
    }
    // Without the write flag the buffer is dropped and the picture is left as it was.
    if ((source->lockFlags & ImageLockModeWrite) != 0) {
        const QRect area(source->lockRect.X, source->lockRect.Y, source->lockRect.Width,
                         source->lockRect.Height);
        const BYTE* from = static_cast<const BYTE*>(lockedBitmapData->Scan0);
        int stride = lockedBitmapData->Stride;
        if ((source->lockFlags & ImageLockModeUserInputBuf) == 0) {
            // Our own buffer: never trust a changed Scan0 or Stride to describe it.
            from = reinterpret_cast<const BYTE*>(source->lockBuffer.data());
            stride = ((area.width() * platform::PixelFormatBits(source->lockFormat) + 31) / 32) * 4;
        }
        const bool premultiplied = source->image.format() == QImage::Format_ARGB32_Premultiplied;
        // Works on a straight ARGB32 copy, since ReadPixel yields straight colours.
        QImage pixels = source->image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < area.height(); ++y) {
            const BYTE* row = from + static_cast<std::ptrdiff_t>(stride) * y;
            QRgb* out = reinterpret_cast<QRgb*>(pixels.scanLine(area.y() + y));
            for (int x = 0; x < area.width(); ++x) {
                // lockFormat is one of the Lockable formats, so ReadPixel has a case for every
                // layout written by the lock.
                out[area.x() + x] = ReadPixel(row, x, source->lockFormat, source->palette);
            }
        }
        if (premultiplied) {
            pixels.convertTo(QImage::Format_ARGB32_Premultiplied); // its own pixels: converted in place
        }
        source->image = pixels;
        // Stores the edited pixels in the frame list as well.
        StoreActive(*source);
    }
    source->locked = false;
    source->lockBuffer.clear();
    // Releases the buffer's memory, not just its contents.
    source->lockBuffer.shrink_to_fit();
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    // A locked bitmap fails with WrongState before any argument is checked.
    if (source != nullptr && source->locked) {
        return WrongState; // its pixels belong to the lock until it is undone
    }
    if (source == nullptr || color == nullptr || !source->image.valid(x, y)) {
        return InvalidParameter;
    }
    QRgb c = source->image.pixel(x, y);
    // Premultiplied storage is handed back as straight colour.
    if (source->image.format() == QImage::Format_ARGB32_Premultiplied) {
        c = qUnpremultiply(c);
    }
    // An indexed picture's pixels take their alpha from the palette (a GIF's transparent entry).
    if (!platform::gdiplus::FormatHasAlpha(source->pixelFormat) &&
        (source->pixelFormat & PixelFormatIndexed) == 0) {
        // Formats without alpha always read opaque.
        c |= 0xFF000000u;
    }
    *color = c;
    return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    if (source != nullptr && source->locked) {
        return WrongState;
    }
    if (source == nullptr || !source->image.valid(x, y)) {
        return InvalidParameter;
    }
    // Indexed bitmaps take the palette colour nearest to the one asked for.
    if ((source->pixelFormat & PixelFormatIndexed) != 0) {
        if (source->pixelFormat != PixelFormat8bppIndexed) {
            return InvalidParameter; // GDI+ writes single pixels of 8-bit indexed bitmaps only
        }
        color = platform::gdiplus::NearestPaletteColour(source->palette, color);
    }
    // Formats without alpha store the colour opaque.
    if (!platform::gdiplus::FormatHasAlpha(source->pixelFormat)) {
        color |= 0xFF000000u;
    }
    if (source->image.format() == QImage::Format_ARGB32_Premultiplied) {
        source->image.setPixel(x, y, qPremultiply(color));
    } else {
        // Any layout other than the two ARGB32 ones is converted once, so setPixel stores the
        // 32-bit value as given.
        if (source->image.format() != QImage::Format_ARGB32) {
            source->image = source->image.convertToFormat(QImage::Format_ARGB32);
        }
        source->image.setPixel(x, y, color);
    }
    // Keeps the frame list in step with the changed pixel.
    StoreActive(*source);
    return Ok;
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
    GpBitmap* source = Image<GpBitmap>(bitmap);
    // !(xdpi > 0) also rejects NaN, and isfinite rejects infinity.
    if (source == nullptr || !(xdpi > 0) || !(ydpi > 0) || !std::isfinite(xdpi) || !std::isfinite(ydpi)) {
        return InvalidParameter;
    }
    source->dpiX = xdpi;
    source->dpiY = ydpi;
    return Ok;
}
