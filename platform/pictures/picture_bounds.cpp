#include "platform/pictures/picture_bounds.h"

#include "platform/bytes/little_endian.h"
#include "platform/bytes/saturating.h"
#include "platform/gif/gif_frames_on_demand.h"
#include "platform/gif/gif_layout.h"
#include "platform/gif/gif_refusal_text.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/ico_walk.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/jpeg_bound.h"
#include "platform/pictures/png_chunks.h"
#include "platform/pictures/tiff_directories.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// A GIF costs what the picture decoder keeps of it (see GifPictureKeptBytes): its frames
// composed onto the logical screen while they fit a small cache, else the part of each frame it
// reads that lies on the screen. Both follow from walking the blocks, skipping their data
// undecoded, under the decoder's own limits; a refusal is the GIF's problem.
void MeasureGif(std::string_view bytes, PictureBounds& bounds, GifDecodePlan& plan) {
    const GifLayout layout = ReadGifLayout(bytes);
    plan = PlanGifDecode(layout, PictureGifLimits());
    if (plan.refusal != GifRefusal::kNone) {
        bounds.Problem = GifRefusalText(plan, "");
        return;
    }
    bounds.Readable = true;
    bounds.Width = static_cast<uint64_t>(plan.screenWidth);
    bounds.Height = static_cast<uint64_t>(plan.screenHeight);
    bounds.Frames = static_cast<uint64_t>(plan.frames);
    bounds.KeptBytes = std::max<uint64_t>(GifPictureKeptBytes(layout, plan), 1);
}

// The size a BMP's info header (or core header) gives; its pixels are checked against the bytes
// by the BMP reader before it allocates.
void MeasureBmp(std::string_view b, PictureBounds& bounds) {
    if (b.size() < 26)
        return;
    const uint32_t headerSize = static_cast<uint32_t>(LoadLittleEndian(b.data() + 14, 4));
    if (headerSize == 12) {
        bounds.Width = LoadLittleEndian(b.data() + 18, 2);
        bounds.Height =
            static_cast<uint64_t>(std::abs(static_cast<int16_t>(LoadLittleEndian(b.data() + 20, 2))));
    } else if (headerSize >= 40 && b.size() >= 26) {
        bounds.Width = static_cast<uint64_t>(
            std::abs(static_cast<int64_t>(static_cast<int32_t>(LoadLittleEndian(b.data() + 18, 4)))));
        bounds.Height = static_cast<uint64_t>(
            std::abs(static_cast<int64_t>(static_cast<int32_t>(LoadLittleEndian(b.data() + 22, 4)))));
    } else {
        return;
    }
    bounds.Readable = bounds.Width > 0 && bounds.Height > 0;
    bounds.Frames = 1;
}

// The bytes of a picture Qt holds at `bits` a pixel: each row padded to 32 bits.
uint64_t QtImageBytes(uint64_t width, uint64_t height, uint64_t bits) {
    const uint64_t rowBits = SaturatingMul(width, bits);
    return rowBits == UINT64_MAX ? UINT64_MAX : SaturatingMul((rowBits + 31) / 32 * 4, height);
}

// The bits a pixel of the picture Qt's PNG reader decodes into, before it is made 32 bits; 0 when
// it decodes into the 32 bits kept. Read from the header: 1 for black and white, 8 for a palette
// or few greys, 16 for 16-bit greys and 64 for the other 16-bit pictures.
int PngDecodedBits(const PngLayout& png) {
    const bool grey = png.colourType == 0;
    if ((grey || png.colourType == 3) && png.bitDepth == 1)
        return 1;
    if (png.colourType == 3 || (grey && png.bitDepth <= 8))
        return 8;
    if (png.bitDepth == 16)
        return grey && !png.transparency ? 16 : 64;
    return 0;
}

void MeasurePng(std::string_view bytes, PictureBounds& bounds) {
    PngLayout png;
    bounds.Problem = PngChunkProblem(bytes, &png);
    bounds.Readable = bounds.Problem.empty() && png.width > 0 && png.height > 0;
    bounds.Width = png.width;
    bounds.Height = png.height;
    bounds.Frames = 1;
    // The decoder's own picture is held while the 32-bit one is made from it.
    const int bits = PngDecodedBits(png);
    bounds.WorkBytes = bits > 0 ? QtImageBytes(png.width, png.height, static_cast<uint64_t>(bits)) : 0;
}

// What Qt's TIFF reader decodes a page into: the bits a pixel of its picture, whether that is
// made 32 bits afterwards (a copy held beside it), and whether the TIFF library reads it as 32-bit
// RGBA, through a buffer of one strip.
struct TiffDecoding {
    int bits = 32;
    bool converted = false;
    bool overRgba = false;
};

TiffDecoding QtTiffDecoding(const TiffPage& page) {
    const bool grey = page.photometric <= 1;
    const bool floating = page.sampleFormat == 3;
    const uint32_t bits = page.bitsPerSample;
    const uint32_t samples = page.samplesPerPixel;
    if (grey && bits == 1 && samples == 1)
        return {1, true, false};
    if ((grey || page.photometric == 3) && bits == 8 && samples == 1)
        return {8, true, false};
    if (page.photometric == 1 && bits == 16 && samples == 1 && !floating)
        return {16, true, false};
    const bool rgb = samples < 4 ? samples != 2 && (page.photometric == 1 || page.photometric == 2)
                                 : page.photometric == 2;
    if (rgb && bits == 16)
        return {64, true, false};
    if (rgb && bits == 32 && floating)
        return {128, true, false};
    // Alpha the file names is read premultiplied, and made plain afterwards.
    const bool premultiplied = samples >= 4 && page.extraSample > 0;
    return {32, premultiplied, true};
}

// The most a page takes while it is decoded, beyond the 32 bits a pixel kept of it: the
// decoder's own picture and a strip buffer, or the strip buffer alone.
uint64_t TiffPageWorkBytes(const TiffPage& page) {
    const TiffDecoding decoding = QtTiffDecoding(page);
    const uint64_t strip = decoding.overRgba || page.Tiled() ? page.StripBytes() : 0;
    if (!decoding.converted)
        return strip;
    const uint64_t kept = SaturatingMul(page.Pixels(), 4);
    const uint64_t own = QtImageBytes(page.width, page.height, static_cast<uint64_t>(decoding.bits));
    return SaturatingAdd(own, strip > kept ? strip - kept : 0);
}

// A TIFF's first page, and its pages as the chain of directories holds them; every page is
// decoded. Later pages larger than the first are charged beside the first's pixels.
void MeasureTiff(std::string_view bytes, PictureBounds& bounds, TiffLayout& tiff) {
    bounds.Problem = TiffProblem(bytes, &tiff);
    if (tiff.pages.empty())
        return;
    const TiffPage& first = tiff.pages.front();
    bounds.Readable = true;
    bounds.Width = first.width;
    bounds.Height = first.height;
    bounds.Frames = tiff.pages.size();
    uint64_t pixels = 0;
    uint64_t work = 0;
    for (const TiffPage& page : tiff.pages) {
        pixels = SaturatingAdd(pixels, page.Pixels());
        work = std::max(work, TiffPageWorkBytes(page));
    }
    const uint64_t counted = SaturatingMul(first.Pixels(), bounds.Frames);
    bounds.WorkBytes = SaturatingAdd(SaturatingMul(pixels > counted ? pixels - counted : 0, 4), work);
}

} // namespace

uint64_t PictureBounds::DecodedBytes() const {
    if (KeptBytes > 0)
        return KeptBytes;
    uint64_t bytes = 4;
    for (uint64_t factor : {Width, Height, Frames})
        if (__builtin_mul_overflow(bytes, factor, &bytes))
            return UINT64_MAX;
    return SaturatingAdd(bytes, WorkBytes);
}

PictureBounds MeasurePicture(std::string_view bytes) {
    return Measure(bytes).Bounds;
}

MeasuredPicture Measure(std::string_view bytes) {
    CountMeasure();
    MeasuredPicture measured;
    measured.Length = bytes.size();
    measured.Format = DetectPictureFormat(bytes);
    measured.DecodedLength = bytes.size();
    PictureBounds& bounds = measured.Bounds;
    switch (measured.Format) {
    case PictureFormat::Gif:
        MeasureGif(bytes, bounds, measured.Gif);
        break;
    case PictureFormat::Png:
        MeasurePng(bytes, bounds);
        break;
    case PictureFormat::Jpeg: {
        JpegLayout jpeg;
        bounds.Problem = JpegBoundProblem(bytes, &jpeg);
        bounds.Readable = bounds.Problem.empty() && jpeg.width > 0 && jpeg.height > 0;
        bounds.Width = jpeg.width;
        bounds.Height = jpeg.height;
        bounds.Frames = 1;
        bounds.WorkBytes = jpeg.CoefficientBytes();
        if (bounds.Problem.empty())
            measured.DecodedLength = std::min<size_t>(jpeg.wholeSegmentBytes, bytes.size());
        break;
    }
    case PictureFormat::Icon: {
        IcoLayout icon;
        bounds.Problem = IcoProblem(bytes, &icon);
        bounds.Readable = bounds.Problem.empty() && icon.width > 0 && icon.height > 0;
        bounds.Width = icon.width;
        bounds.Height = icon.height;
        bounds.Frames = 1; // only the first entry is decoded
        break;
    }
    case PictureFormat::Bmp:
        MeasureBmp(bytes, bounds);
        break;
    case PictureFormat::Tiff:
        MeasureTiff(bytes, bounds, measured.Tiff);
        break;
    default:
        break;
    }
    if (!bounds.Problem.empty())
        bounds.Readable = false;
    return measured;
}

} // namespace platform
