/*
 * Wraps native GDI+ image and bitmap handles in owning objects. Most methods make one flat Gdip
 * call on the held handle, pass its status through Record, and report a bool or a zero or default
 * value. Pictures loaded from bytes read from an HGlobalStream member, so disposal frees the
 * native picture first and that stream second. Creating or loading disposes what was held before;
 * clone, thumbnail and area clone fill a separate target and replace its picture only on success.
 * Results of varying size, such as encoder parameters, property items and palettes, are read into
 * 8-byte-aligned buffers and copied out into plain records.
 */
#include "graphics/image.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/objects.h"

#include <cmath>
#include <cstring>
#include <utility>

using graphics_detail::Record;

// ---- GdiplusImage ----

GdiplusImage::~GdiplusImage() {
    // The qualified call makes explicit that only this class's disposal runs here, as it would
    // during destruction anyway.
    GdiplusImage::DisposeImage();
}

// The stream moves with the handle, so the picture keeps reading from the same block.
GdiplusImage::GdiplusImage(GdiplusImage&& other) noexcept
    : GdiplusBase(std::move(other)), ImageStream(std::move(other.ImageStream)) {}

// The picture and stream already held are released before the other object's are adopted.
GdiplusImage& GdiplusImage::operator=(GdiplusImage&& other) noexcept {
    if (this != &other) {
        DisposeImage();
        TakeFrom(other);
        ImageStream = std::move(other.ImageStream);
    }
    return *this;
}

// Both fields get the same value; DisposeImage tests TypedHandle to decide whether anything is
// held.
void GdiplusImage::SetTypedHandle(void* handle) {
    TypedHandle = handle;
    SetDerivedHandle(handle);
}

// When nothing is held, this returns false without touching anything, so repeated calls do no
// harm.
bool GdiplusImage::DisposeImage() {
    if (TypedHandle == nullptr) {
        return false;
    }
    // The picture goes before the stream it may still read from.
    const bool ok = Record(GdipDisposeImage(ImageHandle()));
    // The handle is cleared so that later calls never reach the disposed picture.
    SetNativeHandle(nullptr);
    ImageStream.Release();
    return ok;
}

// The flag picks the colour-managed load. The returned handle is stored whether or not the call
// succeeded.
bool GdiplusImage::LoadImageFromFileICM(const std::string& fileName, bool icm) {
    DisposeImage();
    const graphics_detail::WideText name(fileName);
    GpImage* made = nullptr;
    const bool ok = Record(icm ? GdipLoadImageFromFileICM(name.data(), &made)
                               : GdipLoadImageFromFile(name.data(), &made));
    SetNativeHandle(made);
    return ok;
}

// Same as LoadImageFromFileICM, but the name arrives as raw UTF-16 bytes.
bool GdiplusImage::LoadImageFromFileICM2(const std::string& utf16FileName, bool icm) {
    DisposeImage();
    const auto name = graphics_detail::WideText::FromUtf16Bytes(utf16FileName);
    GpImage* made = nullptr;
    const bool ok = Record(icm ? GdipLoadImageFromFileICM(name.data(), &made)
                               : GdipLoadImageFromFile(name.data(), &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusImage::LoadImageFromStreamICM(const std::string& bytes, bool icm) {
    DisposeImage();
    // The stream is kept in ImageStream, because GDI+ reads a stream-loaded picture from its
    // stream for as long as the picture lives.
    IStream* stream = ImageStream.CreateFromBytes(bytes);
    GpImage* made = nullptr;
    const bool ok =
        Record(icm ? GdipLoadImageFromStreamICM(stream, &made) : GdipLoadImageFromStream(stream, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusImage::CloneImage(GdiplusImage& target) {
    GpImage* made = nullptr;
    const bool ok = Record(GdipCloneImage(ImageHandle(), &made));
    // The target is disposed only after the clone succeeds, so a failed clone leaves the target as
    // it was.
    if (ok) {
        target.DisposeImage();
        target.SetNativeHandle(made);
    }
    return ok;
}

namespace {

// Saves through `save`(encoder, parameters) with the encoder of the format and records its status;
// false without a call (and with the status as it was) when no encoder matches.
template <class Save>
bool SaveWithEncoder(const std::string& format, const EncoderParameterList* parameters, Save save) {
    const GpStatus before = LastGdiplusStatus;
    const std::string clsidText = FindEncoderClsid(format);
    if (clsidText.empty()) {
        LastGdiplusStatus = before;
        return false;
    }
    // The encoder is found as CLSID text and converted to a CLSID here.
    const CLSID clsid = TextToClsid(clsidText);
    // The flat copy must stay alive until save returns, because the pointer passed in points into
    // it.
    std::vector<char> flat;
    if (parameters != nullptr) {
        flat = graphics_detail::FlatParameters(*parameters);
    }
    // Without parameters, the save gets a null pointer and the encoder uses its own settings.
    return Record(
        save(&clsid, parameters != nullptr ? reinterpret_cast<EncoderParameters*>(flat.data()) : nullptr));
}

} // namespace

bool GdiplusImage::SaveWith(const char16_t* fileName, const std::string& format,
                            const EncoderParameterList* parameters) {
    return SaveWithEncoder(format, parameters, [&](const CLSID* clsid, const EncoderParameters* flat) {
        return GdipSaveImageToFile(ImageHandle(), fileName, clsid, flat);
    });
}

bool GdiplusImage::SaveToFile(const std::string& fileName, std::string* format,
                              const EncoderParameterList* parameters) {
    // A null or empty format falls back to the image's raw format. The choice is written back, so
    // a caller passing "" learns which format was used.
    std::string chosen = format != nullptr && !format->empty() ? *format : GetImageRawFormat();
    if (format != nullptr) {
        *format = chosen;
    }
    const graphics_detail::WideText name(fileName);
    return SaveWith(name.data(), chosen, parameters);
}

bool GdiplusImage::SaveToFileDefault(const std::string& utf16FileName, std::string* format,
                                     const EncoderParameterList* parameters) {
    // Unlike SaveToFile, the fallback here is BMP rather than the image's raw format.
    std::string chosen = format != nullptr && !format->empty() ? *format : std::string(kImageFormatBmp);
    if (format != nullptr) {
        *format = chosen;
    }
    const auto name = graphics_detail::WideText::FromUtf16Bytes(utf16FileName);
    return SaveWith(name.data(), chosen, parameters);
}

std::string GdiplusImage::SaveToStream(std::string* format, const EncoderParameterList* parameters) {
    std::string chosen = format != nullptr && !format->empty() ? *format : GetImageRawFormat();
    if (format != nullptr) {
        *format = chosen;
    }
    HGlobalStream stream;
    // The stream starts from no bytes and grows as the encoder writes; GetBytes returns only what
    // was written.
    stream.CreateFromBytes({});
    const bool ok =
        SaveWithEncoder(chosen, parameters, [&](const CLSID* clsid, const EncoderParameters* flat) {
            return GdipSaveImageToStream(ImageHandle(), stream.GetStream(), clsid, flat);
        });
    // A failed encoding gives no bytes rather than a part of a picture.
    return ok ? stream.GetBytes() : std::string();
}

// GDI+ appends to the file or stream of the last save from this image, so a multi-frame save must
// come first.
bool GdiplusImage::SaveAdd(const EncoderParameterList& parameters) {
    std::vector<char> flat = graphics_detail::FlatParameters(parameters);
    return Record(GdipSaveAdd(ImageHandle(), reinterpret_cast<EncoderParameters*>(flat.data())));
}

// The other image is added as the next frame of the same multi-frame save.
bool GdiplusImage::SaveAddImage(const GdiplusImage& image, const EncoderParameterList& parameters) {
    std::vector<char> flat = graphics_detail::FlatParameters(parameters);
    return Record(GdipSaveAddImage(ImageHandle(), graphics_detail::Handle<GpImage>(image),
                                   reinterpret_cast<EncoderParameters*>(flat.data())));
}

bool GdiplusImage::GetEncoderParameterList(const std::string& format, EncoderParameterList& parameters) {
    const CLSID clsid = TextToClsid(FindEncoderClsid(format));
    UINT size = 0;
    if (!Record(GdipGetEncoderParameterListSize(ImageHandle(), &clsid, &size))) {
        return false;
    }
    // size/8+1 words give at least size bytes, 8-byte aligned: a size of 52 gives 7 words, or 56
    // bytes.
    std::vector<std::uint64_t> buffer(size / 8 + 1, 0);
    auto* list = reinterpret_cast<EncoderParameters*>(buffer.data());
    if (!Record(GdipGetEncoderParameterList(ImageHandle(), &clsid, size, list))) {
        return false;
    }
    parameters.Count = static_cast<int>(list->Count);
    parameters.Parameters.assign(list->Count, EncoderParameterRecord{});
    for (UINT i = 0; i < list->Count; ++i) {
        const EncoderParameter& p = list->Parameter[i];
        EncoderParameterRecord& out = parameters.Parameters[i];
        out.Guid = GuidToText(p.Guid);
        out.NumberOfValues = static_cast<int>(p.NumberOfValues);
        out.Type = static_cast<int>(p.Type);
        // The values live inside the buffer, which dies on return, so they are copied: 2 values of
        // a 4-byte type copy 8 bytes.
        const size_t bytes = static_cast<size_t>(p.NumberOfValues) * graphics_detail::ValueSize(out.Type);
        if (p.Value != nullptr && bytes > 0) {
            out.Value.assign(static_cast<const char*>(p.Value), bytes);
        }
    }
    return true;
}

std::string GdiplusImage::GetImageRawFormat() {
    GUID format{};
    if (!Record(GdipGetImageRawFormat(ImageHandle(), &format))) {
        return GuidToText(GUID{});
    }
    return GuidToText(format);
}

RectF GdiplusImage::GetImageBounds(int& unit) {
    RectF bounds{0, 0, 0, 0};
    GpUnit u = UnitWorld;
    // Like the getters below, the output is pre-set, so a failed call returns zeros or defaults
    // while Record still notes the status.
    Record(GdipGetImageBounds(ImageHandle(), &bounds, &u));
    unit = u;
    return bounds;
}

SizeF GdiplusImage::GetImageDimension() {
    SizeF size{0, 0};
    Record(GdipGetImageDimension(ImageHandle(), &size.Width, &size.Height));
    return size;
}

int GdiplusImage::GetImageType() {
    GpImageType type = ImageTypeUnknown;
    Record(GdipGetImageType(ImageHandle(), &type));
    return type;
}

int GdiplusImage::GetImageWidth() {
    UINT width = 0;
    Record(GdipGetImageWidth(ImageHandle(), &width));
    return static_cast<int>(width);
}

int GdiplusImage::GetImageHeight() {
    UINT height = 0;
    Record(GdipGetImageHeight(ImageHandle(), &height));
    return static_cast<int>(height);
}

float GdiplusImage::GetImageHorizontalResolution() {
    REAL dpi = 0;
    Record(GdipGetImageHorizontalResolution(ImageHandle(), &dpi));
    return dpi;
}

float GdiplusImage::GetImageVerticalResolution() {
    REAL dpi = 0;
    Record(GdipGetImageVerticalResolution(ImageHandle(), &dpi));
    return dpi;
}

int GdiplusImage::GetImageFlags() {
    UINT flags = 0;
    Record(GdipGetImageFlags(ImageHandle(), &flags));
    return static_cast<int>(flags);
}

int GdiplusImage::GetImagePixelFormat() {
    PixelFormat format = 0;
    Record(GdipGetImagePixelFormat(ImageHandle(), &format));
    return format;
}

bool GdiplusImage::GetImageThumbnail(int width, int height, GdiplusImage& target) {
    // Negative sizes are refused before the cast, where -1 would become 4294967295.
    if (width < 0 || height < 0) {
        LastGdiplusStatus = InvalidParameter;
        return false;
    }
    GpImage* made = nullptr;
    // The two nulls pass no abort callback and no callback data.
    const bool ok = Record(GdipGetImageThumbnail(ImageHandle(), static_cast<UINT>(width),
                                                 static_cast<UINT>(height), &made, nullptr, nullptr));
    if (ok) {
        target.DisposeImage();
        target.SetNativeHandle(made);
    }
    return ok;
}

int GdiplusImage::ImageGetFrameCount(const std::string& dimension) {
    // The frame dimension arrives as GUID text. The count stays 0 when the call fails.
    const GUID guid = TextToClsid(dimension);
    UINT count = 0;
    Record(GdipImageGetFrameCount(ImageHandle(), &guid, &count));
    return static_cast<int>(count);
}

bool GdiplusImage::ImageGetFrameDimensionsList(std::vector<std::string>& dimensions) {
    UINT count = 0;
    // The count is asked first, so the list call gets a buffer of exactly that many GUIDs.
    if (!Record(GdipImageGetFrameDimensionsCount(ImageHandle(), &count))) {
        return false;
    }
    std::vector<GUID> list(count);
    if (!Record(GdipImageGetFrameDimensionsList(ImageHandle(), list.data(), count))) {
        return false;
    }
    dimensions.clear();
    for (const GUID& g : list) {
        dimensions.push_back(GuidToText(g));
    }
    return true;
}

bool GdiplusImage::ImageSelectActiveFrame(const std::string& dimension, int index) {
    const GUID guid = TextToClsid(dimension);
    return Record(GdipImageSelectActiveFrame(ImageHandle(), &guid, static_cast<UINT>(index)));
}

bool GdiplusImage::GetFrameDelays(std::vector<int>& delays) {
    ImagePropertyItem item;
    if (!GetPropertyItem(static_cast<int>(PropertyTagFrameDelay), item)) {
        return false;
    }
    delays.clear();
    // The value is an array of 4-byte integers. Trailing bytes that don't fill one are dropped, so
    // 10 bytes give 2 delays. memcpy avoids reading from an unaligned address.
    for (size_t at = 0; at + 4 <= item.Value.size(); at += 4) {
        std::int32_t v = 0;
        std::memcpy(&v, item.Value.data() + at, 4);
        delays.push_back(v);
    }
    return true;
}

bool GdiplusImage::GetPropertyItem(int id, ImagePropertyItem& item) {
    UINT size = 0;
    if (!Record(GdipGetPropertyItemSize(ImageHandle(), static_cast<PROPID>(id), &size))) {
        return false;
    }
    // Every size is checked against the buffer before anything is read from it.
    if (size < sizeof(PropertyItem)) {
        LastGdiplusStatus = GenericError;
        return false;
    }
    // The item header and its value share one buffer; words of 8 bytes keep the header aligned.
    std::vector<std::uint64_t> buffer(size / 8 + 1, 0);
    auto* flat = reinterpret_cast<PropertyItem*>(buffer.data());
    if (!Record(GdipGetPropertyItem(ImageHandle(), static_cast<PROPID>(id), size, flat))) {
        return false;
    }
    const char* begin = reinterpret_cast<const char*>(buffer.data());
    const char* value = static_cast<const char*>(flat->value);
    // The value must lie wholly after the header and within size bytes: with size equal to the
    // header plus 8, a length above 8 or a pointer outside that tail fails.
    const size_t room = size - sizeof(PropertyItem);
    if (flat->length > room ||
        (flat->length > 0 && (value < begin + sizeof(PropertyItem) || value + flat->length > begin + size))) {
        LastGdiplusStatus = GenericError;
        return false;
    }
    item.Id = static_cast<int>(flat->id);
    item.Length = static_cast<int>(flat->length);
    item.Type = flat->type;
    // A null value gives an empty Value.
    item.Value.assign(value != nullptr ? value : "", value != nullptr ? flat->length : 0);
    return true;
}

bool GdiplusImage::SetPropertyItem(const ImagePropertyItem& item) {
    PropertyItem flat{};
    flat.id = static_cast<PROPID>(item.Id);
    // Never more bytes than the record really holds.
    flat.length = static_cast<std::uint32_t>(
        std::min<size_t>(static_cast<size_t>(std::max(item.Length, 0)), item.Value.size()));
    flat.type = static_cast<WORD>(item.Type);
    // The pointer refers to item's own string, which outlives the call.
    flat.value = const_cast<char*>(item.Value.data());
    return Record(GdipSetPropertyItem(ImageHandle(), &flat));
}

bool GdiplusImage::RemovePropertyItem(int id) {
    return Record(GdipRemovePropertyItem(ImageHandle(), static_cast<PROPID>(id)));
}

// The returned count comes from the first query; ids is assigned the fetched list.
int GdiplusImage::GetPropertyIdList(std::vector<int>& ids) {
    UINT count = 0;
    if (!Record(GdipGetPropertyCount(ImageHandle(), &count))) {
        return 0;
    }
    std::vector<PROPID> list(count);
    Record(GdipGetPropertyIdList(ImageHandle(), count, list.data()));
    ids.assign(list.begin(), list.end());
    return static_cast<int>(count);
}

bool GdiplusImage::ImageRotateFlip(int type) {
    return Record(GdipImageRotateFlip(ImageHandle(), static_cast<GpRotateFlipType>(type)));
}

bool GdiplusImage::GetImagePalette(ColorPalette& palette, std::vector<ARGB>* entries) {
    int size = 0;
    if (!Record(GdipGetImagePaletteSize(ImageHandle(), &size))) {
        return false;
    }
    // Same buffer sizing as the encoder list. The native palette holds a header followed by Count
    // colours.
    std::vector<std::uint64_t> buffer(static_cast<size_t>(size) / 8 + 1, 0);
    auto* flat = reinterpret_cast<GpColorPalette*>(buffer.data());
    if (!Record(GdipGetImagePalette(ImageHandle(), flat, size))) {
        return false;
    }
    palette.Flags = static_cast<int>(flat->Flags);
    palette.Count = static_cast<int>(flat->Count);
    const ARGB* all = flat->Entries;
    // The record keeps only the first colour; the full set is copied only when entries is given.
    palette.Entry = flat->Count > 0 ? all[0] : 0;
    if (entries != nullptr) {
        entries->assign(all, all + flat->Count);
    }
    return true;
}

bool GdiplusImage::SetImagePalette(const ColorPalette& palette, const std::vector<ARGB>* entries) {
    // Without entries, a positive Count sends the single colour in Entry, and a Count of 0 or less
    // sends none.
    const size_t count = entries != nullptr ? entries->size() : (palette.Count > 0 ? 1 : 0);
    std::vector<std::uint64_t> buffer(
        (offsetof(GpColorPalette, Entries) + std::max<size_t>(count, 1) * 4) / 8 + 1, 0);
    auto* flat = reinterpret_cast<GpColorPalette*>(buffer.data());
    flat->Flags = static_cast<UINT>(palette.Flags);
    flat->Count = static_cast<UINT>(count);
    ARGB* out = flat->Entries;
    if (entries != nullptr) {
        std::copy(entries->begin(), entries->end(), out);
    } else if (count == 1) {
        out[0] = palette.Entry;
    }
    return Record(GdipSetImagePalette(ImageHandle(), flat));
}

// ---- GdiplusBitmap ----

GdiplusBitmap::~GdiplusBitmap() {
    // The qualified call runs this class's disposal, which also releases BitmapStream.
    GdiplusBitmap::DisposeImage();
}

GdiplusBitmap::GdiplusBitmap(GdiplusBitmap&& other) noexcept
    : GdiplusImage(std::move(other)), BitmapStream(std::move(other.BitmapStream)) {}

GdiplusBitmap& GdiplusBitmap::operator=(GdiplusBitmap&& other) noexcept {
    if (this != &other) {
        DisposeImage();
        TakeFrom(other);
        // Both streams move, since a picture could be reading from either.
        ImageStream = std::move(other.ImageStream);
        BitmapStream = std::move(other.BitmapStream);
    }
    return *this;
}

bool GdiplusBitmap::DisposeImage() {
    // DerivedHandle is tested here instead of TypedHandle. The picture is freed before both
    // streams.
    if (DerivedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDisposeImage(BitmapHandle()));
    SetNativeHandle(nullptr);
    BitmapStream.Release();
    ImageStream.Release();
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromFileICM(const std::string& fileName, bool icm) {
    DisposeImage();
    const graphics_detail::WideText name(fileName);
    GpBitmap* made = nullptr;
    const bool ok = Record(icm ? GdipCreateBitmapFromFileICM(name.data(), &made)
                               : GdipCreateBitmapFromFile(name.data(), &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromFileICM2(const std::string& utf16FileName, bool icm) {
    DisposeImage();
    const auto name = graphics_detail::WideText::FromUtf16Bytes(utf16FileName);
    GpBitmap* made = nullptr;
    const bool ok = Record(icm ? GdipCreateBitmapFromFileICM(name.data(), &made)
                               : GdipCreateBitmapFromFile(name.data(), &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromStreamICM(const std::string& bytes, bool icm) {
    DisposeImage();
    // BitmapStream, not ImageStream, holds the bytes that this bitmap reads.
    IStream* stream = BitmapStream.CreateFromBytes(bytes);
    GpBitmap* made = nullptr;
    const bool ok = Record(icm ? GdipCreateBitmapFromStreamICM(stream, &made)
                               : GdipCreateBitmapFromStream(stream, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromDecoded(platform::DecodedPicture&& picture) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(GdipCreateBitmapFromDecoded(std::move(picture), &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromScan0(int width, int height, int stride, int pixelFormat, BYTE* scan0) {
    DisposeImage();
    GpBitmap* made = nullptr;
    // With a null scan0, GDI+ allocates the pixels itself and ignores the stride.
    const bool ok = Record(GdipCreateBitmapFromScan0(width, height, stride, pixelFormat, scan0, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromScan02(int width, int height, std::optional<int> pixelFormat) {
    // The default pixel format is 32bpp ARGB, with GDI+ allocating the pixels.
    return CreateBitmapFromScan0(width, height, 0, pixelFormat.value_or(PixelFormat32bppARGB), nullptr);
}

bool GdiplusBitmap::CreateBitmapFromGraphics(int width, int height, const GdiplusBase& graphics) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(
        GdipCreateBitmapFromGraphics(width, height, graphics_detail::Handle<GpGraphics>(graphics), &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(GdipCreateBitmapFromGdiDib(info, bits, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(GdipCreateBitmapFromHBITMAP(bitmap, palette, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromHICON(HICON icon) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(GdipCreateBitmapFromHICON(icon, &made));
    SetNativeHandle(made);
    return ok;
}

bool GdiplusBitmap::CreateBitmapFromResource(HINSTANCE instance, const char16_t* name) {
    DisposeImage();
    GpBitmap* made = nullptr;
    const bool ok = Record(GdipCreateBitmapFromResource(instance, name, &made));
    SetNativeHandle(made);
    return ok;
}

HBITMAP GdiplusBitmap::CreateHBITMAPFromBitmap(ARGB background) {
    HBITMAP bitmap = nullptr;
    // On success the caller owns the returned HBITMAP and must delete it; on failure null is
    // returned.
    return Record(GdipCreateHBITMAPFromBitmap(BitmapHandle(), &bitmap, background)) ? bitmap : nullptr;
}

HICON GdiplusBitmap::CreateHICONFromBitmap() {
    HICON icon = nullptr;
    // On success the caller owns the icon and must destroy it.
    return Record(GdipCreateHICONFromBitmap(BitmapHandle(), &icon)) ? icon : nullptr;
}

bool GdiplusBitmap::CloneBitmapArea(const RectF& area, int pixelFormat, GdiplusBitmap& target) {
    GpBitmap* made = nullptr;
    const bool ok = Record(
        GdipCloneBitmapArea(area.X, area.Y, area.Width, area.Height, pixelFormat, BitmapHandle(), &made));
    if (ok) {
        target.DisposeImage();
        target.SetNativeHandle(made);
    }
    return ok;
}

bool GdiplusBitmap::CloneBitmapAreaI(const Rect& area, int pixelFormat, GdiplusBitmap& target) {
    GpBitmap* made = nullptr;
    const bool ok = Record(
        GdipCloneBitmapAreaI(area.X, area.Y, area.Width, area.Height, pixelFormat, BitmapHandle(), &made));
    if (ok) {
        target.DisposeImage();
        target.SetNativeHandle(made);
    }
    return ok;
}

// The same BitmapData filled here must be passed to BitmapUnlockBits to commit or release the
// lock.
bool GdiplusBitmap::BitmapLockBits(const Rect& area, int flags, int pixelFormat, BitmapData& data) {
    return Record(GdipBitmapLockBits(BitmapHandle(), &area, static_cast<UINT>(flags), pixelFormat, &data));
}

bool GdiplusBitmap::BitmapUnlockBits(BitmapData& data) {
    return Record(GdipBitmapUnlockBits(BitmapHandle(), &data));
}

ARGB GdiplusBitmap::BitmapGetPixel(int x, int y) {
    ARGB colour = 0;
    // Returns 0 when the call fails.
    Record(GdipBitmapGetPixel(BitmapHandle(), x, y, &colour));
    return colour;
}

bool GdiplusBitmap::BitmapSetPixel(int x, int y, ARGB colour) {
    return Record(GdipBitmapSetPixel(BitmapHandle(), x, y, colour));
}

bool GdiplusBitmap::BitmapSetResolution(float dpiX, float dpiY) {
    return Record(GdipBitmapSetResolution(BitmapHandle(), dpiX, dpiY));
}

bool GdiplusBitmap::BitmapApplyEffect(GdiplusEffect& effect, const RECT* region) {
    // Aux data from an earlier run is freed first, so the effect never holds two blocks; the
    // effect then keeps the new block and its size.
    if (effect.AuxData() != nullptr) {
        GdipFree(effect.AuxData());
        effect.AuxData(nullptr);
    }
    // An empty rectangle stands for the whole bitmap, as the callers pass it.
    if (region != nullptr && (region->right <= region->left || region->bottom <= region->top)) {
        region = nullptr;
    }
    // The rectangle is copied into a local, so a null region and a whole-bitmap run stay distinct.
    RECT area{};
    if (region != nullptr) {
        area = *region;
    }
    void* auxData = nullptr;
    int auxDataSize = 0;
    const bool ok = Record(GdipBitmapApplyEffect(BitmapHandle(), effect.GetNativeHandle(),
                                                 region != nullptr ? &area : nullptr, effect.UseAuxData(),
                                                 &auxData, &auxDataSize));
    effect.AuxData(auxData);
    effect.AuxDataSize(auxDataSize);
    return ok;
}

// Rotates the four corners about the centre and measures the two diagonals. For 101×51 at 90°,
// a=50 and b=25; the rotated x values are {25,25,-25,-25}, giving a width of 50, and the y values
// {50,-50,50,-50}, giving a height of 100.
void GdiplusBitmap::RotatedCorners(float width, float height, int angle, float& widthOut, float& heightOut) {
    const float radians = static_cast<float>(angle * 3.1415926535 / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float a = (width - 1) / 2;
    const float b = (height - 1) / 2;
    const float px[4] = {-a, a, -a, a};
    const float py[4] = {b, b, -b, -b};
    float rx[4];
    float ry[4];
    for (int i = 0; i < 4; ++i) {
        rx[i] = c * px[i] + s * py[i];
        ry[i] = -s * px[i] + c * py[i];
    }
    widthOut = std::max(std::abs(rx[3] - rx[0]), std::abs(rx[2] - rx[1]));
    heightOut = std::max(std::abs(ry[3] - ry[0]), std::abs(ry[2] - ry[1]));
}

std::int64_t GdiplusImage::PixelsKey() const {
    // Handles are given out once per run, and a QImage's cache key changes with every write to
    // its pixels and is never given to other pixels.
    const GpImage* image = platform::gdiplus::Find<GpImage>(ImageHandle());
    // Returns 0 when the handle isn't found in the registry.
    return image == nullptr ? 0 : image->image.cacheKey();
}

bool GdiplusBitmap::RotateBitmap(float angle, GdiplusBitmap& target, std::optional<ARGB> background,
                                 std::optional<int> interpolation, std::optional<SizeF> size) {
    UINT w = 0;
    UINT h = 0;
    GdipGetImageWidth(BitmapHandle(), &w);
    GdipGetImageHeight(BitmapHandle(), &h);
    float width = 0;
    float height = 0;
    // A given size overrides the computed one. Only the size uses the angle truncated to whole
    // degrees; the rotation itself uses the exact angle.
    if (size) {
        width = size->Width;
        height = size->Height;
    } else {
        RotatedCorners(static_cast<float>(w), static_cast<float>(h), static_cast<int>(angle), width, height);
    }
    // Sizes that aren't finite or exceed 65536 are refused before the int cast.
    if (!std::isfinite(width) || !std::isfinite(height) || width > 65536 || height > 65536) {
        LastGdiplusStatus = InvalidParameter;
        return false;
    }
    GpBitmap* made = nullptr;
    if (!Record(GdipCreateBitmapFromScan0(static_cast<int>(width), static_cast<int>(height), 0,
                                          PixelFormat32bppARGB, nullptr, &made))) {
        return false;
    }
    // Copying the source resolution keeps the draw at one source pixel per target pixel.
    REAL dpiX = 96;
    REAL dpiY = 96;
    GdipGetImageHorizontalResolution(BitmapHandle(), &dpiX);
    GdipGetImageVerticalResolution(BitmapHandle(), &dpiY);
    GdipBitmapSetResolution(made, dpiX, dpiY);
    GpGraphics* surface = nullptr;
    if (!Record(GdipGetImageGraphicsContext(made, &surface))) {
        GdipDisposeImage(made);
        return false;
    }
    if (background) {
        GpSolidFill* brush = nullptr;
        if (GdipCreateSolidFill(*background, &brush) != Ok) {
            GdipDisposeImage(made);
            GdipDeleteGraphics(surface);
            return false;
        }
        GdipFillRectangle(surface, brush, 0, 0, width, height);
        GdipDeleteBrush(brush);
    }
    if (interpolation) {
        GdipSetInterpolationMode(surface, static_cast<GpInterpolationMode>(*interpolation));
    }
    GpMatrix* matrix = nullptr;
    if (GdipCreateMatrix(&matrix) != Ok) {
        GdipDisposeImage(made);
        GdipDeleteGraphics(surface);
        return false;
    }
    // Centre the source in the new bitmap, then turn it about the new bitmap's centre.
    GdipTranslateMatrix(matrix, width / 2, height / 2, MatrixOrderPrepend);
    GdipRotateMatrix(matrix, angle, MatrixOrderPrepend);
    GdipTranslateMatrix(matrix, -width / 2, -height / 2, MatrixOrderPrepend);
    GdipTranslateMatrix(matrix, (width - static_cast<float>(w)) / 2, (height - static_cast<float>(h)) / 2,
                        MatrixOrderPrepend);
    GdipSetWorldTransform(surface, matrix);
    const bool ok = Record(GdipDrawImage(surface, BitmapHandle(), 0, 0));
    GdipResetWorldTransform(surface);
    GdipDeleteMatrix(matrix);
    GdipDeleteGraphics(surface);
    // The target takes the new bitmap even when the draw failed, and ok reports that failure.
    target.DisposeImage();
    target.SetNativeHandle(made);
    return ok;
}
