#include "tools/export/stored_png.h"

#include <zlib.h>

#include <vector>

namespace {

void AppendBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFFu));
    }
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendBigEndian(out, static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), p, out.size() - start)));
}

} // namespace

std::string StoredPngBytes(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    const bool alpha = picture.hasAlphaChannel();
    const QImage image = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = 1 + channels * static_cast<size_t>(w);
    // The rows, each behind its filter byte (0: none).
    std::string raw(rowBytes * static_cast<size_t>(h), '\0');
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* dst = reinterpret_cast<unsigned char*>(raw.data()) + rowBytes * static_cast<size_t>(y) + 1;
        for (int x = 0; x < w; ++x) {
            *dst++ = static_cast<unsigned char>(qRed(src[x]));
            *dst++ = static_cast<unsigned char>(qGreen(src[x]));
            *dst++ = static_cast<unsigned char>(qBlue(src[x]));
            if (alpha) {
                *dst++ = static_cast<unsigned char>(qAlpha(src[x]));
            }
        }
    }
    std::string idat(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf idatSize = static_cast<uLongf>(idat.size());
    if (compress2(reinterpret_cast<Bytef*>(idat.data()), &idatSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_NO_COMPRESSION) != Z_OK) {
        return {};
    }
    idat.resize(idatSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(w));
    AppendBigEndian(header, static_cast<uint32_t>(h));
    header.push_back(8);                 // bits per channel
    header.push_back(alpha ? 6 : 2);     // RGBA or RGB
    header.append(std::string(3, '\0')); // deflate, adaptive filtering, no interlace
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", idat);
    AppendChunk(png, "IEND", {});
    return png;
}
