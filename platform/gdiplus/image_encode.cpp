/*
 * Turns a picture into the bytes of an image file. BMP files are assembled by hand: little-endian
 * header fields, then bottom-up pixel rows written straight into the output string. JPEG, PNG and
 * TIFF go through Qt's QImageWriter into an in-memory buffer. EncodePicture chooses the path by
 * format. A null picture, GIF, or a failed write gives an empty string.
 */
#include "platform/gdiplus/image_encode.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

// Writes the low 16 bits low byte first, as BMP headers require; 0x1234 becomes 0x34, 0x12.
void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// 32 bits as two little-endian halves, so 0x00010036 gives 36 00 01 00.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Empty on any writer failure, so callers cannot tell a failure from an empty picture.
std::string WithQt(const QImage& picture, const char* format, const EncodeOptions& options) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (std::string_view(format) == "jpeg") {
        writer.setQuality(std::clamp(options.quality, 0, 100));
    }
    QImage image = picture;
    // Qt keeps resolution in dots per metre; 96 dpi / 0.0254 = 3779.5, which rounds to 3780.
    image.setDotsPerMeterX(static_cast<int>(std::lround(options.dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(options.dpiY / 0.0254)));
    // JPEG holds no alpha, so the writer is given an opaque RGB32 picture.
    if (std::string_view(format) == "jpeg" && image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(image)) {
        return {};
    }
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

} // namespace

std::string EncodeBmp(const QImage& picture, int bitsPerPixel, double dpiX, double dpiY) {
    if (picture.isNull()) {
        return {};
    }
    // Only an explicit 32, or 0 with alpha, gives 32 bits; any other request, such as 8 or 16,
    // gives 24.
    const int bpp = bitsPerPixel == 32 || (bitsPerPixel == 0 && picture.hasAlphaChannel()) ? 32 : 24;
    const QImage image = picture.convertToFormat(bpp == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const uint32_t w = static_cast<uint32_t>(image.width());
    const uint32_t h = static_cast<uint32_t>(image.height());
    // Rows padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const uint32_t stride = ((w * static_cast<uint32_t>(bpp) + 31) / 32) * 4;
    const uint32_t imageSize = stride * h;
    std::string out;
    out.reserve(54 + imageSize);
    out += "BM";
    // File size: the 54 header bytes plus the pixel rows.
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    // Pixels start right after the two headers, with no palette.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    // A positive height marks the rows as bottom-up.
    Put32(out, h);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, 0); // BI_RGB
    Put32(out, imageSize);
    Put32(out, static_cast<uint32_t>(std::lround(dpiX / 0.0254)));
    Put32(out, static_cast<uint32_t>(std::lround(dpiY / 0.0254)));
    Put32(out, 0);
    Put32(out, 0);
    // Rows are written in place: screen-sized pictures (recordings) pass through here many times
    // a second.
    const size_t header = out.size();
    // Zero-filled, so each row's padding bytes stay zero.
    out.resize(header + imageSize, '\0');
    char* row = out.data() + header;
    // The last scanline goes first; row advances by stride, skipping the padding.
    for (int y = static_cast<int>(h) - 1; y >= 0; --y, row += stride) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        char* p = row;
        for (uint32_t x = 0; x < w; ++x) {
            const QRgb c = line[x];
            *p++ = static_cast<char>(qBlue(c));
            *p++ = static_cast<char>(qGreen(c));
            *p++ = static_cast<char>(qRed(c));
            if (bpp == 32) {
                *p++ = static_cast<char>(qAlpha(c));
            }
        }
    }
    return out;
}

// Null pictures are rejected here and again inside EncodeBmp.
std::string EncodePicture(const QImage& picture, EncodeFormat format, const EncodeOptions& options) {
    if (picture.isNull()) {
        return {};
    }
    switch (format) {
    case EncodeFormat::Bmp:
        return EncodeBmp(picture, options.bitsPerPixel, options.dpiX, options.dpiY);
    case EncodeFormat::Jpeg:
        return WithQt(picture, "jpeg", options);
    case EncodeFormat::Png:
        return WithQt(picture, "png", options);
    case EncodeFormat::Tiff:
        return WithQt(picture, "tiff", options);
    case EncodeFormat::Gif:
        return {};
    }
    return {};
}

} // namespace platform
