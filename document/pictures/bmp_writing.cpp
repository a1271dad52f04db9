#include "document/pictures/bmp_writing.h"

#include "platform/bytes/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// The rows a picture of a pixel format other than 32 bits is converted by at a time.
constexpr int kBandRows = 64;

constexpr std::uint64_t kHeaderSize = 54;

// The file and info headers of a `width` x `height` BMP whose pixel rows take `dataSize` bytes.
void PutBmpHeader(std::string& out, std::uint64_t width, std::uint64_t height, std::uint64_t dataSize) {
    const auto put32 = [&out](size_t at, std::uint64_t v) {
        platform::StoreLittleEndian(out.data() + at, v, 4);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, kHeaderSize + dataSize);
    put32(10, kHeaderSize);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    put32(38, 2835); // 72 dots an inch
    put32(42, 2835);
}

} // namespace

std::string WriteBmpFromRows(const QImage& image, const std::stop_token& stop) {
    if (image.isNull()) {
        return {};
    }
    const auto w = static_cast<std::uint64_t>(image.width());
    const auto h = static_cast<std::uint64_t>(image.height());
    const std::uint64_t rowSize = (w * 3 + 3) / 4 * 4;
    const std::uint64_t dataSize = rowSize * h;
    const bool ownRows = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    // A picture Qt holds is under 2 GB, so its BMP fits the format's 32-bit sizes.
    std::string out(kHeaderSize + dataSize, '\0');
    PutBmpHeader(out, w, h, dataSize);
    QImage band;
    int bandTop = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (stop.stop_requested()) {
            return {};
        }
        const QRgb* src = nullptr;
        if (ownRows) {
            src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        } else {
            if (band.isNull() || y >= bandTop + band.height()) {
                bandTop = y;
                band = image.copy(0, y, image.width(), std::min(kBandRows, image.height() - y))
                           .convertToFormat(QImage::Format_RGB32);
                if (band.isNull()) {
                    throw std::bad_alloc();
                }
            }
            src = reinterpret_cast<const QRgb*>(std::as_const(band).constScanLine(y - bandTop));
        }
        char* dst = out.data() + kHeaderSize + (h - 1 - static_cast<std::uint64_t>(y)) * rowSize;
        for (std::uint64_t x = 0; x < w; ++x) {
            dst[x * 3] = static_cast<char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<char>(qRed(src[x]));
        }
    }
    return out;
}
