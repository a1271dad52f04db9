#include "platform/gdiplus/picture_bounds.h"

#include "platform/bytes/little_endian.h"
#include "platform/gdiplus/ico_walk.h"
#include "platform/gdiplus/image_decode.h"
#include "platform/gdiplus/image_gif.h"
#include "platform/gdiplus/jpeg_bound.h"
#include "platform/gdiplus/png_chunks.h"
#include "platform/gif/gif_frames_on_demand.h"
#include "platform/gif/gif_layout.h"
#include "platform/gif/gif_refusal_text.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// A GIF costs what the picture decoder keeps of it (see GifPictureKeptBytes): its frames
// composed onto the logical screen while they fit a small cache, else the part of each frame it
// reads that lies on the screen. Both follow from walking the blocks, skipping their data
// undecoded, under the decoder's own limits; a refusal is the GIF's problem.
void MeasureGif(std::string_view bytes, PictureBounds& bounds) {
    const GifLayout layout = ReadGifLayout(bytes);
    const GifDecodePlan plan = PlanGifDecode(layout, PictureGifLimits());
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

// A TIFF's first directory, as the TIFF library reads it, and its page count; every page is
// decoded.
void MeasureTiff(std::string_view bytes, PictureBounds& bounds) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    ReadAsFormat(reader, PictureFormat::Tiff);
    const QSize size = reader.size();
    if (!size.isValid())
        return;
    bounds.Readable = true;
    bounds.Width = static_cast<uint64_t>(size.width());
    bounds.Height = static_cast<uint64_t>(size.height());
    bounds.Frames = static_cast<uint64_t>(std::max(1, reader.imageCount()));
}

} // namespace

uint64_t PictureBounds::DecodedBytes() const {
    if (KeptBytes > 0)
        return KeptBytes;
    uint64_t bytes = 4;
    for (uint64_t factor : {Width, Height, Frames})
        if (__builtin_mul_overflow(bytes, factor, &bytes))
            return UINT64_MAX;
    return bytes > UINT64_MAX - WorkBytes ? UINT64_MAX : bytes + WorkBytes;
}

PictureBounds MeasurePicture(std::string_view bytes) {
    PictureBounds bounds;
    switch (DetectPictureFormat(bytes)) {
    case PictureFormat::Gif:
        MeasureGif(bytes, bounds);
        break;
    case PictureFormat::Png: {
        PngLayout png;
        bounds.Problem = PngChunkProblem(bytes, &png);
        bounds.Readable = bounds.Problem.empty() && png.width > 0 && png.height > 0;
        bounds.Width = png.width;
        bounds.Height = png.height;
        bounds.Frames = 1;
        break;
    }
    case PictureFormat::Jpeg: {
        JpegLayout jpeg;
        bounds.Problem = JpegBoundProblem(bytes, &jpeg);
        bounds.Readable = bounds.Problem.empty() && jpeg.width > 0 && jpeg.height > 0;
        bounds.Width = jpeg.width;
        bounds.Height = jpeg.height;
        bounds.Frames = 1;
        bounds.WorkBytes = jpeg.CoefficientBytes();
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
        MeasureTiff(bytes, bounds);
        break;
    default:
        break;
    }
    if (!bounds.Problem.empty())
        bounds.Readable = false;
    return bounds;
}

} // namespace platform
