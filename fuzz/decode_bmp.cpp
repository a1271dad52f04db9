// Arbitrary bytes as a BMP file, through the decoder that loads every BMP picture the programs
// show (the image functions' BMP reader) and through the pixel reader of the pattern tool.
// Every offset must stay inside the bytes, and a decoded picture must be what its header says,
// the same each time it is decoded.
#include "document/pictures/picture_loading.h"
#include "platform/pictures/image_bmp.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::BmpInfo info;
    const QImage image = platform::DecodeBmp(bytes, &info);
    if (!image.isNull()) {
        if (image.width() != info.width || image.height() != info.height) {
            __builtin_trap();
        }
        // Run-length codes leave pixels unreached: they must come out the same whatever the
        // memory held, so a second decoding gives the same picture.
        if (info.runLength && int64_t{image.width()} * image.height() <= (1 << 20) &&
            platform::DecodeBmp(bytes) != image) {
            __builtin_trap();
        }
        // Touch the corners: the rows must be as long as the picture claims.
        (void)image.pixel(0, 0);
        (void)image.pixel(image.width() - 1, image.height() - 1);
    }
    // A few pixels, including corners that a valid picture would have.
    const int points[][2] = {{0, 0}, {1, 0}, {0, 1}, {7, 3}, {1000, 1000}, {65535, 0}};
    for (const auto& p : points) {
        (void)DecodeBmp(bytes, p[0], p[1]);
    }
    return 0;
}
