// Run-length BMPs of any size the picture limits take open with their pixels, 32 bits a pixel like
// every decoded picture: a valid RLE8 file of a few hundred KB may declare tens of millions of
// pixels, and common readers show it.

#include "platform/pictures/image_decode.h"
#include "support/memory_limit_pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr QRgb kPalette[] = {qRgb(0x40, 0x80, 0xC0), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x10, 0x20, 0x30)};

// An RLE8 BMP of `width` x `height`: its top half white left of `split` and dark blue right of it,
// its bottom half light blue.
std::string RunLengthBmp(uint32_t width, uint32_t height, uint32_t split) {
    std::string data;
    const auto run = [&data](uint32_t count, char index) {
        for (; count > 0; count -= std::min<uint32_t>(count, 255)) {
            data += static_cast<char>(std::min<uint32_t>(count, 255));
            data += index;
        }
    };
    for (uint32_t row = 0; row < height; ++row) { // bottom-up
        if (row < height / 2) {
            run(width, 0);
        } else {
            run(split, 1);
            run(width - split, 2);
        }
        data += std::string("\0\0", 2); // end of line
    }
    data += std::string("\0\1", 2); // end of bitmap
    return limit_test::RunLengthBmpOf(width, height, data, {kPalette[0], kPalette[1], kPalette[2]});
}

// Whether row `y` of `frame` is `colour` from `from` to `to`.
bool RowIs(const QImage& frame, int y, int from, int to, QRgb colour) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    return std::all_of(row + from, row + to, [&](QRgb p) { return p == colour; });
}

TEST(RunLengthBmp, LargePicturesOpenWithTheirPixels) {
    for (const auto& [width, height] : {std::pair{4000, 4000}, std::pair{6000, 6000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string bytes =
            RunLengthBmp(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1000);
        EXPECT_LT(bytes.size(), 400'000u);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.size(), 1u);
        const QImage& frame = picture.frames[0];
        ASSERT_EQ(frame.size(), QSize(width, height));
        ASSERT_TRUE(frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            if (y < height / 2) {
                ASSERT_TRUE(RowIs(frame, y, 0, 1000, kPalette[1])) << y;
                ASSERT_TRUE(RowIs(frame, y, 1000, width, kPalette[2])) << y;
            } else {
                ASSERT_TRUE(RowIs(frame, y, 0, width, kPalette[0])) << y;
            }
        }
    }
}

} // namespace
