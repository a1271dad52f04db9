/*
 * Decodes BMP files (core and larger headers; 1, 4, 8, 16, 24 or 32 bits; uncompressed, bit
 * fields, RLE8 or RLE4) into RGB32 or ARGB32 QImages. Decode reads the file and DIB headers and
 * refuses sizes past kMaxSide or kMaxPixels. It then works out the channel masks and a palette
 * padded to the full index range. Run-length pixels go to DecodeRunLength; stored rows are
 * converted here, with a stop check before each row. DecodeBmp always allocates a new image;
 * DecodeBmpInto offers its image for reuse and assigns only a successful result back. BmpInfo is
 * filled only on success.
 */
#include "platform/pictures/image_bmp.h"

#include "platform/bytes/little_endian.h"
#include "platform/pictures/bmp_run_length.h"
#include "platform/threads/stop_steps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Pictures larger than this are refused rather than allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 28;
// Each side is capped as well, so the sides cast to int below without loss.
constexpr int kMaxSide = 1 << 16;

uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(b.data() + at, 4));
}
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(LoadLittleEndian(b.data() + at, 2));
}

// Scales a masked channel value to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // `absent` is returned for a zero mask: 0 for colours and 255 for alpha, so a picture without
    // an alpha mask is opaque.
    int Get(uint32_t pixel, int absent) const {
        if (mask == 0) {
            return absent;
        }
        const uint32_t v = (pixel & mask) >> shift;
        return static_cast<int>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
    }
};

} // namespace

// Only the two signature bytes are checked.
bool LooksLikeBmp(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

namespace {

// DecodeBmp, drawing into `*reuse` when it fits (see DecodeBmpInto).
QImage Decode(std::string_view bytes, BmpInfo* info, QImage* reuse, const std::stop_token& stop) {
    // 26 bytes cover the 14-byte file header and a 12-byte core header.
    if (!LooksLikeBmp(bytes) || bytes.size() < 14 + 12) {
        return {};
    }
    const uint32_t pixelOffset = U32(bytes, 10);
    const uint32_t headerSize = U32(bytes, 14);
    // Any other header size must be at least 40 and lie within the bytes, so every field read from
    // the 40-byte layout below exists.
    if (headerSize != 12 && (headerSize < 40 || headerSize > bytes.size() - 14)) {
        return {};
    }
    int64_t width = 0;
    int64_t height = 0;
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    double dpiX = 96;
    bool dpiDeclared = false;
    double dpiY = 96;
    size_t paletteAt = 14 + headerSize;
    int paletteEntrySize = 4;
    if (headerSize == 12) {
        width = U16(bytes, 18);
        // Core heights are signed 16-bit, so a negative value marks a top-down picture, as in
        // larger headers.
        height = static_cast<int16_t>(U16(bytes, 20));
        // The plane count must be 1.
        if (U16(bytes, 22) != 1) {
            return {};
        }
        bpp = U16(bytes, 24);
        paletteEntrySize = 3;
    } else {
        width = static_cast<int32_t>(U32(bytes, 18));
        height = static_cast<int32_t>(U32(bytes, 22));
        if (U16(bytes, 26) != 1) {
            return {};
        }
        bpp = U16(bytes, 28);
        compression = U32(bytes, 30);
        const uint32_t ppmX = U32(bytes, 38);
        const uint32_t ppmY = U32(bytes, 42);
        // Pixels per metre become dots per inch: 3780 gives about 96.0. A value of 0, or a million
        // and more, keeps 96.
        if (ppmX > 0 && ppmX < 1000000) {
            dpiX = ppmX * 0.0254;
        }
        if (ppmY > 0 && ppmY < 1000000) {
            dpiY = ppmY * 0.0254;
        }
        // The resolution counts as declared only when both axes are usable.
        dpiDeclared = ppmX > 0 && ppmX < 1000000 && ppmY > 0 && ppmY < 1000000;
        colorsUsed = U32(bytes, 46);
    }
    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    // Checked after the height is made positive.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        return {};
    }
    // Run-length codes: 8 bits a pixel for RLE8, 4 for RLE4, and nothing else.
    const bool runLength = compression == 1 || compression == 2;
    // Compression 1 requires 8 bits and compression 2 requires 4.
    if (runLength && bpp != (compression == 1 ? 8 : 4)) {
        return {};
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return {};
    }

    // Masks: after a 40-byte (or 44-byte) header for BI_BITFIELDS, or inside larger headers.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool alphaMask = false;
    if (compression == 3 || compression == 6) {
        if (bpp != 16 && bpp != 32) {
            return {};
        }
        const int count = compression == 6 ? 4 : 3;
        // With a header of 52 bytes or more, the masks sit inside it at offset 40 and the palette
        // position stays unchanged.
        size_t at = 14 + 40;
        if (headerSize < 52) {
            // Masks follow the header; a 44-byte header leaves its extra word before them.
            at = 14 + headerSize;
            paletteAt = at + 4 * static_cast<size_t>(count);
        }
        if (at + 4 * static_cast<size_t>(count) > bytes.size()) {
            return {};
        }
        for (int i = 0; i < count; ++i) {
            masks[i] = U32(bytes, at + 4 * static_cast<size_t>(i));
        }
        // Headers of 56 bytes or more hold an alpha mask after the three colour masks.
        if (count == 3 && headerSize >= 56) {
            masks[3] = U32(bytes, 14 + 52);
        }
        alphaMask = masks[3] != 0;
    } else if (compression == 0) {
        // Without compression, 16 bits means 5-5-5 and 24 or 32 bits means 8-8-8. No alpha mask is
        // set, so a 32-bit picture's fourth byte is ignored.
        if (bpp == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (bpp == 24 || bpp == 32) {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    } else if (!runLength) {
        return {}; // JPEG or PNG inside a BMP, or unknown
    }

    // Palette.
    QList<QRgb> palette;
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        // A colour count of 0, or one beyond what the depth allows, means the full table.
        uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        // The table ends where the pixels start, and never past the bytes we have.
        const size_t paletteEnd = std::min<size_t>(
            pixelOffset != 0 && pixelOffset >= paletteAt ? pixelOffset : bytes.size(), bytes.size());
        // For example, with the table at 54, pixels at 1078 and 4-byte entries, there is room for
        // 256 entries.
        const size_t room =
            paletteEnd > paletteAt ? (paletteEnd - paletteAt) / static_cast<size_t>(paletteEntrySize) : 0;
        if (count > room) {
            count = static_cast<uint32_t>(room);
        }
        // A table with no entry at all refuses the picture.
        if (count == 0) {
            return {};
        }
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = paletteAt + i * static_cast<size_t>(paletteEntrySize);
            palette.push_back(qRgb(static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                                   static_cast<uint8_t>(bytes[at])));
        }
        // Padding to 2^bpp entries lets any index the pixels hold look up a colour.
        while (palette.size() < static_cast<qsizetype>(maxColors)) {
            palette.push_back(qRgb(0, 0, 0)); // indices past the table read as black
        }
    }

    // Rows are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes and are stored in 32.
    const int64_t stride = ((width * bpp + 31) / 32) * 4;
    size_t pixelsAt = pixelOffset;
    // With an offset of 0, the pixels are taken to follow a table of 2^bpp entries, or, with no
    // palette, to follow the header and masks directly.
    if (pixelsAt == 0) {
        pixelsAt = paletteAt + static_cast<size_t>(palette.size()) * static_cast<size_t>(paletteEntrySize);
    }
    // Called only on the success paths, so `info` is left as it was when decoding fails.
    const auto describe = [&](int w, int h) {
        if (info != nullptr) {
            info->width = w;
            info->height = h;
            info->bitsPerPixel = bpp;
            info->runLength = runLength;
            info->hasAlpha = alphaMask;
            info->dpiX = dpiX;
            info->dpiY = dpiY;
            info->dpiDeclared = dpiDeclared;
        }
    };
    if (runLength) {
        // The codes run from the pixel offset to the end of the bytes.
        if (pixelsAt > bytes.size()) {
            return {};
        }
        QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
        if (image.isNull() || DecodeRunLength(bytes.substr(pixelsAt), bpp, palette, topDown, image, stop) ==
                                  RunLengthOutcome::Stopped) {
            return {};
        }
        // Dots per inch go back to dots per metre, rounded: 96 gives 3780.
        image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254 + 0.5));
        describe(image.width(), image.height());
        return image;
    }
    // Uncompressed data must hold every padded row.
    if (pixelsAt > bytes.size() || static_cast<int64_t>(bytes.size() - pixelsAt) < stride * height) {
        return {};
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const QImage::Format format = alphaMask ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Every pixel is written below: a picture of this size held by nobody else is drawn over.
    const bool fits = reuse != nullptr && reuse->width() == w && reuse->height() == h &&
                      reuse->format() == format && reuse->isDetached();
    // Taking the image from `*reuse` leaves the caller's image emptied until DecodeBmpInto assigns
    // the result back.
    QImage image = fits ? std::move(*reuse) : QImage(w, h, format);
    if (image.isNull()) {
        return {};
    }
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);
    const Channel alpha(masks[3]);
    for (int row = 0; row < h; ++row) {
        if (StopAsked(stop, StopStep::Row))
            return {}; // (DecodeBmpInto, which reuses a picture, is never stopped)
        // A bottom-up file stores the last row of the picture first.
        const int y = topDown ? row : h - 1 - row;
        const auto* src =
            reinterpret_cast<const uint8_t*>(bytes.data() + pixelsAt + static_cast<size_t>(stride * row));
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
            case 1:
                // Bits are read high first: pixel 0 is bit 7 of byte 0.
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // The high nibble is the left pixel.
                dst[x] = palette[(src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
                break;
            case 8:
                // The palette is padded to 256 entries here, so any byte indexes it.
                dst[x] = palette[src[x]];
                break;
            case 16: {
                // 16-bit pixels are little-endian.
                const uint32_t p = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                dst[x] = qRgba(red.Get(p, 0), green.Get(p, 0), blue.Get(p, 0), alpha.Get(p, 255));
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            // 32-bit pixels, assembled little-endian before the masks are applied.
            default: {
                const uint32_t p = static_cast<uint32_t>(src[4 * x]) |
                                   (static_cast<uint32_t>(src[4 * x + 1]) << 8) |
                                   (static_cast<uint32_t>(src[4 * x + 2]) << 16) |
                                   (static_cast<uint32_t>(src[4 * x + 3]) << 24);
                dst[x] = qRgba(red.Get(p, 0), green.Get(p, 0), blue.Get(p, 0), alpha.Get(p, 255));
                break;
            }
            }
        }
    }
    image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254 + 0.5));
    describe(w, h);
    return image;
}

} // namespace

QImage DecodeBmp(std::string_view bytes, BmpInfo* info, const std::stop_token& stop) {
    return Decode(bytes, info, nullptr, stop);
}

// The image passed in is replaced only when decoding succeeds.
bool DecodeBmpInto(std::string_view bytes, QImage& image, BmpInfo* info) {
    QImage decoded = Decode(bytes, info, &image, {});
    if (decoded.isNull())
        return false;
    image = std::move(decoded);
    return true;
}

} // namespace platform
